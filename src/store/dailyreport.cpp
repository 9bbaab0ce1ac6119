/*
 * Reads the figures of one day, and a trend over several days, from the stays, check-outs,
 * reservations, ledger and rooms. figures() asks one query after another for a single day, while
 * trend() reads its whole range at once and then spreads it over the days. Both take occupancy
 * from roomsHeldPerDay() and use the same revenue formula, so a day comes out alike in both. Money
 * is summed as whole hundredths and becomes Fixed2 only when a result is read. Nothing here writes
 * to the database.
 */
#include "store/dailyreport.h"

#include "store/schema.h"
#include "store/store.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace vestrolo {

namespace DailyReport {

namespace {

const QString kDiscount = QStringLiteral("折扣");
const QString kHospitality = QStringLiteral("招待");
const QString kCredit = QStringLiteral("挂帐");

// A day as the date columns store it.
QVariant stored(const QDate &day)
{
    // One date column stands for all of them here. dateOf() reads the stored form back as
    // yyyy-MM-dd, text that sorts like the dates themselves, so the queries can compare it with <=
    // and BETWEEN.
    return Store::toStored(Schema::table(Tables::stays).columnOrThrow(QStringLiteral("住宿日期")), day);
}

QString table(const QString &name) { return Schema::table(name).qualifiedName(); }

// A NULL, such as a sum over no rows, becomes 0.
Fixed2 cents(const QVariant &value) { return Fixed2::fromHundredths(value.toLongLong()); }

// Text in another form, the empty text included, gives an invalid date, which callers must check
// for.
QDate dateOf(const QVariant &value) { return QDate::fromString(value.toString(), QStringLiteral("yyyy-MM-dd")); }

// The rooms that stays in the house held at the end of each day from
// `first` to `last`: open stays that began by then, and check-outs that
// began by then and left later. Only rooms the house has count.
std::vector<QSet<QString>> roomsHeldPerDay(Store &store, const QDate &first, const QDate &last)
{
    // Room numbers are trimmed on both sides of the comparison, so padding in one table does not
    // hide a match.
    QSet<QString> rooms;
    QSqlQuery existing = store.exec(QStringLiteral("SELECT rtrim(\"房间号\") FROM %1").arg(table(Tables::rooms)));
    while (existing.next())
        rooms.insert(existing.value(0).toString());

    struct Span {
        QString room;
        QDate start;
        QDate leave; // null: still in the house
    };
    std::vector<Span> spans;
    QSqlQuery open = store.exec(QStringLiteral("SELECT rtrim(\"房间号\"), \"住宿日期\" FROM %1 WHERE \"是否结帐\" = 0 "
                                               "AND \"住宿日期\" <> '' AND \"住宿日期\" <= ?")
                                    .arg(table(Tables::stays)),
                                {stored(last)});
    while (open.next())
        spans.push_back({open.value(0).toString(), dateOf(open.value(1)), QDate()});
    // Read along the index on the leave date, which also holds the start
    // date and the room: the check-outs of the days after `first` only.
    QSqlQuery settled = store.exec(QStringLiteral("SELECT rtrim(\"房间号\"), \"住宿日期\", \"退房日期\" FROM %1 "
                                                  "WHERE \"退房日期\" > ? AND \"住宿日期\" <> '' AND \"住宿日期\" <= ?")
                                       .arg(table(Tables::checkouts)),
                                   {stored(first), stored(last)});
    while (settled.next())
        spans.push_back({settled.value(0).toString(), dateOf(settled.value(1)), dateOf(settled.value(2))});

    const qint64 days = first.daysTo(last) + 1;
    // Both ends count: a range whose last day is six days after its first has seven entries. A
    // range that runs backwards gives an empty vector.
    std::vector<QSet<QString>> held(size_t(std::max<qint64>(days, 0)));
    for (const Span &span : spans) {
        // Stays in a room that has since been removed are left out, so the rooms held cannot
        // outnumber the rooms that exist.
        if (!span.start.isValid() || !rooms.contains(span.room))
            continue;
        // Days before the range are cut off. A stay that began two days before `first` and ends
        // two days after it has from = 0 and to = 2, so it counts for days 0 and 1. One that
        // begins and ends on the same day counts for none.
        const qint64 from = std::max<qint64>(0, first.daysTo(span.start));
        // In the house at the end of day d while d < leave.
        const qint64 to = span.leave.isValid() ? std::min<qint64>(days, first.daysTo(span.leave)) : days;
        // A set holds a room once, even when two stays claim it on the same day.
        for (qint64 d = from; d < to; ++d)
            held[size_t(d)].insert(span.room);
    }
    return held;
}

// Room revenue of the check-outs of each day from `first` to `last`.
QHash<QDate, Fixed2> revenuePerDay(Store &store, const QDate &first, const QDate &last)
{
    QHash<QDate, Fixed2> revenue;
    // A discount of 10000 is the full price. Each check-out is rounded before summing: a fee of
    // 12345 at 8500 is 10493.25 and counts as 10493. figures() uses the same expression, and the
    // two must change together.
    QSqlQuery q = store.exec(QStringLiteral("SELECT \"退房日期\", CAST(sum(round(\"实际宿费\" * \"折扣\" / 10000.0)) AS INTEGER) "
                                            "FROM %1 WHERE \"退房日期\" BETWEEN ? AND ? GROUP BY \"退房日期\"")
                                 .arg(table(Tables::checkouts)),
                             {stored(first), stored(last)});
    while (q.next())
        revenue.insert(dateOf(q.value(0)), cents(q.value(1)));
    return revenue;
}

} // namespace

std::optional<Fixed2> percentOf(qint64 part, qint64 whole)
{
    // No rooms, or none left once those under repair are taken off, gives no percentage at all,
    // not 0.
    if (whole <= 0)
        return std::nullopt;
    // The factor 10000 yields hundredths of a percent: 1 of 4 is 2500, which is 25.00.
    return Fixed2::fromHundredths(roundedQuotient(part * 10000, whole));
}

Figures figures(Store &store, const QDate &day)
{
    Figures f;
    f.day = day;
    const QVariant d = stored(day);

    QSqlQuery arrivals = store.exec(
        QStringLiteral("SELECT count(*), coalesce(sum(\"预付金额\"), 0) FROM %1 WHERE \"住宿日期\" = ?").arg(table(Tables::stays)),
        {d});
    // An aggregate without GROUP BY gives one row even when nothing matches, so the values can be
    // read without testing next().
    arrivals.next();
    f.arrivals = arrivals.value(0).toLongLong();
    f.depositsTaken = cents(arrivals.value(1));

    // Counts stays, not rooms: two stays in one room are 2 here and 1 in `occupied`. A guest who
    // leaves on the day itself is no longer in the house.
    QSqlQuery inHouse = store.exec(
        QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE \"是否结帐\" = 0 AND \"住宿日期\" <> '' AND \"住宿日期\" <= ?)"
                       " + (SELECT count(*) FROM %2 WHERE \"退房日期\" > ? AND \"住宿日期\" <> '' AND \"住宿日期\" <= ?)")
            .arg(table(Tables::stays), table(Tables::checkouts)),
        {d, d, d});
    inHouse.next();
    f.inHouse = inHouse.value(0).toLongLong();

