// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

// The rooms as the room status view shows them: grouped by their status
// 房态, occupied rooms first, then free, then under repair.
namespace RoomBoard {

// The statuses in the order of the groups.
QStringList statuses();

struct Board {
    // The numbers of each status's rooms, in the order of statuses(), each
    // group in number order as the database orders text; without trailing
    // blanks. A status with trailing blanks ("空闲 ") is that status.
    std::vector<QStringList> groups;
    qint64 total = 0; // every room, also those of another status
    qint64 occupied() const { return qint64(groups.front().size()); }
};
Board read(Store &store);

// The occupied rooms in percent of every room, two decimals rounded half
// away from zero as the daily report's rates; none for a house without rooms.
std::optional<Fixed2> usageRate(qint64 occupied, qint64 total);

} // namespace RoomBoard

} // namespace vestrolo
