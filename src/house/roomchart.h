// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace vestrolo {

class Store;

namespace House {

// A room as the booking chart lists it, in type order then number order.
struct ChartRoom {
    QString number;
    QString type;
    QString status;   // 房态
    QString cleaning; // 脏 or 待查, empty for a clean room
};
std::vector<ChartRoom> chartRooms(Store &store);

// A bar of the chart: a stay or a reservation holding a room, over the
// days from `from` up to `to` (the day it leaves, not covered).
struct ChartBar {
    enum class Kind { OpenStay, EndedStay, Held };
    Kind kind = Kind::OpenStay;
    QString key; // the stay's voucher, or the reservation's row as text
    QString room;
    QString name;
    QString idKind;
    QString idNumber;
    QString roomType;
    QDate from;
    QDate to;
    Fixed2 deposit; // the deposit of a stay, the prepayment of a reservation
    Fixed2 balance; // of an open stay: the deposit less the days stayed up to today
    bool dueToday = false; // an open stay planned to leave today
    qint64 reservation() const { return key.toLongLong(); }
};

// A reservation that holds no room yet, for the list beside the chart.
struct WaitingReservation {
    qint64 reservation = 0;
    QString name;
    QString idKind;
    QString idNumber;
    QString roomType;
    QDate arrival;
    QDate departure;
    QString note; // why its room went back, when a check-in took it
};

struct ChartDays {
    std::vector<ChartBar> bars;
    std::vector<WaitingReservation> waiting;
};

// Everything the chart shows for `days` days from `first`, read with one
// query: the stays open now, the stays that ended within the days, the
// reservations that hold a room for one of them and those that wait for one
// with an arrival among them. `today` decides the open stays' ends.
ChartDays chartDays(Store &store, const QDate &first, int days, const QDate &today);

// The chart's one query and its values, as chartDays runs it (the
// benchmark gives the same to the sqlite3 tool).
struct ChartQuery {
    QString sql;
    QVariantList values;
};
ChartQuery chartQuery(const QDate &first, int days);

// Ended stays whose leave day is more than this many days past the days
// shown are not looked for: the query reads the ended stays by leave day.
constexpr int kLongestEndedStay = 400;

} // namespace House

} // namespace vestrolo