    QSqlQuery due = store.exec(
        QStringLiteral("SELECT count(*) FROM %1 WHERE \"预住日期\" = ?").arg(table(Tables::reservations)), {d});
    due.next();
    f.reservationsDue = due.value(0).toLongLong();

    // The check-outs of the day by settlement kind.
    for (const QString &kind : {kDiscount, kHospitality, kCredit})
        f.byKind.push_back(KindLine{kind, 0, {}, {}});
    // The three known kinds are already in the list with zeros, so they appear in a fixed order
    // even on a day without check-outs. The sign of 退还宿费 splits refunds from payments before
    // summing: 50 and -30 give 50 refunded and 30 collected, not a net 20.
    QSqlQuery out = store.exec(
        QStringLiteral("SELECT rtrim(\"结款方式\"), count(*), sum(\"实际宿费\"), "
                       "CAST(sum(round(\"实际宿费\" * \"折扣\" / 10000.0)) AS INTEGER), "
                       "sum(\"电话费\"), sum(\"杂费\"), sum(\"会议费\"), sum(\"存车费\"), sum(\"赔偿费\"), "
                       "sum(CASE WHEN \"退还宿费\" > 0 THEN \"退还宿费\" ELSE 0 END), "
                       "sum(CASE WHEN \"退还宿费\" < 0 THEN -\"退还宿费\" ELSE 0 END) "
                       "FROM %1 WHERE \"退房日期\" = ? GROUP BY rtrim(\"结款方式\") ORDER BY 1")
            .arg(table(Tables::checkouts)),
        {d});
    while (out.next()) {
        const QString kind = out.value(0).toString();
        auto line = std::find_if(f.byKind.begin(), f.byKind.end(), [&](const KindLine &l) { return l.kind == kind; });
        // Another kind gets a line of its own at the end, so its amounts are not lost from the
        // totals. Inserting may move the vector's elements, so `line` is taken anew from insert().
        if (line == f.byKind.end())
            line = f.byKind.insert(f.byKind.end(), KindLine{kind, 0, {}, {}});
        line->checkouts = out.value(1).toLongLong();
        line->lodgingFees = cents(out.value(2));
        line->roomRevenue = cents(out.value(3));
        f.departures += line->checkouts;
        f.roomRevenue = f.roomRevenue + line->roomRevenue;
        f.surcharges.telephone = f.surcharges.telephone + cents(out.value(4));
        f.surcharges.sundry = f.surcharges.sundry + cents(out.value(5));
        f.surcharges.meeting = f.surcharges.meeting + cents(out.value(6));
        f.surcharges.parking = f.surcharges.parking + cents(out.value(7));
        f.surcharges.damages = f.surcharges.damages + cents(out.value(8));
        f.depositsRefunded = f.depositsRefunded + cents(out.value(9));
        f.collectedAtCheckout = f.collectedAtCheckout + cents(out.value(10));
    }

