// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabtfd` — The check-outs: one row a settled stay, keyed "T" and the stay's voucher.
namespace Checkouts {

// Refers to the string in schema.h and makes no copy, so the table's name is kept in one place.
// The texts below are the column names themselves: one changed character names another column.
inline const QString &table = Tables::checkouts;

inline const QString voucher = QStringLiteral("凭证号码");
inline const QString name = QStringLiteral("姓名");
inline const QString idKind = QStringLiteral("证件名称");
inline const QString idNumber = QStringLiteral("证件号码");
inline const QString address = QStringLiteral("详细地址");
inline const QString employer = QStringLiteral("工作单位");
inline const QString reason = QStringLiteral("住宿原由");
inline const QString room = QStringLiteral("房间号");
inline const QString roomType = QStringLiteral("客房类型");
inline const QString price = QStringLiteral("房间价格");
inline const QString startDate = QStringLiteral("住宿日期");
inline const QString startTime = QStringLiteral("住宿时间");
// Stays has 预住天数 for its days, so the two tables can't share one constant.
inline const QString days = QStringLiteral("住宿天数");
inline const QString fee = QStringLiteral("实际宿费");
// Holds a SettlementKind value: 折扣, 招待 or 挂帐. The first is also the text of the discount column
// below, so a value is easily mistaken for a column.
inline const QString kind = QStringLiteral("结款方式");
inline const QString discount = QStringLiteral("折扣");
inline const QString receivable = QStringLiteral("应收宿费");
inline const QString sundry = QStringLiteral("杂费");
inline const QString telephone = QStringLiteral("电话费");
inline const QString meeting = QStringLiteral("会议费");
inline const QString parking = QStringLiteral("存车费");
inline const QString damages = QStringLiteral("赔偿费");
inline const QString total = QStringLiteral("金额总计");
// Stays::deposit is 预付金额, a different text under the same constant name.
inline const QString deposit = QStringLiteral("预收宿费");
inline const QString refund = QStringLiteral("退还宿费");
// 退房 here and in leaveTime, but 退宿 in Stays: code that copies a stay into this table has to name
// each side's column by its own namespace.
inline const QString leaveDate = QStringLiteral("退房日期");
inline const QString leaveTime = QStringLiteral("退房时间");
inline const QString remarks = QStringLiteral("备注");
inline const QString phone = QStringLiteral("联系电话");
inline const QString operatorName = QStringLiteral("操作员");

} // namespace Checkouts

} // namespace vestrolo
