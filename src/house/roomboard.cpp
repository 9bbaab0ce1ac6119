// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/roomboard.h"

#include "house/dailyreport.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/rooms.h"

#include <algorithm>

namespace vestrolo {

QStringList RoomBoard::statuses() { return {RoomState::occupied, RoomState::free, RoomState::repair}; }

RoomBoard::Board RoomBoard::read(Store &store)
{
    // One pass along the index on status and room number: each status's
    // rooms come in number order (text order, ties in stored order). A room
    // of another status counts only in the total. Trailing blanks of a
    // status do not count: "空闲 " rooms are free too, read after the plain
    // "空闲" ones, and put into number order among them.
    const QStringList words = statuses();
    const std::vector<QStringList> all =
        store.table(Rooms::table).texts({Rooms::status, Rooms::number}, Condition::all(), Order{{Rooms::status, Rooms::number}});
    std::vector<std::vector<QString>> groups(size_t(words.size()));
    std::vector<QString> readAs(groups.size());
    std::vector<bool> mixed(groups.size(), false);
    for (const QStringList &room : all) {
        const QString &stored = room[0];
        QStringView word(stored);
        while (word.endsWith(u' '))
            word.chop(1);
        const qsizetype i = words.indexOf(word);
        if (i < 0)
            continue;
        mixed[size_t(i)] = mixed[size_t(i)] || (!groups[size_t(i)].empty() && readAs[size_t(i)] != stored);
        readAs[size_t(i)] = stored;
        groups[size_t(i)].push_back(room[1]);
    }
    Board board;
    board.total = qint64(all.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        if (mixed[i]) // in number order as the database orders text: by its UTF-8 bytes
            std::stable_sort(groups[i].begin(), groups[i].end(),
                             [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        QStringList numbers;
        numbers.reserve(qsizetype(groups[i].size()));
        for (const QString &room : groups[i])
            numbers << room.trimmed();
        board.groups.push_back(numbers);
    }
    return board;
}

std::optional<Fixed2> RoomBoard::usageRate(qint64 occupied, qint64 total) { return DailyReport::percentOf(occupied, total); }

} // namespace vestrolo
