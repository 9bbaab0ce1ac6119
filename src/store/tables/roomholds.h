// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

namespace Tables {
inline const QString roomHolds = QStringLiteral("vestrolo_roomholds");
}

// `vestrolo_roomholds` — What a reservation of `tabkfyd` holds beside its
// own row: the room and the days it keeps (from the day of arrival up to the
// day of departure, which is free again), and its state. A reservation
// without a row here is 有效 and holds no room.
namespace RoomHolds {

inline const QString &table = Tables::roomHolds;

inline const QString reservation = QStringLiteral("预定序号"); // the reservation's row in tabkfyd
// The reservation's guest, so that a row of tabkfyd that took the place of
// a deleted one is never taken for it.
inline const QString name = QStringLiteral("姓名");
inline const QString room = QStringLiteral("房间号"); // empty: no room held yet
inline const QString arrival = QStringLiteral("到达日期");
inline const QString departure = QStringLiteral("离开日期");
inline const QString state = QStringLiteral("状态");
// Why the room went back (a check-in took it), for the chart to tell.
inline const QString note = QStringLiteral("说明");

} // namespace RoomHolds

// The states of a reservation.
namespace ReservationState {
inline const QString valid = QStringLiteral("有效");
inline const QString checkedIn = QStringLiteral("已入住");
inline const QString cancelled = QStringLiteral("取消");
inline const QString noShow = QStringLiteral("未到");
inline QStringList all() { return {valid, checkedIn, cancelled, noShow}; }
} // namespace ReservationState

} // namespace vestrolo
