// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/store.h"

#include <QString>
#include <functional>

namespace vestrolo::bench {

// Where the synthetic houses are kept: $VESTROLO_BENCH_CACHE, or
// /tmp/vestrolo-bench (two benchmarks run at once each name their own).
QString cacheRoot();

// The size of a synthetic house.
struct HouseSize {
    int rooms = 1000;
    qint64 stays = 10000; // registrations; the settled ones also get a check-out record
};

// Opens a database holding a synthetic house of that size: room types,
// rooms (about 40 % occupied, 5 % under repair), one open stay per occupied
// room, the other stays settled with their check-out records, and a ledger
// line for every stay settled on credit. Built once and kept under
// `cacheFolder` (a copy is opened, so benchmarks may write to it). The copy
// holds no statistics (sqlite_stat1), as an installation has none.
Store &openHouse(const HouseSize &size, const QString &cacheFolder = cacheRoot());

// Milliseconds of the fastest of `repeat` runs.
double fastestMs(const std::function<void()> &work, int repeat = 5);

// A guest name made from a number (the same number gives the same name).
QString guestName(qint64 n);

} // namespace vestrolo::bench