    // A settlement line copies the amount owed from the unit's latest line:
    // only the charge lines count as charged.
    QSqlQuery credit = store.exec(
        QStringLiteral("SELECT coalesce(sum(CASE WHEN rtrim(\"摘要\") = '客人结帐' THEN 0 ELSE \"欠款金额\" END), 0), "
                       "coalesce(sum(\"还款金额\"), 0) FROM %1 WHERE \"日期\" = ?")
            .arg(table(Tables::ledger)),
        {d});
    credit.next();
    f.creditCharged = cents(credit.value(0));
    f.creditRepaid = cents(credit.value(1));

    QSqlQuery rooms = store.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table(Tables::rooms)));
    rooms.next();
    f.rooms = rooms.value(0).toLongLong();
    // A range of one day has exactly one entry, so front() is valid.
    const QSet<QString> held = roomsHeldPerDay(store, day, day).front();
    f.occupied = held.size();
    // Under repair now, and not held by a stay of the day.
    QSqlQuery repair = store.exec(
        QStringLiteral("SELECT rtrim(\"房间号\") FROM %1 WHERE rtrim(\"房态\") = '维修'").arg(table(Tables::rooms)));
    // A room that is both held and under repair counts only as occupied; otherwise it would be
    // taken off the free rooms twice.
    while (repair.next())
        if (!held.contains(repair.value(0).toString()))
            ++f.repair;
    f.free = std::max<qint64>(0, f.rooms - f.occupied - f.repair);
    f.occupancy = percentOf(f.occupied, f.rooms);
    // With 20 rooms, 12 occupied and 4 under repair, 4 are free, the occupancy is 60.00 and this
    // one, out of 16, is 75.00.
    f.occupancyWithoutRepair = percentOf(f.occupied, f.rooms - f.repair);
    return f;
}

std::vector<DayPoint> trend(Store &store, const QDate &lastDay, int days)
{
    std::vector<DayPoint> points;
    if (days <= 0 || !lastDay.isValid())
        return points;
    // The last day is part of the range: 7 days start 6 days before it.
    const QDate first = lastDay.addDays(1 - days);
    QSqlQuery rooms = store.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table(Tables::rooms)));
    rooms.next();
    // The present number of rooms serves for each day of the trend, past ones included.
    const qint64 roomCount = rooms.value(0).toLongLong();
    // Holds `days` entries, the one at i for first + i, which is how the loop reads it.
    const std::vector<QSet<QString>> held = roomsHeldPerDay(store, first, lastDay);
    const QHash<QDate, Fixed2> revenue = revenuePerDay(store, first, lastDay);
    for (int i = 0; i < days; ++i) {
        DayPoint point;
        point.day = first.addDays(i);
        point.occupied = held[size_t(i)].size();
        point.occupancy = percentOf(point.occupied, roomCount);
        // A day without check-outs has no entry, and value() then gives a default Fixed2.
        point.roomRevenue = revenue.value(point.day);
        points.push_back(point);
    }
    return points;
}

} // namespace DailyReport

} // namespace vestrolo
