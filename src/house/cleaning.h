// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vestrolo {

class Row;
class Store;

namespace House {

// A room a guest has left is 脏 until it is made up. Called inside the
// transaction of the check-out and of the room change that left it.
void leaveRoomDirty(Store &store, const QString &room);

// The rooms made up: 净, or 待查 when the house checks them first
// (`withInspection`). Rooms that are already clean stay as they are.
Outcome<Done> makeUp(Store &store, const QStringList &rooms, const QString &operatorName, bool withInspection);

// Ends the 待查 of the rooms: they are 净. Only an operator with the right
// 查房 (the administrator always) may; refused otherwise, nothing written.
Outcome<Done> passInspection(Store &store, const QStringList &rooms, const QString &operatorName);

// Whether the operator of that name may end a 待查.
bool mayInspect(Store &store, const QString &operatorName);
// Whether the operator of that row of 操作员 may: the administrator always,
// another one with the right 查房.
bool mayInspect(Store &store, const Row &operatorRow);
// Gives the right 查房 to the operator of that number, or takes it; written
// inside the caller's save (权限设置 stores it with the operator's level).
void setMayInspect(Store &store, const QString &operatorNumber, bool may);

// The rooms not clean, by number: 脏 or 待查.
QHash<QString, QString> uncleanRooms(Store &store);

} // namespace House

} // namespace vestrolo
