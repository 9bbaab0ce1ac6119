// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The days of the booking chart, without a window: which ended stays and
// which holds reach into the days shown, at both ends of them, and the
// chart's one query reading only through indexes.
#include "house/roomchart.h"
#include "store/sql/store.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Handed to chartDays() as today, so the results do not depend on the clock. It lies inside the
// days shown.
const QDate kToday(2003, 7, 17);
// The chart shows 14 days from the 12th: the 12th up to the 25th.
const QDate kFirst(2003, 7, 12);
// The first day past the chart is 12 + 14 = the 26th, which the rows below use as their upper
// edge.
constexpr int kDays = 14;
QDate day(int d) { return QDate(2003, 7, d); }
} // namespace

// Each data row puts a single stay or hold into a house with one room and compares the complete
// list of bars, so an unexpected extra bar fails as well as a missing one.
class ChartDaysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // The voucher is made from the start date, as in 2003-07-08ZSD0001. The serial is fixed, so
    // two stays beginning on the same day would get the same voucher; the tests add one stay each.
    void addEndedStay(const QDate &from, const QDate &to)
    {
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, from.toString(u"yyyy-MM-dd"_qs) + u"ZSD0001"_qs)
                                       .set(Stays::name, u"周八"_qs)
                                       .set(Stays::room, u"102"_qs)
                                       .set(Stays::startDate, from)
                                       .set(Stays::leaveDate, to)
                                       .set(Stays::settled, true));
    }
    void addHold(const QDate &from, const QDate &to, const QString &state)
    {
        // The hold refers to its reservation by the number insert() returns, so the reservation
        // has to be written first. The days booked are the difference of the dates: from the 10th
        // to the 12th is 2.
        const qint64 reservation = host->insert(Reservations::table, Row()
                                                                         .set(Reservations::name, u"李四"_qs)
                                                                         .set(Reservations::roomType, u"标准间"_qs)
                                                                         .set(Reservations::arrival, from)
                                                                         .set(Reservations::daysBooked,
                                                                              Fixed2::fromUnits(from.daysTo(to))));
        host->insert(RoomHolds::table, Row()
                                           .set(RoomHolds::reservation, reservation)
                                           .set(RoomHolds::name, u"李四"_qs)
                                           .set(RoomHolds::room, u"102"_qs)
                                           .set(RoomHolds::arrival, from)
                                           .set(RoomHolds::departure, to)
                                           .set(RoomHolds::state, state));
    }
    QStringList bars()
    {
        QStringList list;
        // Writes each bar as one line of kind, room, name and days, so that a failure prints
        // readably. The bars belong to the temporary result, which lives until the loop ends
        // because the loop is bound to its member.
        for (const House::ChartBar &b : House::chartDays(Store::current(), kFirst, kDays, kToday).bars)
            list << u"%1 %2 %3 %4-%5"_qs.arg(int(b.kind)).arg(b.room, b.name, b.from.toString(Qt::ISODate),
                                                             b.to.toString(Qt::ISODate));
        return list;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>(TestHost::Options{.startShell = false});
        // The one room of the house, to which both helpers attach their records.
        host->insert(Rooms::table,
                     Row().set(Rooms::number, u"102"_qs).set(Rooms::type, u"标准间"_qs).set(Rooms::status, RoomState::free));
    }
    void cleanup() { host.reset(); }

    void endedStaysByTheirDays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("shown");
        // The day of leaving does not count as a day stayed. A stay is shown when it begins before
        // the 26th and ends after the 12th: from the 8th to the 12th it is out, to the 13th it is
        // in.
        QTest::newRow("left on the first day") << day(8) << day(12) << false;
        QTest::newRow("left on the day after") << day(8) << day(13) << true;
        // This row and the next reach far beyond one edge, so a query that looked only at stays
        // beginning or ending near the days shown would lose them.
        QTest::newRow("began 600 days before") << kFirst.addDays(-600) << day(15) << true;
        QTest::newRow("planned 300 days past the last") << day(20) << day(26).addDays(300) << true;
        QTest::newRow("began on the day after the last") << day(26) << day(28) << false;
        // The same days of July as in the second row, which must not match in another year.
        QTest::newRow("a year ago") << day(8).addYears(-1) << day(13).addYears(-1) << false;
    }
    void endedStaysByTheirDays()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, shown);
        addEndedStay(from, to);
        // The 1 is the kind of an ended stay. The bar keeps the stay's own dates and is not cut to
        // the days shown: a stay begun 600 days before still reports that date.
        const QString bar = u"1 102 周八 %1-%2"_qs.arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        QCOMPARE(bars(), shown ? QStringList{bar} : QStringList{});
    }

    void holdsByTheirDays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("shown");
        QTest::newRow("departs on the first day") << day(10) << day(12) << ReservationState::valid << false;
        QTest::newRow("departs the day after") << day(10) << day(13) << ReservationState::valid << true;
        // The 25th is the last day shown, so an arrival on it still gives a bar, while one on the
        // 26th does not.
        QTest::newRow("arrives on the last day") << day(25) << day(27) << ReservationState::valid << true;
        QTest::newRow("arrives on the day after the last") << day(26) << day(27) << ReservationState::valid << false;
        // The dates of this row and the next lie well inside the chart, so the state alone keeps
        // the holds out.
        QTest::newRow("cancelled") << day(14) << day(16) << ReservationState::cancelled << false;
        QTest::newRow("checked in") << day(14) << day(16) << ReservationState::checkedIn << false;
    }
    void holdsByTheirDays()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, state);
        QFETCH(bool, shown);
        addHold(from, to, state);
        // Holds have kind 2 and, like stays, keep their full dates.
        const QString bar = u"2 102 李四 %1-%2"_qs.arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        QCOMPARE(bars(), shown ? QStringList{bar} : QStringList{});
    }

    // A house of a million stays opens its chart as fast as an empty one
    // only when no branch of the query reads a whole table.
    void theQueryReadsThroughIndexes()
    {
        if (host->onServer())
            QSKIP("the server's plans follow its statistics of each house");
        const House::ChartQuery query = House::chartQuery(kFirst, kDays);
        // The query keeps its values when explained, so the plan is made for the same statement
        // and bindings chartQuery() gives.
        QSqlQuery plan = Store::current().exec(u"EXPLAIN QUERY PLAN "_qs + query.sql, query.values);
        QStringList steps;
        // SQLite returns four columns for each step of a plan, and the last, at index 3, is the
        // readable description.
        while (plan.next())
            steps << plan.value(3).toString();
        // The text must match SQLite's wording in full, so renaming the index, the alias s or a
        // column means changing it here. The index serves the query because the column compared
        // for equality comes before the one limited by a range.
        QVERIFY2(steps.filter(u"SEARCH s USING INDEX tabdjb_是否结帐_退宿日期 (是否结帐=? AND 退宿日期>? AND 退宿日期<?)"_qs).size() == 1,
                 qPrintable(steps.join(u'\n')));
        // Any step with SCAN in it fails, even one that walks a whole index and not the table.
        QVERIFY2(steps.filter(u"SCAN"_qs).isEmpty(), qPrintable(steps.join(u'\n')));
    }
};

QTEST_MAIN(ChartDaysTest)
#include "tst_chartdays.moc"
