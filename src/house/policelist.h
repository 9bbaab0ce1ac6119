// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/guests.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace vestrolo {

class Store;

// The daily list for the police (住客登记表) and the retention of the
// register. Nothing of the list is written.
namespace PoliceList {

// One guest of the list: the register's fields (the stay's own where the
// register has none), the room, and when the stay began and ended ("" while
// the guest is in the house).
struct Line {
    House::GuestRecord guest;
    QString room;
    QString arrival;   // yyyy-MM-dd hh:mm:ss
    QString departure; // yyyy-MM-dd hh:mm:ss, or ""
};

// The captions of the list's columns, in the order of cells().
QStringList captions();
// A line's values, a text per caption.
QStringList cells(const Line &line);

// Every guest, further guests included, of the stays in the house at the
// end of `day` or arrived on it: by room, then voucher, each stay's guest
// before its further guests.
std::vector<Line> lines(Store &store, const QDate &day);

} // namespace PoliceList

namespace GuestRetention {

// The house-wide setting: the years a guest not seen is kept (0: for ever).
inline const QString kSettingName = QStringLiteral("客史保留年限");
int years(Store &store);
void setYears(Store &store, int years);

// The guests not seen since `today` less the years kept, who have no open
// stay: what 清除 would remove.
qint64 expiredCount(Store &store, const QDate &today);
// Removes those guests, and their ID numbers from the ended stays, the
// check-outs, the reservations and the further guests of ended stays, in one
// transaction. Returns how many guests went.
qint64 purge(Store &store, const QDate &today);

} // namespace GuestRetention

} // namespace vestrolo
