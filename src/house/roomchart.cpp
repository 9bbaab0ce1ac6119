// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/roomchart.h"

#include "house/cleaning.h"
#include "house/roomholds.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"

#include <QSqlQuery>
#include <algorithm>

namespace vestrolo {

namespace {

// The branches of the chart's query, as its first column tells them.
enum Branch { OpenStays, EndedStays, HeldRooms, Waiting };

// A column of the stays (s), the reservations (r) or their holds (h).
QString s(const QString &column) { return QStringLiteral("s.") + quoted(column); }
QString r(const QString &column) { return QStringLiteral("r.") + quoted(column); }
QString h(const QString &column) { return QStringLiteral("h.") + quoted(column); }

// Joins four SELECTs by UNION ALL, each with 13 columns in one order: branch, key, room, name, ID
// kind, ID number, room type, from, to, days booked, deposit, price, note. chartDays reads them by
// position and chartQuery gives the values of the question marks in the order they stand in the
// text, so a change here must be carried through to both.
QString chartSql()
{
    const TableDef &stays = Schema::table(Stays::table);
    const TableDef &holds = Schema::table(RoomHolds::table);
    const TableDef &reservations = Schema::table(Reservations::table);
    // Writes a stays SELECT up to its WHERE, for the caller to add the condition. The branch
    // number fills %1 first, so the eight column names fall into %2 to %9. The empty string takes
    // the place of the note.
    const auto stayColumns = [&stays](int branch) -> QString {
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                   .arg(branch)
                   .arg(s(Stays::voucher), s(Stays::room), s(Stays::name),
                        s(Stays::idKind), s(Stays::idNumber), s(Stays::roomType),
                        s(Stays::startDate), s(Stays::leaveDate))
               + QStringLiteral("%1, %2, %3, '' FROM %4 s WHERE ")
                     .arg(s(Stays::daysBooked), s(Stays::deposit), s(Stays::price),
                          stays.qualifiedName());
    };
    // Columns 3 to 6 of both reservation branches, matching the stays' name to room type.
    const QString reservationColumns = QStringLiteral("%1, %2, %3, %4, ")
                                           .arg(r(Reservations::name), r(Reservations::idKind),
                                                r(Reservations::idNumber), r(Reservations::roomType));
    // Columns 9 to 11, with the prepayment where the stays have their deposit.
    const QString reservationFigures = QStringLiteral("%1, %2, %3, ")
                                           .arg(r(Reservations::daysBooked), r(Reservations::prepayment),
                                                r(Reservations::price));
    QString sql;
    // The stays open now: few, found by the index on 是否结帐.
    sql += stayColumns(OpenStays) + QStringLiteral("%1 = ? AND %2 < ?").arg(s(Stays::settled), s(Stays::startDate));
    // The stays that ended and reach into the days, by their leave day
    // through the index on 是否结帐, 退宿日期, 住宿日期: the start day is
    // checked in the index, so only the rows shown are read.
    sql += QStringLiteral(" UNION ALL ") + stayColumns(EndedStays)
           + QStringLiteral("%1 = ? AND %2 >= ? AND %2 < ? AND %3 < ?")
                 .arg(s(Stays::settled), s(Stays::leaveDate), s(Stays::startDate));
    // The reservations holding a room for one of the days, through the
    // index on 状态, 离开日期 (only the holds still valid are read).
    sql += QStringLiteral(" UNION ALL SELECT %1, CAST(%2 AS TEXT), %3, ")
               .arg(HeldRooms)
               .arg(h(RoomHolds::reservation), h(RoomHolds::room))
           + reservationColumns
           + QStringLiteral("%1, %2, ").arg(h(RoomHolds::arrival), h(RoomHolds::departure))
           + reservationFigures
           + QStringLiteral("%1 FROM %2 h JOIN %3 r ON r.rowid = %4 AND rtrim(%5) = rtrim(%6) "
                            "WHERE %7 = ? AND rtrim(%8) <> '' AND %9 < ? AND %10 > ?")
                 .arg(h(RoomHolds::note), holds.qualifiedName(), reservations.qualifiedName(),
                      h(RoomHolds::reservation), h(RoomHolds::name), r(Reservations::name),
                      h(RoomHolds::state), h(RoomHolds::room), h(RoomHolds::arrival))
                 .arg(h(RoomHolds::departure));
    // The reservations without a room whose guests arrive within the days.
    sql += QStringLiteral(" UNION ALL SELECT %1, CAST(r.rowid AS TEXT), '', ").arg(Waiting) + reservationColumns
           + QStringLiteral("%1, %1, ").arg(r(Reservations::arrival)) + reservationFigures
           + QStringLiteral("COALESCE(%1, '') FROM %2 r LEFT JOIN %3 h ON %4 = r.rowid "
                            "WHERE %5 >= ? AND %5 < ? AND (%4 IS NULL OR (%6 = ? AND rtrim(%7) = ''))")
                 .arg(h(RoomHolds::note), reservations.qualifiedName(), holds.qualifiedName(),
                      h(RoomHolds::reservation), r(Reservations::arrival), h(RoomHolds::state),
                      h(RoomHolds::room));
    return sql;
}

// The dates compared with reservations and holds also go through the stays' start date column, so
// all these columns must store dates in one form.
QVariant stored(const QString &column, const QVariant &value)
{
    return Store::toStored(Schema::table(Stays::table).columnOrThrow(column), value);
}

} // namespace

House::ChartQuery House::chartQuery(const QDate &first, int days)
{
    // The first day not shown: 7 days from 1 March end at 8 March, so a stay starting on 7 March
    // is in and one starting on 8 March is not.
    const QDate end = first.addDays(days);
    // Built once, as it depends only on the schema; the days enter through the values.
    static const QString sql = chartSql();
    const QVariant open = stored(Stays::settled, false);
    const QVariant ended = stored(Stays::settled, true);
    // Two values for the open stays, four for the ended, three for the held rooms and three for
    // the waiting reservations. An ended stay leaving on the first day is still read, because one
    // that also began that day is drawn.
    return {sql,
            {open, stored(Stays::startDate, end), ended, stored(Stays::leaveDate, first),
             stored(Stays::leaveDate, end.addDays(kLongestEndedStay)), stored(Stays::startDate, end), ReservationState::valid,
             stored(Stays::startDate, end), stored(Stays::startDate, first), stored(Stays::startDate, first),
             stored(Stays::startDate, end), ReservationState::valid}};
}

std::vector<House::ChartRoom> House::chartRooms(Store &store)
{
    Table rooms = store.table(Rooms::table);
    const QHash<QString, QString> unclean = uncleanRooms(store);
    std::vector<ChartRoom> list;
    for (const QStringList &room : rooms.texts({Rooms::number, Rooms::type, Rooms::status}, Condition::all())) {
        const QString number = room.at(0).trimmed();
        // A room absent from the hash gets an empty string, which marks it as clean.
        list.push_back({number, room.at(1).trimmed(), room.at(2).trimmed(), unclean.value(number)});
    }
    // Numbers compare as text, so "10" comes before "9".
    std::sort(list.begin(), list.end(), [](const ChartRoom &a, const ChartRoom &b) {
        return a.type != b.type ? a.type < b.type : a.number < b.number;
    });
    return list;
}

House::ChartDays House::chartDays(Store &store, const QDate &first, int days, const QDate &today)
{
    const ChartQuery query = chartQuery(first, days);
    QSqlQuery q = store.exec(query.sql, query.values);
    const TableDef &stays = Schema::table(Stays::table);
    const ColumnDef &date = stays.columnOrThrow(Stays::startDate);
    const ColumnDef &amount = stays.columnOrThrow(Stays::deposit);
    const ColumnDef &daysColumn = stays.columnOrThrow(Stays::daysBooked);
    ChartDays chart;
    // The query has no ORDER BY, so nothing may rely on the order of the bars.
    while (q.next()) {
        const int branch = q.value(0).toInt();
        const QDate from = Store::fromStored(date, q.value(7)).toDate();
        const QDate to = Store::fromStored(date, q.value(8)).toDate();
        const Fixed2 booked = Store::fromStored(daysColumn, q.value(9)).value<Fixed2>();
        const Fixed2 deposit = Store::fromStored(amount, q.value(10)).value<Fixed2>();
        const Fixed2 price = Store::fromStored(amount, q.value(11)).value<Fixed2>();
        const auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
        if (branch == Waiting) {
            // Both date columns of a waiting row hold the arrival, so the departure is worked out
            // from the days booked. Without a later day from that, the reservation counts as one
            // night: arrival 5 March, departure 6 March.
            QDate departure = StayRules::plannedCheckOut(from, booked);
            if (!departure.isValid() || departure <= from)
                departure = from.addDays(1);
            chart.waiting.push_back({text(1).toLongLong(), text(3), text(4), text(5), text(6), from, departure, text(12)});
            continue;
        }
        ChartBar bar;
        bar.key = text(1);
        bar.room = text(2);
        bar.name = text(3);
        bar.idKind = text(4);
        bar.idNumber = text(5);
        bar.roomType = text(6);
        bar.from = from;
        bar.deposit = deposit;
        if (branch == OpenStays) {
            bar.kind = ChartBar::Kind::OpenStay;
            bar.to = stayEnd(from, to, today);
            // Compares the stored leave day, not the end that stayEnd gave the bar.
            bar.dueToday = to == today;
            // A deposit of 500 at a price of 120 leaves 140 after 3 days and -100 after 5. A
            // negative count of days is taken as 0, so a start after today charges nothing.
            bar.balance = deposit - price.times(Fixed2::fromUnits(std::max<qint64>(0, StayRules::daysStayed(from, today))));
            // The query limits open stays only by their start, so those ending by the first day
            // are dropped here.
            if (bar.to <= first)
                continue;
        } else if (branch == EndedStays) {
            bar.kind = ChartBar::Kind::EndedStay;
            // A stay that began and ended on 1 March is drawn up to 2 March, so it covers one day.
            // With 1 March as the first day it stays in, while one from 27 February to 1 March is
            // dropped below.
            bar.to = std::max(to, from.addDays(1));
            if (bar.to <= first)
                continue;
        } else {
            // The query has already checked that the hold overlaps the days, so no test follows.
            // The balance and dueToday keep their defaults, as they belong to open stays.
            bar.kind = ChartBar::Kind::Held;
            bar.to = to;
        }
        chart.bars.push_back(bar);
    }
    return chart;
}

} // namespace vestrolo
