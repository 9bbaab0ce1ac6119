// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"
#include "store/sql/row.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

namespace House {

// The two lists a room change is chosen from, by the names of their boxes:
// the rooms of the open stays and the free rooms to move to. A refusal
// names the one whose list no longer holds: the target when the room was
// taken meanwhile, the source when the stay was checked out or moved.
namespace RoomChangeField {
inline const QString source = QStringLiteral("sourceRoom");
inline const QString target = QStringLiteral("targetRoom");
} // namespace RoomChangeField

struct RoomChangeInput {
    QString voucher; // the stay that moves
    QString source;  // the room it is in
    QString target;  // the room it moves to
};

struct RoomChanged {
    QString remarks; // the stay's remarks now: the move
};

// Moves an open stay to a free room: the stay's room and remarks, the old
// room free (unless another open stay is still in it) and the new one
// occupied, in one transaction, all three or none. Refused (nothing written)
// when no target is given or it is the source (no field in particular: the
// lists still hold), when the stay is no longer open in the source room
// (RoomChangeField::source) and when the target is no longer free or an open
// stay is in it (RoomChangeField::target).
Outcome<RoomChanged> changeRoom(Store &store, const RoomChangeInput &input);

// The open stays, one for each, by room number: the rooms a stay can move
// from. A room that older data left with two open stays is there twice.
struct OpenStayInRoom {
    QString room;
    QString voucher;
};
std::vector<OpenStayInRoom> openStaysByRoom(Store &store);

// The open stay an item of that list stands for: the stay of its voucher
// while it is still open in that room, else the room's first open stay;
// none when the room has no open stay now.
std::optional<Row> openStayInRoom(Store &store, const QString &room, const QString &voucher);

// The free rooms at a price, by number.
QStringList freeRoomsAt(Store &store, Fixed2 price);

// Where a stay in a room can move: the free rooms at the price that room
// has now (not the one the stay was registered at). None when there is no
// such room.
struct MoveTargets {
    Fixed2 price;
    QStringList rooms;
};
std::optional<MoveTargets> moveTargets(Store &store, const QString &sourceRoom);

} // namespace House

} // namespace vestrolo
