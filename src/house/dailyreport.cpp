#include "house/dailyreport.h"

#include "store/sql/schema.h"
#include "store/sql/store.h"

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
// The stored empty date sorts before every day (SQLite's '', the server's
// '-infinity'): "column > empty" leaves the empty dates out.
QVariant noDay(const QString &table, const QString &column) { return stored(table, column, QDate()); }

qint64 count(Store &store, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = store.exec(sql, values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The rooms the house has: their numbers, and those under repair now.
struct Rooms {
    QSet<QString> all;
    QSet<QString> repair;
};
Rooms roomsOf(Store &store)
{
    Rooms rooms;
    const Columns c(Tables::rooms, {QStringLiteral("房间号"), QStringLiteral("房态")});
    QSqlQuery q = store.exec(c.select());
    while (q.next()) {
        const QString number = c.text(q, 0);
        rooms.all.insert(number);
        if (c.text(q, 1) == u"维修")
            rooms.repair.insert(number);
    }
    return rooms;
}

// The rooms that stays in the house held at the end of each day from
// `first` to `last`: open stays that began by then, and check-outs that
// began by then and left later. Only rooms the house has count.
std::vector<QSet<QString>> roomsHeldPerDay(Store &store, const QSet<QString> &rooms, const QDate &first,
                                           const QDate &last)
{
    const QString start = QStringLiteral("住宿日期");
    struct Span {
        QString room;
        QDate start;
        QDate leave; // null: still in the house
    };
    std::vector<Span> spans;
    const Columns open(Tables::stays, {QStringLiteral("房间号"), start});
    QSqlQuery o = store.exec(open.select() + QStringLiteral(" WHERE \"是否结帐\" = ? AND \"住宿日期\" > ? AND \"住宿日期\" <= ?"),
                             {stored(Tables::stays, QStringLiteral("是否结帐"), false), noDay(Tables::stays, start),
                              stored(Tables::stays, start, last)});
    while (o.next())
        spans.push_back({open.text(o, 0), open.date(o, 1), QDate()});
    // Read along the index on the leave date, which also holds the start
    // date and the room: the check-outs of the days after `first` only.
    const Columns settled(Tables::checkouts, {QStringLiteral("房间号"), start, QStringLiteral("退房日期")});
    QSqlQuery s = store.exec(settled.select()
                                 + QStringLiteral(" WHERE \"退房日期\" > ? AND \"住宿日期\" > ? AND \"住宿日期\" <= ?"),
                             {stored(Tables::checkouts, QStringLiteral("退房日期"), first),
                              noDay(Tables::checkouts, start), stored(Tables::checkouts, start, last)});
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
    const QString start = QStringLiteral("住宿日期");
    const QString left = QStringLiteral("退房日期");

    const Columns arrivals(Tables::stays, {QStringLiteral("预付金额")});
    QSqlQuery a = store.exec(arrivals.select() + QStringLiteral(" WHERE \"住宿日期\" = ?"), {stored(Tables::stays, start, day)});
    while (a.next()) {
        ++f.arrivals;
        f.depositsTaken = f.depositsTaken + arrivals.fixed(a, 0);
    }

    f.inHouse = count(store,
                      QStringLiteral("SELECT count(*) FROM %1 WHERE \"是否结帐\" = ? AND \"住宿日期\" > ? AND \"住宿日期\" <= ?")
                          .arg(Schema::table(Tables::stays).qualifiedName()),
                      {stored(Tables::stays, QStringLiteral("是否结帐"), false), noDay(Tables::stays, start),
                       stored(Tables::stays, start, day)})
        + count(store,
                QStringLiteral("SELECT count(*) FROM %1 WHERE \"退房日期\" > ? AND \"住宿日期\" > ? AND \"住宿日期\" <= ?")
                    .arg(Schema::table(Tables::checkouts).qualifiedName()),
                {stored(Tables::checkouts, left, day), noDay(Tables::checkouts, start),
                 stored(Tables::checkouts, start, day)});

    f.reservationsDue = count(store,
                              QStringLiteral("SELECT count(*) FROM %1 WHERE \"预住日期\" = ?")
                                  .arg(Schema::table(Tables::reservations).qualifiedName()),
                              {stored(Tables::reservations, QStringLiteral("预住日期"), day)});

    // The check-outs of the day by settlement kind.
    for (const QString &kind : {kDiscount, kHospitality, kCredit})
        f.byKind.push_back(KindLine{kind, 0, {}, {}});
    const Columns out(Tables::checkouts,
                      {QStringLiteral("结款方式"), QStringLiteral("实际宿费"), QStringLiteral("折扣"), QStringLiteral("电话费"),
                       QStringLiteral("杂费"), QStringLiteral("会议费"), QStringLiteral("存车费"), QStringLiteral("赔偿费"),
                       QStringLiteral("退还宿费")});
    QSqlQuery o = store.exec(out.select() + QStringLiteral(" WHERE \"退房日期\" = ?"), {stored(Tables::checkouts, left, day)});
    while (o.next()) {
        const QString kind = out.text(o, 0);
        auto line = std::find_if(f.byKind.begin(), f.byKind.end(), [&](const KindLine &l) { return l.kind == kind; });
        if (line == f.byKind.end())
            line = f.byKind.insert(f.byKind.end(), KindLine{kind, 0, {}, {}});
        const Fixed2 fee = out.fixed(o, 1);
        const Fixed2 revenue = roomRevenue(fee, out.fixed(o, 2));
        ++line->checkouts;
        line->lodgingFees = line->lodgingFees + fee;
        line->roomRevenue = line->roomRevenue + revenue;
        ++f.departures;
        f.roomRevenue = f.roomRevenue + revenue;
        f.surcharges.telephone = f.surcharges.telephone + out.fixed(o, 3);
        f.surcharges.sundry = f.surcharges.sundry + out.fixed(o, 4);
        f.surcharges.meeting = f.surcharges.meeting + out.fixed(o, 5);
        f.surcharges.parking = f.surcharges.parking + out.fixed(o, 6);
        f.surcharges.damages = f.surcharges.damages + out.fixed(o, 7);
        const Fixed2 refund = out.fixed(o, 8);
        if (refund > Fixed2())
            f.depositsRefunded = f.depositsRefunded + refund;
        else
            f.collectedAtCheckout = f.collectedAtCheckout - refund;
    }
    // Other kinds than the three (a stay saved without one) after them.
    std::sort(f.byKind.begin() + 3, f.byKind.end(), [](const KindLine &x, const KindLine &y) { return x.kind < y.kind; });

    // A settlement line copies the amount owed from the unit's latest line:
    // only the charge lines count as charged.
    const Columns ledger(Tables::ledger, {QStringLiteral("摘要"), QStringLiteral("欠款金额"), QStringLiteral("还款金额")});
    QSqlQuery l = store.exec(ledger.select() + QStringLiteral(" WHERE \"日期\" = ?"),
                             {stored(Tables::ledger, QStringLiteral("日期"), day)});
    while (l.next()) {
        if (ledger.text(l, 0) != u"客人结帐")
            f.creditCharged = f.creditCharged + ledger.fixed(l, 1);
        f.creditRepaid = f.creditRepaid + ledger.fixed(l, 2);
    }

    const Rooms rooms = roomsOf(store);
    const QSet<QString> held = roomsHeldPerDay(store, rooms.all, day, day).front();
    f.rooms = rooms.all.size();
    f.occupied = held.size();
    // Under repair now, and not held by a stay of the day.
    for (const QString &room : rooms.repair)
        if (!held.contains(room))
            ++f.repair;
    f.free = std::max<qint64>(0, f.rooms - f.occupied - f.repair);
    f.occupancy = percentOf(f.occupied, f.rooms);
    f.occupancyWithoutRepair = percentOf(f.occupied, f.rooms - f.repair);
    return f;
}

std::vector<DayPoint> trend(Store &store, const QDate &lastDay, int days)
{
    std::vector<DayPoint> points;
    if (days <= 0 || !lastDay.isValid())
        return points;
    const QDate first = lastDay.addDays(1 - days);
    const Rooms rooms = roomsOf(store);
    const std::vector<QSet<QString>> held = roomsHeldPerDay(store, rooms.all, first, lastDay);

    QHash<QDate, Fixed2> revenue;
    const QString left = QStringLiteral("退房日期");
    const Columns out(Tables::checkouts, {left, QStringLiteral("实际宿费"), QStringLiteral("折扣")});
    QSqlQuery q = store.exec(out.select() + QStringLiteral(" WHERE \"退房日期\" >= ? AND \"退房日期\" <= ?"),
                             {stored(Tables::checkouts, left, first), stored(Tables::checkouts, left, lastDay)});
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
