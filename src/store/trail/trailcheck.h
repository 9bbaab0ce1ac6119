// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct sqlite3;

namespace vestrolo {

class Store;

namespace Trail {

// What a check of the chain found.
struct ChainState {
    enum class Kind {
        Sound,
        Changed,  // an entry's content no longer gives its hash
        Removed,  // entries are missing (numbers skipped, or the end gone)
        Inserted, // an entry that the chain does not lead to
    };
    Kind kind = Kind::Sound;
    qint64 at = 0;      // the entry from which on the chain does not hold
    qint64 checked = 0; // entries checked
    bool whole = false; // every entry was checked
    bool sound() const { return kind == Kind::Sound; }
    // What the clerk is told.
    QString text() const;
};

// How many entries the check at start reads, from the end.
inline constexpr qint64 kStartCheckEntries = 200;

// Checks the last `last` entries (0: every entry) in the order written.
// `progress(done, total)` is asked between pages of entries; false stops
// the check (the state then tells what was checked).
ChainState checkChain(Store &store, qint64 last = 0, const std::function<bool(qint64, qint64)> &progress = {});
// Every entry, on a connection of its own (the check in the background).
ChainState checkChain(sqlite3 *db, const std::function<bool(qint64, qint64)> &progress);
ChainState checkChain(const QSqlDatabase &db, const std::function<bool(qint64, qint64)> &progress);

// The highest entry this desk has seen of the database's trail, kept in the
// desk's settings beside the first entry's hash: a trail whose end is gone
// has fewer. Checks it against the trail and notes the new end.
ChainState checkEnd(Store &store);

} // namespace Trail

} // namespace vestrolo
