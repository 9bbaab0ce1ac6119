// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

// `tabdjb` — The stays: one row a check-in, open until its check-out.
namespace Stays {

inline const QString &table = Tables::stays;

inline const QString voucher = QStringLiteral("凭证号码");
inline const QString name = QStringLiteral("姓名");
inline const QString idKind = QStringLiteral("证件名称");
inline const QString idNumber = QStringLiteral("证件号码");
inline const QString address = QStringLiteral("详细地址");
inline const QString reason = QStringLiteral("住宿原由");
inline const QString room = QStringLiteral("房间号");
inline const QString roomType = QStringLiteral("客房类型");
inline const QString phone = QStringLiteral("联系电话");
inline const QString employer = QStringLiteral("工作单位");
inline const QString price = QStringLiteral("房间价格");
inline const QString startDate = QStringLiteral("住宿日期");
inline const QString startTime = QStringLiteral("住宿时间");
inline const QString daysBooked = QStringLiteral("预住天数");
inline const QString fee = QStringLiteral("实际宿费");
inline const QString discount = QStringLiteral("折扣");
inline const QString receivable = QStringLiteral("应收宿费");
inline const QString deposit = QStringLiteral("预付金额");
inline const QString reminderDate = QStringLiteral("提醒日期");
inline const QString leaveDate = QStringLiteral("退宿日期");
inline const QString remarks = QStringLiteral("备注");
inline const QString settled = QStringLiteral("是否结帐");
inline const QString date = QStringLiteral("日期");
inline const QString time = QStringLiteral("时间");
inline const QString kind = QStringLiteral("结款方式");
inline const QString leaveTime = QStringLiteral("退宿时间");
inline const QString reminderTime = QStringLiteral("提醒时间");
inline const QString operatorName = QStringLiteral("操作员");

} // namespace Stays

// How a stay is paid for (`结款方式` of the stays and the check-outs).
namespace SettlementKind {
inline const QString discount = QStringLiteral("折扣");    // the guest pays, at the discount given
inline const QString hospitality = QStringLiteral("招待"); // the house waives the bill
inline const QString credit = QStringLiteral("挂帐");      // charged to a credit unit
// In the order the lists offer them.
inline QStringList all() { return {discount, hospitality, credit}; }
} // namespace SettlementKind

// The papers a guest is registered by (`证件名称`), in the order the lists offer them.
inline QStringList idKinds()
{
    return {QStringLiteral("身份证"), QStringLiteral("军人证"), QStringLiteral("警官证"), QStringLiteral("工作证"),
            QStringLiteral("学生证")};
}

} // namespace vestrolo
