// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/dailyreport.h"

#include "house/ledger.h"
#include "house/nightaudit.h"
#include "store/sql/schema.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/guests.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/reservations.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace vestrolo {

namespace DailyReport {

namespace {

// A few columns of a table read through the store's own conversions, so
// that SQLite and the server give the same values. The text of each query
// names its columns; every value compared is bound.
class Columns {
public:
    Columns(const QString &table, const QStringList &names) : m_table(Schema::table(table))
    {
        for (const QString &name : names) {
            m_columns.push_back(&m_table.columnOrThrow(name));
            m_sql << quoted(name);
        }
    }
    QString select() const { return QStringLiteral("SELECT %1 FROM %2").arg(m_sql.join(u','), m_table.qualifiedName()); }
    QSqlQuery read(Store &store, const Condition &condition) const
    {
        return store.exec(select() + QStringLiteral(" WHERE ") + condition.sql, condition.values);
    }
    QVariant value(const QSqlQuery &q, int i) const { return Store::fromStored(*m_columns[size_t(i)], q.value(i)); }
    QString text(const QSqlQuery &q, int i) const { return value(q, i).toString().trimmed(); }
    Fixed2 fixed(const QSqlQuery &q, int i) const { return value(q, i).value<Fixed2>(); }
    QDate date(const QSqlQuery &q, int i) const { return value(q, i).toDate(); }

private:
    const TableDef &m_table;
    std::vector<const ColumnDef *> m_columns;
    QStringList m_sql;
};

// A value of a column as the column stores it, to bind.
QVariant stored(const QString &table, const QString &column, const QVariant &value)
{
    return Store::toStored(Schema::table(table).columnOrThrow(column), value);
}

// The rows of a table that meet the condition, counted.
qint64 count(Store &store, const QString &table, const Condition &condition)
{
    QSqlQuery q =
        store.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(Schema::table(table).qualifiedName(), condition.sql),
                   condition.values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A condition on the stored values of one table's columns, written with
// their quoted names (%1, %2, ...) and the values to bind.
Condition where(const QString &table, const QString &sql, const QStringList &columns,
                const std::vector<std::pair<QString, QVariant>> &values)
{
    QString text = sql;
    for (const QString &column : columns)
        text = text.arg(quoted(column));
    QVariantList bound;
    for (const auto &[column, value] : values)
        bound << stored(table, column, value);
    return Condition::raw(text, bound);
}

// The stays in the house at the end of `day` that are still open: they
// began on or before it. The stored empty date sorts before every day
// (SQLite's '', the server's '-infinity'): "start > empty" leaves the stays
// without a start date out.
Condition openStaysBegunBy(const QDate &day)
{
    using namespace Stays;
    return where(table, QStringLiteral("%1 = ? AND %2 > ? AND %2 <= ?"), {settled, startDate},
                 {{settled, false}, {startDate, QDate()}, {startDate, day}});
}
// The check-outs of stays that began on or before `lastStart` and left
// after `leftAfter`.
Condition checkoutsBegunByLeftAfter(const QDate &lastStart, const QDate &leftAfter)
{
    using namespace Checkouts;
    return where(table, QStringLiteral("%1 > ? AND %2 > ? AND %2 <= ?"), {leaveDate, startDate},
                 {{leaveDate, leftAfter}, {startDate, QDate()}, {startDate, lastStart}});
}

// The rooms the house has: their numbers, and those under repair now.
struct HouseRooms {
    QSet<QString> all;
    QSet<QString> repair;
};
HouseRooms roomsOf(Store &store)
{
    HouseRooms rooms;
    const Columns c(Rooms::table, {Rooms::number, Rooms::status});
    QSqlQuery q = store.exec(c.select());
    while (q.next()) {
        const QString number = c.text(q, 0);
        rooms.all.insert(number);
        if (c.text(q, 1) == RoomState::repair)
            rooms.repair.insert(number);
    }
    return rooms;
}

// The rooms that stays in the house held at the end of each day from
// `first` to `last`: open stays that began by then, and check-outs that
// began by then and left later. Only rooms the house has count.
std::vector<QSet<QString>> roomsHeldPerDay(Store &store, const QSet<QString> &rooms, const QDate &first, const QDate &last)
{
    struct Span {
        QString room;
        QDate start;
        QDate leave; // null: still in the house
    };
    std::vector<Span> spans;
    const Columns open(Stays::table, {Stays::room, Stays::startDate});
    QSqlQuery o = open.read(store, openStaysBegunBy(last));
    while (o.next())
        spans.push_back({open.text(o, 0), open.date(o, 1), QDate()});
    // Read along the index on the leave date, which also holds the start
    // date and the room: the check-outs of the days after `first` only.
    const Columns settled(Checkouts::table, {Checkouts::room, Checkouts::startDate, Checkouts::leaveDate});
    QSqlQuery s = settled.read(store, checkoutsBegunByLeftAfter(last, first));
    while (s.next())
        spans.push_back({settled.text(s, 0), settled.date(s, 1), settled.date(s, 2)});

    const qint64 days = std::max<qint64>(first.daysTo(last) + 1, 0);
    std::vector<QSet<QString>> held(static_cast<size_t>(days));
    for (const Span &span : spans) {
        if (!span.start.isValid() || !rooms.contains(span.room))
            continue;
        const qint64 from = std::max<qint64>(0, first.daysTo(span.start));
        // In the house at the end of day d while d < leave.
        const qint64 to = span.leave.isValid() ? std::min<qint64>(days, first.daysTo(span.leave)) : days;
        for (qint64 d = from; d < to; ++d)
            held[size_t(d)].insert(span.room);
    }
    return held;
}

// The further guests (同住人) of the stays in the house at the end of `day`.
qint64 companionsInHouse(Store &store, const QDate &day)
{
    const Condition open = openStaysBegunBy(day);
    const Condition settled = checkoutsBegunByLeftAfter(day, day);
    const QString voucher = quoted(Companions::voucher);
    return count(store, Companions::table,
                 Condition::raw(QStringLiteral("rtrim(%1, ' ') IN (SELECT rtrim(%2, ' ') FROM %3 WHERE %4 UNION SELECT "
                                               "rtrim(%5, ' ') FROM %6 WHERE %7)")
                                    .arg(voucher, quoted(Stays::voucher), Schema::table(Stays::table).qualifiedName(), open.sql,
                                         quoted(Checkouts::voucher), Schema::table(Checkouts::table).qualifiedName(), settled.sql),
                                open.values + settled.values));
}

// The nights posted for the day, the journal's money of the day by method,
// and the audit's state of the day.
void closingFigures(Store &store, const QDate &day, Figures &f)
{
    const Table nights = store.table(Nights::table);
    for (const Row &night : nights.select(Condition::raw(quoted(Nights::night) + QStringLiteral(" = ?"),
                                                         {Store::toStored(nights.def().columnOrThrow(Nights::night), day)}))) {
        ++f.nightsPosted;
        f.revenueByNight = f.revenueByNight + night.fixed(Nights::amount);
    }
    QHash<QString, Fixed2> byMethod;
    const Table journal = store.table(JournalLines::table);
    for (const Row &line : journal.select(Condition::raw(quoted(JournalLines::date) + QStringLiteral(" = ?"),
                                                         {Store::toStored(journal.def().columnOrThrow(JournalLines::date), day)}))) {
        const QString direction = line.text(JournalLines::direction).trimmed();
        const QString method = line.text(JournalLines::method).trimmed();
        if (direction == Direction::in)
            byMethod[method] = byMethod.value(method) + line.fixed(JournalLines::amount);
        else if (direction == Direction::out)
            byMethod[method] = byMethod.value(method) - line.fixed(JournalLines::amount);
    }
    for (const QString &method : PaymentMethod::all())
        f.moneyByMethod.emplace_back(method, byMethod.value(method));
    f.audited = House::isClosed(store, day);
}

// Room revenue of a check-out: its lodging fee at its discount.
Fixed2 roomRevenue(Fixed2 lodgingFee, Fixed2 discount) { return lodgingFee.percent(discount); }

} // namespace

std::optional<Fixed2> percentOf(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return std::nullopt;
    return Fixed2::fromHundredths(roundedQuotient(part * 10000, whole));
}

Figures figures(Store &store, const QDate &day)
{
    Figures f;
    f.day = day;

    const Columns arrivals(Stays::table, {Stays::deposit});
    QSqlQuery a =
        arrivals.read(store, where(Stays::table, QStringLiteral("%1 = ?"), {Stays::startDate}, {{Stays::startDate, day}}));
    while (a.next()) {
        ++f.arrivals;
        f.depositsTaken = f.depositsTaken + arrivals.fixed(a, 0);
    }

    f.inHouse =
        count(store, Stays::table, openStaysBegunBy(day)) + count(store, Checkouts::table, checkoutsBegunByLeftAfter(day, day));
    f.inHouse += companionsInHouse(store, day);

    f.reservationsDue =
        count(store, Reservations::table,
              where(Reservations::table, QStringLiteral("%1 = ?"), {Reservations::arrival}, {{Reservations::arrival, day}}));

    // The check-outs of the day by settlement kind.
    for (const QString &kind : SettlementKind::all())
        f.byKind.push_back(KindLine{kind, 0, {}, {}});
    const qsizetype namedKinds = f.byKind.size();
    QStringList dayUseRooms; // one for each stay begun and ended on the day
    using namespace Checkouts;
    const Columns out(table, {kind, fee, discount, telephone, sundry, meeting, parking, damages, refund, startDate, room});
    QSqlQuery o = out.read(store, where(table, QStringLiteral("%1 = ?"), {leaveDate}, {{leaveDate, day}}));
    while (o.next()) {
        const QString stayKind = out.text(o, 0);
        auto line = std::find_if(f.byKind.begin(), f.byKind.end(), [&](const KindLine &l) { return l.kind == stayKind; });
        if (line == f.byKind.end())
            line = f.byKind.insert(f.byKind.end(), KindLine{stayKind, 0, {}, {}});
        const Fixed2 lodgingFee = out.fixed(o, 1);
        const Fixed2 revenue = roomRevenue(lodgingFee, out.fixed(o, 2));
        ++line->checkouts;
        line->lodgingFees = line->lodgingFees + lodgingFee;
        line->roomRevenue = line->roomRevenue + revenue;
        ++f.departures;
        f.lodgingFees = f.lodgingFees + lodgingFee;
        f.roomRevenue = f.roomRevenue + revenue;
        f.surcharges.telephone = f.surcharges.telephone + out.fixed(o, 3);
        f.surcharges.sundry = f.surcharges.sundry + out.fixed(o, 4);
        f.surcharges.meeting = f.surcharges.meeting + out.fixed(o, 5);
        f.surcharges.parking = f.surcharges.parking + out.fixed(o, 6);
        f.surcharges.damages = f.surcharges.damages + out.fixed(o, 7);
        const Fixed2 refunded = out.fixed(o, 8);
        if (refunded > Fixed2())
            f.depositsRefunded = f.depositsRefunded + refunded;
        else if (stayKind == SettlementKind::credit)
            f.chargedAtCheckout = f.chargedAtCheckout - refunded;
        else
            f.collectedAtCheckout = f.collectedAtCheckout - refunded;
        if (out.date(o, 9) == day)
            dayUseRooms.push_back(out.text(o, 10));
    }
    // Other kinds than the three (a stay saved without one) after them.
    std::sort(f.byKind.begin() + namedKinds, f.byKind.end(),
              [](const KindLine &x, const KindLine &y) { return x.kind < y.kind; });

    // A settlement line copies the amount owed from the unit's latest line:
    // only the charge lines count as charged.
    const Columns ledger(LedgerLines::table, {LedgerLines::summary, LedgerLines::owed, LedgerLines::repaid});
    QSqlQuery l =
        ledger.read(store, where(LedgerLines::table, QStringLiteral("%1 = ?"), {LedgerLines::date}, {{LedgerLines::date, day}}));
    while (l.next()) {
        if (ledger.text(l, 0) != Ledger::settlementSummary)
            f.creditCharged = f.creditCharged + ledger.fixed(l, 1);
        f.creditRepaid = f.creditRepaid + ledger.fixed(l, 2);
    }

    const HouseRooms rooms = roomsOf(store);
    const QSet<QString> held = roomsHeldPerDay(store, rooms.all, day, day).front();
    f.rooms = rooms.all.size();
    f.occupied = held.size();
    // Under repair now, and not held by a stay of the day.
    for (const QString &room : rooms.repair)
        if (!held.contains(room))
            ++f.repair;
    f.free = std::max<qint64>(0, f.rooms - f.occupied - f.repair);
    f.dayUse =
        std::count_if(dayUseRooms.begin(), dayUseRooms.end(), [&](const QString &room) { return rooms.all.contains(room); });
    f.occupancy = percentOf(f.occupied, f.rooms);
    f.occupancyWithoutRepair = percentOf(f.occupied, f.rooms - f.repair);
    closingFigures(store, day, f);
    return f;
}

std::vector<DayPoint> trend(Store &store, const QDate &lastDay, int days)
{
    std::vector<DayPoint> points;
    if (days <= 0 || !lastDay.isValid())
        return points;
    const QDate first = lastDay.addDays(1 - days);
    const HouseRooms rooms = roomsOf(store);
    const std::vector<QSet<QString>> held = roomsHeldPerDay(store, rooms.all, first, lastDay);

    QHash<QDate, Fixed2> revenue;
    using namespace Checkouts;
    const Columns out(table, {leaveDate, fee, discount});
    QSqlQuery q = out.read(
        store, where(table, QStringLiteral("%1 >= ? AND %1 <= ?"), {leaveDate}, {{leaveDate, first}, {leaveDate, lastDay}}));
    while (q.next()) {
        Fixed2 &sum = revenue[out.date(q, 0)];
        sum = sum + roomRevenue(out.fixed(q, 1), out.fixed(q, 2));
    }

    for (int i = 0; i < days; ++i) {
        DayPoint point;
        point.day = first.addDays(i);
        point.occupied = held[size_t(i)].size();
        point.occupancy = percentOf(point.occupied, qint64(rooms.all.size()));
        point.roomRevenue = revenue.value(point.day);
        points.push_back(point);
    }
    return points;
}

} // namespace DailyReport

} // namespace vestrolo
