// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// gzdwmanage — 挂帐单位管理
// The credit units screen `gzdwmanage`: the organisations whose guests may
// settle on credit. Check-out offers them by their full name.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/schema.h"
#include "store/tables/creditunits.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

// Describes the credit units screen as data: one RecordSettings value names the table, its key,
// the form fields, the messages and the search, and CreditUnitInfo hands it to the general
// RecordMaintenance, adding no behaviour of its own.
RecordSettings creditUnitSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("gzdwmanage");
    s.caption = QStringLiteral("挂帐单位管理");
    s.recordPage = QStringLiteral("挂帐单位基本信息");
    s.listPage = QStringLiteral("挂帐单位信息列表");
    s.table = CreditUnits::table;
    s.keyColumn = CreditUnits::number;
    s.keyPrefix = QStringLiteral("DW");
    // Members not named in an entry keep their defaults. Designated initialisers must follow the
    // order in which the struct declares its members, so .storedAsTyped or .wide cannot move ahead
    // of .column.
    s.fields = {
        {.label = QStringLiteral("单位编号"), .column = CreditUnits::number},
        {.label = QStringLiteral("简称"), .column = CreditUnits::shortName},
        {.label = QStringLiteral("单位全称"), .column = CreditUnits::fullName, .wide = true},
        {.label = QStringLiteral("邮政编码"), .column = CreditUnits::postcode},
        {.label = QStringLiteral("电话"), .column = CreditUnits::phone},
        {.label = QStringLiteral("传真"), .column = CreditUnits::fax, .storedAsTyped = true},
        {.label = QStringLiteral("联系人"), .column = CreditUnits::contact, .storedAsTyped = true},
        {.label = QStringLiteral("联系人电话"), .column = CreditUnits::contactPhone},
        {.label = QStringLiteral("地址"), .column = CreditUnits::address, .wide = true},
    };
    s.fieldsPerLine = 2;
    s.focusOnAdd = CreditUnits::shortName;
    // updateColumns left empty: a save of an existing number sets every
    // other column.
    s.title = QStringLiteral("挂帐单位管理系统");
    // The required column is also the key column, so the check for an empty value and the question
    // about an existing unit concern the same box.
    s.requiredColumn = CreditUnits::number;
    s.requiredMessage = QStringLiteral("单位编号不能为空");
    s.existsQuestion = QStringLiteral("挂帐单位已经存在，要修改吗？");

    SearchSettings search;
    search.table = CreditUnits::table;
    search.fields = {CreditUnits::number, CreditUnits::shortName, CreditUnits::fullName};
    search.initialField = CreditUnits::number;
    search.rules = RuleSet::Prefix;
    // Just this order is set; orderForOthers keeps the default of SearchSettings.
    search.orderForAll = Order::by(CreditUnits::number);
    search.valueLength = 50;
    search.notFound = QStringLiteral("挂帐单位不存在");
    // Assigned once the search is complete: a setting made on the local variable after this line
    // would not reach the screen.
    s.search = search;
    return s;
}

class CreditUnitInfo : public RecordScreen {
    Q_OBJECT
public:
    // The settings are built afresh for each screen opened, and no pointer to the
    // RecordMaintenance is kept here.
    CreditUnitInfo() : RecordScreen(new RecordMaintenance(creditUnitSettings())) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("gzdwmanage", CreditUnitInfo)

} // namespace vestrolo

#include "creditunitinfo.moc"
