// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The night audit as the house does it, without a window: each in-house
// stay's night posted at its price and discount, never twice (another desk,
// a crash, a restart), what it lists, and the late entries of a closed day.
#include "anotherdesk.h"
#include "house/journal.h"
#include "house/nightaudit.h"
#include "house/roomholds.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/journal.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
const QDate kDay(2003, 7, 17);
Fixed2 yuan(qint64 units) { return Fixed2::fromUnits(units); }
} // namespace

// Each test gets a fresh host from init() holding the same five stays, drives House::closeDay() or
// one of its helpers, and then reads the tables back through the host. Expected counts in the
// tests rest on these five: three stays have a night on kDay, one begins the day after and one is
// settled. A stay added to init() therefore changes the figures in nearly every test.
class NightAuditRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // The row goes straight into the table, past the check-in, so no journal line or room state
    // comes with it. The guest is named after the room, as 客人102 for room 102, which lets a
    // reservation be matched to a stay by name. No deposit is set.
    void addStay(const QString &voucher, const QString &room, const QString &kind, qint64 price, qint64 discount,
                 const QDate &start, const QDate &leave, const QDate &reminder, bool settled = false)
    {
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, voucher)
                                       .set(Stays::name, u"客人"_qs + room)
                                       .set(Stays::room, room)
                                       .set(Stays::kind, kind)
                                       .set(Stays::price, yuan(price))
                                       .set(Stays::discount, yuan(discount))
                                       .set(Stays::startDate, start)
                                       .set(Stays::leaveDate, leave)
                                       .set(Stays::reminderDate, reminder)
                                       .set(Stays::settled, settled));
    }
    // Each posted night becomes one string of key, discount and amount, the key being the voucher,
    // a bar and the day, as in "2003-07-16ZSD0001|20030717 80 160.00". Sorting makes the
    // comparison independent of the order in which the rows were posted.
    QStringList posted()
    {
        QStringList nights;
        for (const Row &night : host->rows(Nights::table))
            nights << u"%1 %2 %3"_qs.arg(night.text(Nights::key).trimmed(), night.fixed(Nights::discount).toShortString(),
                                         night.fixed(Nights::amount).toString());
        nights.sort();
        return nights;
    }
    // The column can be swapped so that reservations are listed by name and journal lines by their
    // own voucher column. The order of the rows is kept.
    static QStringList vouchers(const std::vector<Row> &rows, const QString &column = Stays::voucher)
    {
        QStringList found;
        for (const Row &row : rows)
            found << row.text(column).trimmed();
        return found;
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        options.now = QDateTime(kDay, QTime(23, 30));
        host = std::make_unique<TestHost>(options);
        host->loginAs(1, u"测试员"_qs);
        // A guest at 80 %, a guest of the house, one charged to a unit, one
        // arriving tomorrow, one checked out.
        addStay(u"2003-07-16ZSD0001"_qs, u"101"_qs, SettlementKind::discount, 200, 80, kDay.addDays(-1), kDay, kDay);
        // The stored discount is 100, yet a hospitality night is posted at discount 0 and amount
        // 0.00.
        addStay(u"2003-07-17ZSD0001"_qs, u"102"_qs, SettlementKind::hospitality, 150, 100, kDay, kDay.addDays(2),
                kDay.addDays(2));
        // The stored discount of 50 must not reach the night: a credit stay is posted at 100, the
        // full 180. It has no reminder date, so it stays out of the deposit list.
        addStay(u"2003-07-17ZSD0002"_qs, u"103"_qs, SettlementKind::credit, 180, 50, kDay, kDay.addDays(3), {});
        // Starting on the 18th, this stay has no night on kDay but supplies the fourth night when
        // the next day is looked at.
        addStay(u"2003-07-18ZSD0001"_qs, u"104"_qs, SettlementKind::discount, 180, 100, kDay.addDays(1), {}, {});
        // Its leave and reminder dates equal those of room 101, so only the settled flag keeps it
        // out of the nights, the overdue list and the deposit list.
        addStay(u"2003-07-15ZSD0001"_qs, u"105"_qs, SettlementKind::discount, 180, 100, kDay.addDays(-2), kDay, kDay, true);
    }
    void cleanup()
    {
        // The run state is one instance for the whole process, so it is put back by hand; dropping
        // the host alone would leave it to the next test.
        host.reset();
        RunState::instance().resetToStartup();
    }

    void theDayIsPostedAndClosed()
    {
        Store &store = Store::current();
        // Four reservations cover the cases: no stay under the name, a stay under the name in room
        // 102, an arrival on the next day, and one cancelled. Only the first counts as a guest who
        // did not come.
        host->insert(Reservations::table, Row().set(Reservations::name, u"未来客"_qs).set(Reservations::arrival, kDay));
        host->insert(Reservations::table, Row().set(Reservations::name, u"客人102"_qs).set(Reservations::arrival, kDay));
        host->insert(Reservations::table,
                     Row().set(Reservations::name, u"明天客"_qs).set(Reservations::arrival, kDay.addDays(1)));
        // Called off before the day: no guest who failed to come.
        const qint64 calledOff =
            host->insert(Reservations::table, Row().set(Reservations::name, u"取消客"_qs).set(Reservations::arrival, kDay));
        QVERIFY(House::markReservation(store, calledOff, ReservationState::cancelled).isDone());
        QCOMPARE(House::dayToAudit(store, kDay), std::optional<QDate>(kDay));
        int heard = 0;
        // The first date is the day to close, the second the day it is judged against. Progress
        // counts nights, the one of amount 0 included, so it ends at 3 of 3.
        const House::Outcome<House::AuditFindings> outcome = House::closeDay(store, kDay, kDay, [&](int done, int of) {
            QCOMPARE(of, 3);
            heard = done;
        });
        QVERIFY(outcome.isDone());
        QCOMPARE(heard, 3);
        const House::AuditFindings &found = outcome.done();
        QCOMPARE(posted(), (QStringList{u"2003-07-16ZSD0001|20030717 80 160.00"_qs, u"2003-07-17ZSD0001|20030717 0 0.00"_qs,
                                        u"2003-07-17ZSD0002|20030717 100 180.00"_qs}));
        // 200 at 80 % gives 160, the hospitality night 0 and the credit night 180: 340 in all.
        QCOMPARE(found.revenue(), yuan(340));
        // Room 101 is the only unsettled stay whose leave date and reminder date have been reached
        // on kDay; room 102 has until the 19th.
        QCOMPARE(vouchers(found.overdue), QStringList{u"2003-07-16ZSD0001"_qs});
        QCOMPARE(vouchers(found.depositsShort), QStringList{u"2003-07-16ZSD0001"_qs});
        QCOMPARE(vouchers(found.notArrived, Reservations::name), QStringList{u"未来客"_qs});
        // The guest who did not come is 未到 now; the others keep their states.
        QStringList states;
        for (const Row &reservation : host->rows(Reservations::table))
            states << reservation.text(Reservations::name).trimmed() + u' ' + House::reservationState(store, reservation);
        QCOMPARE(states, (QStringList{u"未来客 未到"_qs, u"客人102 有效"_qs, u"明天客 有效"_qs, u"取消客 取消"_qs}));
        // A night of 0 moves nothing: two rows in the journal, charges of no method.
        const std::vector<Row> journal = host->rows(JournalLines::table);
        QCOMPARE(journal.size(), size_t(2));
        QCOMPARE(journal[0].text(JournalLines::direction).trimmed(), Direction::charge);
        QCOMPARE(journal[0].text(JournalLines::method).trimmed(), QString());
        const std::vector<Row> days = host->rows(BusinessDays::table);
        QCOMPARE(days.size(), size_t(1));
        QCOMPARE(days[0].integer(BusinessDays::nights), 3);
        QCOMPARE(days[0].fixed(BusinessDays::revenue), yuan(340));
        // The last number agrees with the two journal lines, not with the three nights, because
        // the night of 0 wrote no line.
        QCOMPARE(days[0].integer(BusinessDays::lastNumber), 2);
        QVERIFY(House::isClosed(store, kDay));
        // Asked again for the same date there is nothing left to audit; the next day comes up only
        // when the date moves on.
        QCOMPARE(House::dayToAudit(store, kDay), std::nullopt);
        QCOMPARE(House::dayToAudit(store, kDay.addDays(1)), std::optional<QDate>(kDay.addDays(1)));
    }

    // The business day whose audit hour has passed: an hour in the small
    // hours belongs to the night before.
    void theDayDueByTheAuditHour_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("hour");
        QTest::addColumn<QDate>("due");
        const QDate d(2003, 7, 18);
        // The exact minute already counts as passed. At 03:00 on the 18th the audit of the 17th is
        // due.
        QTest::newRow("03:00, just past") << QDateTime(d, QTime(3, 0)) << QTime(3, 0) << d.addDays(-1);
        // One minute earlier the 17th is not yet due, so the answer is still the 16th.
        QTest::newRow("03:00, just before") << QDateTime(d, QTime(2, 59)) << QTime(3, 0) << d.addDays(-2);
        // The audit of the 18th comes at 03:00 on the 19th, so the evening of the 18th still gives
        // the 17th.
        QTest::newRow("03:00, in the evening") << QDateTime(d, QTime(22, 0)) << QTime(3, 0) << d.addDays(-1);
        QTest::newRow("23:30, past") << QDateTime(d, QTime(23, 45)) << QTime(23, 30) << d;
        // A late evening hour closes its own date: at 08:00 the 23:30 of the 18th is still ahead,
        // and the last one passed was on the 17th.
        QTest::newRow("23:30, the morning after") << QDateTime(d, QTime(8, 0)) << QTime(23, 30) << d.addDays(-1);
        // Noon falls on the side of the hours that close their own date, unlike 03:00.
        QTest::newRow("noon") << QDateTime(d, QTime(12, 0)) << QTime(12, 0) << d;
    }
    void theDayDueByTheAuditHour()
    {
        QFETCH(QDateTime, now);
        QFETCH(QTime, hour);
        QFETCH(QDate, due);
        QCOMPARE(House::dueByHour(now, hour), due);
    }

    // Two refusals with different texts: a day already closed, and a day later than the one it is
    // judged against. The final count of three nights shows that neither refused call posted
    // anything.
    void aClosedDayIsRefused()
    {
        Store &store = Store::current();
        QVERIFY(House::closeDay(store, kDay, kDay).isDone());
        const House::Outcome<House::AuditFindings> again = House::closeDay(store, kDay, kDay);
        QVERIFY(!again.isDone());
        QCOMPARE(again.refusal().text, u"营业日2003年7月17日已经夜审，不能重复夜审！"_qs);
        const House::Outcome<House::AuditFindings> early = House::closeDay(store, kDay.addDays(1), kDay);
        QCOMPARE(early.refusal().text, u"营业日2003年7月18日不是待夜审的营业日！"_qs);
        QCOMPARE(host->rows(Nights::table).size(), size_t(3));
    }

    // Another desk closes the day while this one starts its audit: this one
    // waits its turn, finds the day closed and posts nothing.
    void anotherDeskClosesTheDayMeanwhile()
    {
        {
            // The other desk writes one night and the closed day itself. The inner block ends its
            // life before the tables are counted below.
            AnotherDesk desk(
                *host,
                {u"INSERT INTO vestrolo_nights (\"房晚键\", \"营业日期\") VALUES ('2003-07-16ZSD0001|20030717', '2003-07-17')"_qs,
                 u"INSERT INTO vestrolo_days (\"营业日期\") VALUES ('2003-07-17')"_qs},
                300);
            const House::Outcome<House::AuditFindings> outcome = House::closeDay(Store::current(), kDay, kDay);
            QVERIFY(!outcome.isDone());
        }
        // One night is the other desk's own row; an audit that had gone ahead here would have
        // added more.
        QCOMPARE(host->rows(Nights::table).size(), size_t(1));
        QCOMPARE(host->rows(BusinessDays::table).size(), size_t(1));
    }

    // A crash mid-audit leaves the day open with nothing posted; the audit
    // after the restart posts each night once. A night that somehow stands
    // posted already is not posted again.
    void aCrashMidAuditPostsNothingTwice()
    {
        // With the day's row refused, closeDay() throws, and the nights and journal lines must be
        // gone with it. This holds only while all of them are written in one transaction.
        host->refuse(BusinessDays::table, u"INSERT"_qs, u"disk full"_qs);
        QVERIFY_THROWS_EXCEPTION(StoreError, House::closeDay(Store::current(), kDay, kDay));
        host->stopRefusing(BusinessDays::table);
        QVERIFY(host->rows(Nights::table).empty());
        QVERIFY(host->rows(JournalLines::table).empty());
        // The night of room 103 is put in by hand under the key that keyOf() builds, which is what
        // marks a night as posted. The audit then adds the other two, making three.
        host->insert(Nights::table,
                     Row().set(Nights::key, Nights::keyOf(u"2003-07-17ZSD0002"_qs, kDay)).set(Nights::night, kDay));
        host->reopen();
        QVERIFY(!House::isClosed(Store::current(), kDay));
        QVERIFY(House::closeDay(Store::current(), kDay, kDay).isDone());
        QCOMPARE(host->rows(Nights::table).size(), size_t(3));
        QCOMPARE(posted().filter(u"2003-07-17ZSD0002"_qs).size(), 1);
    }

    // A save dated on a closed day still goes in and is listed on the next audit.
    void aLateEntryIsListedOnTheNextAudit()
    {
        Store &store = Store::current();
        QVERIFY(House::closeDay(store, kDay, kDay).isDone());
        // The clock is still on kDay, twenty minutes after the audit, so the entry is dated on a
        // day already closed.
        host->setNow(QDateTime(kDay, QTime(23, 50)));
        // The transaction is opened inside the lambda, so each attempt begins its own, and without
        // the commit the entry would not stay.
        store.retrying([&] {
            Transaction transaction(store);
            House::Journal::record(store, {MovementKind::extra, u"2003-07-16ZSD0001"_qs, {}, yuan(100), Direction::in, {}});
            transaction.commit();
        });
        host->setNow(QDateTime(kDay.addDays(1), QTime(23, 30)));
        // The findings are read without closing the day. The four nights are rooms 101, 102 and
        // 103 plus room 104, which starts that day; room 101 is past its leave date but still
        // counts because it is not settled.
        const House::AuditFindings found = House::auditFindings(store, kDay.addDays(1));
        QCOMPARE(vouchers(found.lateEntries, JournalLines::voucher), QStringList{u"2003-07-16ZSD0001"_qs});
        QCOMPARE(found.nights.size(), size_t(4));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(NightAuditRulesTest)
#include "tst_nightauditrules.moc"
