// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/stayrules.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

// The figures of one business day, read from the stays, check-outs,
// reservations, rooms and the credit ledger. Nothing is written.
//
// A stay is in the house at the end of a day when it began on or before the
// day and had not left by its end: open stays that began by then, and settled
// stays that began by then and left on a later day. A room is occupied when
// such a stay holds it. The house keeps no history of room statuses, so the
// rooms under repair are those whose status is "维修" now (and that no stay
// occupied on the day). Money is counted on the day of check-out: the room
// revenue of a check-out is its lodging fee at its discount (实际宿费 × 折扣 /
// 100), the surcharges are counted as charged.
namespace DailyReport {

// The check-outs of one settlement kind on the day.
struct KindLine {
    QString kind; // "折扣", "招待", "挂帐" (a stay saved without a kind: "")
    qint64 checkouts = 0;
    Fixed2 lodgingFees; // 实际宿费 at full price
    Fixed2 roomRevenue; // 实际宿费 × 折扣 / 100, each check-out rounded to cents
};

struct Figures {
    QDate day;
    qint64 arrivals = 0;        // stays that began on the day
    qint64 departures = 0;      // check-outs dated the day
    qint64 inHouse = 0;         // guests of the stays in the house at the end of the day, 同住人 included
    qint64 reservationsDue = 0; // reservations whose planned arrival is the day

    qint64 rooms = 0;    // every room of the house
    qint64 occupied = 0; // rooms a stay in the house held at the end of the day
    qint64 repair = 0;   // rooms under repair that no stay occupied
    qint64 free = 0;     // the others
    // Stays begun and ended on the day (day use, by the hour or the day), in
    // rooms the house has: they earn on the day but hold no room at its end,
    // so the occupancy leaves them out.
    qint64 dayUse = 0;
    // Occupied rooms in percent of every room, and of the rooms not under
    // repair; none when there is no room to count.
    std::optional<Fixed2> occupancy;
    std::optional<Fixed2> occupancyWithoutRepair;

    std::vector<KindLine> byKind; // 折扣, 招待, 挂帐 always, then any other kind stored
    Fixed2 lodgingFees;           // all kinds
    Fixed2 roomRevenue;           // all kinds
    StayRules::Surcharges surcharges;

    Fixed2 depositsTaken;    // the deposits of the stays that began on the day
    Fixed2 depositsRefunded; // positive refunds of the day's check-outs
    // What guests still paid at the desk at check-out (negative refunds),
    // and what the deposits of the stays charged to a credit unit (挂帐) fell
    // short of: that went to the units' accounts, not into the desk's till.
    Fixed2 collectedAtCheckout;
    Fixed2 chargedAtCheckout;
    Fixed2 creditCharged; // amounts owed on the day's charge lines of the ledger
    Fixed2 creditRepaid;  // repayments booked on the day

    // From the night audit and the money journal: the nights posted for the
    // day and their revenue (beside the revenue by check-out above), the
    // day's money through the desk by method (in less out), and whether the
    // audit has closed the day.
    qint64 nightsPosted = 0;
    Fixed2 revenueByNight;
    std::vector<std::pair<QString, Fixed2>> moneyByMethod; // each method, in PaymentMethod order
    bool audited = false;
};

// One day of the trend.
struct DayPoint {
    QDate day;
    qint64 occupied = 0;
    std::optional<Fixed2> occupancy; // of every room
    Fixed2 roomRevenue;
};

Figures figures(Store &store, const QDate &day);

// The `days` days ending with `lastDay`, oldest first.
std::vector<DayPoint> trend(Store &store, const QDate &lastDay, int days = 30);

// part / whole in percent with two decimals, rounded half away from zero;
// none when whole is 0 or less.
std::optional<Fixed2> percentOf(qint64 part, qint64 whole);

} // namespace DailyReport

} // namespace vestrolo
