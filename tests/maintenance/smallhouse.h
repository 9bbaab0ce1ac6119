// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A small house with rows in every table, for the maintenance screens.
#pragma once

#include "store/fixed2.h"
#include "store/sql/schema.h"
#include "store/tables/trail.h"
#include "testhost.h"

#include <QMap>

namespace vestrolo::test {

// For whole amounts only; a value with a fraction is built with fromHundredths. It also serves for
// the days and the percentage in stay().
inline Fixed2 yuan(qint64 units) { return Fixed2::fromUnits(units); }

// Only builds the row; the caller inserts it. The 2.50 days and the 450.50 prepaid have fractions
// on purpose of the round trip: a backup that lost the hundredths would show in the snapshots.
inline Row reservation(const QString &name, const QString &document)
{
    return Row()
        .set(u"姓名"_qs, name)
        .set(u"证件名称"_qs, u"身份证")
        .set(u"证件号码"_qs, document)
        .set(u"客房类型"_qs, u"标准间")
        .set(u"房间价格"_qs, yuan(180))
        .set(u"预住日期"_qs, QDate(2003, 7, 20))
        .set(u"预住天数"_qs, Fixed2::fromHundredths(250))
        .set(u"预付金额"_qs, Fixed2::fromHundredths(45050))
        .set(u"日期"_qs, QDate(2003, 7, 17))
        .set(u"操作员"_qs, u"管理员")
        .set(u"时间"_qs, u"09:30:00");
}

// The figures agree with each other: 2 days at 180 make 360, 100 percent of it is receivable, and
// 400 was prepaid. The settled flag changes nothing else in the row.
inline Row stay(const QString &voucher, const QString &room, bool settled)
{
    return Row()
        .set(u"凭证号码"_qs, voucher)
        .set(u"姓名"_qs, u"李四")
        .set(u"证件名称"_qs, u"身份证")
        .set(u"证件号码"_qs, u"110101197001011234")
        .set(u"房间号"_qs, room)
        .set(u"客房类型"_qs, u"标准间")
        .set(u"房间价格"_qs, yuan(180))
        .set(u"住宿日期"_qs, QDate(2003, 7, 15))
        .set(u"住宿时间"_qs, u"14:00:00")
        .set(u"预住天数"_qs, yuan(2))
        .set(u"实际宿费"_qs, yuan(360))
        .set(u"折扣"_qs, yuan(100))
        .set(u"应收宿费"_qs, yuan(360))
        .set(u"预付金额"_qs, yuan(400))
        .set(u"是否结帐"_qs, settled)
        .set(u"结款方式"_qs, u"折扣")
        .set(u"操作员"_qs, u"管理员");
}

// The running balance is not worked out here. The caller passes it and has to add up the lines
// already inserted for the unit.
inline Row ledgerLine(const QString &unit, Fixed2 balance)
{
    return Row()
        .set(u"日期"_qs, QDate(2003, 7, 16))
        .set(u"挂帐单位"_qs, unit)
        .set(u"摘要"_qs, u"住宿时间:03.07.15 住宿天数:1.00")
        .set(u"住宿金额"_qs, yuan(180))
        .set(u"欠款金额"_qs, yuan(180))
        .set(u"余额累计"_qs, balance)
        .set(u"凭证号码"_qs, u"2003-07-15ZSD0001")
        .set(u"是否结清"_qs, false);
}

// Rooms 101 occupied, 102 under repair, 103 free, with their types, staff,
// credit units, a department, the own unit, two operators, reservations,
// stays, a check-out record and ledger lines.
inline void fillSmallHouse(TestHost &host)
{
    // The tables filled here hold 18 rows, and tst_backup.cpp works out the disk space a backup
    // needs from that number. Adding a row or lengthening a text can change the 69 KB its message
    // expects.
    host.insert(Tables::roomTypes,
                Row().set(u"类型编号"_qs, u"LX00001").set(u"客房类型"_qs, u"标准间").set(u"价格"_qs, yuan(180)));
    host.insert(
        Tables::roomTypes,
        Row().set(u"类型编号"_qs, u"LX00002").set(u"客房类型"_qs, u"套房").set(u"价格"_qs, Fixed2::fromHundredths(38850)));
    // One room in each of three states, so a test that sets every room free really changes some
    // rows.
    const QList<std::pair<const char16_t *, const char16_t *>> rooms{{u"101", u"入住"}, {u"102", u"维修"}, {u"103", u"空闲"}};
    for (const auto &[number, status] : rooms)
        host.insert(Tables::rooms, Row()
                                       .set(u"房间号"_qs, number)
                                       .set(u"房间类型"_qs, u"标准间")
                                       .set(u"价格"_qs, yuan(180))
                                       .set(u"房态"_qs, status)
                                       .set(u"配置"_qs, u"空调、电视\n卫生间")
                                       .set(u"营业时间"_qs, QVariant(QDateTime(QDate(2003, 1, 1), QTime(8, 0, 0)))));
    host.insert(Tables::employees, Row()
                                       .set(u"员工编号"_qs, u"YG00001")
                                       .set(u"员工姓名"_qs, u"王芳")
                                       .set(u"聘用日期"_qs, QDate(2001, 3, 1))
                                       .set(u"薪金"_qs, Fixed2::fromHundredths(123456))
                                       .set(u"备注"_qs, u"前台领班"));
    host.insert(Tables::creditUnits, Row().set(u"单位编号"_qs, u"DW00001").set(u"单位全称"_qs, u"东方贸易公司"));
    host.insert(Tables::departments, Row().set(u"部门编号"_qs, u"BM00001").set(u"部门名称"_qs, u"客房部"));
    // An update, not an insert: it changes the row the own unit already has and would do nothing
    // in an empty table.
    host.table(Tables::ownUnit).update(Condition::all(), Row().set(u"单位名称"_qs, u"春风宾馆").set(u"电话"_qs, u"0571-8888"));
    host.addOperator(u"CZY00001"_qs, u"管理员"_qs, u"secret"_qs, 1);
    host.addOperator(u"CZY00002"_qs, u"张三"_qs, u"other"_qs, 3);
    // tst_backup.cpp looks for this guest's name in the bytes of the backup file to damage it. It
    // also expects the next reservation after a restore to get row id 3, so there must be exactly
    // two here.
    host.insert(Tables::reservations, reservation(u"赵六"_qs, u"330102198001010011"_qs));
    host.insert(Tables::reservations, reservation(u"钱七"_qs, u"330102198001010022"_qs));
    host.insert(Tables::stays, stay(u"2003-07-15ZSD0001"_qs, u"101"_qs, false));
    host.insert(Tables::stays, stay(u"2003-07-14ZSD0001"_qs, u"103"_qs, true));
    // Belongs to the settled stay above: its voucher with a T in front, and 400 prepaid less 360
    // leaves 40 to give back.
    host.insert(Tables::checkouts, Row()
                                       .set(u"凭证号码"_qs, u"T2003-07-14ZSD0001")
                                       .set(u"姓名"_qs, u"李四")
                                       .set(u"房间号"_qs, u"103")
                                       .set(u"金额总计"_qs, yuan(360))
                                       .set(u"退还宿费"_qs, yuan(40))
                                       .set(u"退房日期"_qs, QDate(2003, 7, 16)));
    // Each line adds 180, so the balances run 180, 360. The ledger must not be empty, because a
    // backup test makes it refuse its rows to stop a restore midway.
    host.insert(Tables::ledger, ledgerLine(u"东方贸易公司"_qs, yuan(180)));
    host.insert(Tables::ledger, ledgerLine(u"东方贸易公司"_qs, yuan(360)));
}

// Every row of the tables with its place in stored order, as text.
using Snapshot = QMap<QString, QList<QStringList>>;
// The row id is part of each entry, so a restore that brings back the same values under other ids
// counts as a difference.
inline Snapshot snapshot(TestHost &host, const QStringList &tables)
{
    Snapshot all;
    // A table without rows gets no key, since the entry is made by its first row. Two snapshots
    // still compare equal when the table is empty in both.
    for (const QString &table : tables)
        for (const Row &row : host.table(table).select())
            all[table] << (QStringList{QString::number(row.rowId())} + valuesOf(row, table));
    return all;
}
// Every table a restore takes back: the trail stays the house's own.
inline QStringList allTables()
{
    QStringList names;
    // The names come from the schema, so a table added there is compared without a change here.
    // The trail would spoil the comparison, as a backup itself adds an entry to it.
    for (const TableDef &def : Schema::tables())
        if (def.name != Tables::trail)
            names << def.name;
    return names;
}

} // namespace vestrolo::test
