// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

// `tabkfinfo` — The rooms, each with its type, price and status.
namespace Rooms {

inline const QString &table = Tables::rooms;

inline const QString number = QStringLiteral("房间号");
inline const QString type = QStringLiteral("房间类型");
inline const QString price = QStringLiteral("价格");
inline const QString status = QStringLiteral("房态");
inline const QString equipment = QStringLiteral("配置");
inline const QString use = QStringLiteral("使用设置");
inline const QString openSince = QStringLiteral("营业时间");
inline const QString remarks = QStringLiteral("备注");

} // namespace Rooms

// The three states of a room (`房态`).
namespace RoomState {
inline const QString free = QStringLiteral("空闲");
inline const QString occupied = QStringLiteral("入住");
inline const QString repair = QStringLiteral("维修");
// In the order the room lists offer them.
inline QStringList all() { return {free, occupied, repair}; }
} // namespace RoomState

} // namespace vestrolo
