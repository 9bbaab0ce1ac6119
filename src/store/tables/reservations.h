// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

// `tabkfyd` — The reservations.
namespace Reservations {

inline const QString &table = Tables::reservations;

// RoomHolds::name repeats this to tell the reservation from a later one in the same row, so the
// two have to change together.
inline const QString name = QStringLiteral("姓名");
inline const QString idKind = QStringLiteral("证件名称");
inline const QString idNumber = QStringLiteral("证件号码");
inline const QString phone = QStringLiteral("联系电话");
inline const QString address = QStringLiteral("详细地址");
inline const QString employer = QStringLiteral("工作单位");
// Rooms::type is 房间类型, so matching a reservation to rooms by type needs both constants.
inline const QString roomType = QStringLiteral("客房类型");
inline const QString price = QStringLiteral("房间价格");
inline const QString arrival = QStringLiteral("预住日期");
inline const QString daysBooked = QStringLiteral("预住天数");
// The same text as Stays::deposit, though the constants are named differently.
inline const QString prepayment = QStringLiteral("预付金额");
inline const QString remarks = QStringLiteral("备注");
// Distinct from arrival, 预住日期, which is the day the guest is expected.
inline const QString date = QStringLiteral("日期");
inline const QString operatorName = QStringLiteral("操作员");
inline const QString time = QStringLiteral("时间");

} // namespace Reservations

} // namespace vestrolo
