// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"
#include "store/sql/row.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

namespace House {

// One stay's night at its price and discount.
struct Night {
    QString voucher;
    QString room;
    QString kind;
    Fixed2 price;
    Fixed2 discount; // the percent the stay pays (StayRules::discountOf)
    Fixed2 amount;
};

// What the night audit of a business day finds.
struct AuditFindings {
    QDate day;
    std::vector<Night> nights;      // the in-house stays' nights not posted yet
    std::vector<Row> overdue;       // open stays past their planned departure
    std::vector<Row> notArrived;    // the day's reservations whose guest has no stay since
    std::vector<Row> depositsShort; // open stays whose deposit pays for no night after this one
    std::vector<Row> lateEntries;   // movements dated on a closed day, written after it closed
    Fixed2 revenue() const;
};

// The business day the next audit closes: the day after the last one closed,
// or `today` before the first. Nothing when that day is after `today`.
std::optional<QDate> dayToAudit(Store &store, const QDate &today);
// The last business day closed (an empty date before the first).
QDate lastClosedDay(Store &store);
bool isClosed(Store &store, const QDate &day);

// What the audit of `day` would post and list, reading only.
AuditFindings auditFindings(Store &store, const QDate &day);

// Closes the business day in one transaction: posts each in-house stay's
// night (never a night posted already: the nights' key holds stay and
// night), writes a journal row per night, and closes the day. Refused when
// the day is closed already (another desk did it) or is not the one to
// audit. `progress` hears each night posted (done, of).
Outcome<AuditFindings> closeDay(Store &store, const QDate &day, const QDate &today,
                                const std::function<void(int, int)> &progress = {});

// The hour at which the program audits by itself while it runs, the same
// for every desk (invalid: never), and setting it (invalid: never).
QTime auditHour(Store &store);
void setAuditHour(Store &store, const QTime &hour);
// The last business day whose audit hour has passed at `now`: an hour before
// noon audits the night before it (03:00 closes yesterday), an hour from
// noon on the same day (23:30 closes today).
QDate dueByHour(const QDateTime &now, const QTime &hour);

} // namespace House

} // namespace vestrolo
