// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reservations that hold a room, without a window: the overlap refusals with
// who has the room, two desks placing one room at once, the states of a
// reservation, what a check-in does to the holds of its room, the drag of a
// stay's end, and the chart's figures of a small house worked out by hand.
#include "anotherdesk.h"
#include "house/checkin.h"
#include "house/roomchart.h"
#include "house/roomholds.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// The tests hand this day over explicitly, as the date of a check-in and as today for chartDays,
// instead of reading it from the machine's clock.
const QDate kToday(2003, 7, 17);
// The tests write dates as bare days of July 2003, which is why holds() can print only the day of
// the month and still be unambiguous.
QDate day(int d) { return QDate(2003, 7, d); }
} // namespace

// The tests act through the House functions on Store::current() and then read the tables back
// through the host, so a refusal is checked by its text and by what was left unwritten.
class RoomHoldRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Keys of the three reservation rows, set again by init(). They are what holdRoom, releaseRoom
    // and markReservation take to name a reservation, and one test binds wang directly as a rowid.
    qint64 zhang = 0, li = 0, wang = 0;

    // Returns the key of the inserted row. This writes the reservation alone: no row appears in
    // the holds table until a test places or marks it. The planned departure is not stored as a
    // date but follows from arrival plus days, so 25 and 1 give the 26th.
    qint64 addReservation(const QString &name, const QString &id, const QDate &arrival, int days)
    {
        return host->insert(Reservations::table, Row()
                                                     .set(Reservations::name, name)
                                                     .set(Reservations::idKind, u"身份证"_qs)
                                                     .set(Reservations::idNumber, id)
                                                     .set(Reservations::roomType, u"标准间"_qs)
                                                     .set(Reservations::price, Fixed2::fromUnits(150))
                                                     .set(Reservations::arrival, arrival)
                                                     .set(Reservations::daysBooked, Fixed2::fromUnits(days))
                                                     .set(Reservations::prepayment, Fixed2::fromUnits(150 * days)));
    }
    // Each hold as "reservation's name room arrival-day departure-day state".
    QStringList holds()
    {
        // A hold without a room leaves two spaces after the name, as in "张三  18-20 有效", and a null
        // date prints as day 0, because QDate::day() returns 0 for an invalid date. The expected
        // lists below rely on both.
        QStringList list;
        // Sorting by name makes the result independent of the order of writing. The expected lists
        // have 张三, 李四, 王五, which is the order of their code points.
        for (const Row &h : host->table(RoomHolds::table).select(Condition::all(), Order::by(RoomHolds::name)))
            list << u"%1 %2 %3-%4 %5"_qs.arg(h.text(RoomHolds::name).trimmed(), h.text(RoomHolds::room).trimmed())
                        .arg(h.date(RoomHolds::arrival).day())
                        .arg(h.date(RoomHolds::departure).day())
                        .arg(h.text(RoomHolds::state).trimmed());
        return list;
    }

private slots:
    // Qt Test runs this before every test function and again before every data row, so no test
    // sees the holds of another.
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        // The elements of the braced list must all have one type, hence the spelled-out tuples of
        // QString literals. The price is the same for all three rooms; only type and status
        // differ.
        for (const auto &[number, type, status] : {std::tuple{u"101"_qs, u"标准间"_qs, RoomState::occupied},
                                                   std::tuple{u"102"_qs, u"标准间"_qs, RoomState::free},
                                                   std::tuple{u"201"_qs, u"单人间"_qs, RoomState::free}})
            host->insert(Rooms::table, Row()
                                           .set(Rooms::number, number)
                                           .set(Rooms::type, type)
                                           .set(Rooms::price, Fixed2::fromUnits(150))
                                           .set(Rooms::status, status));
        // 赵六 is in 101 from the 16th, planned to leave on the 19th.
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, u"2003-07-16ZSD0001"_qs)
                                       .set(Stays::name, u"赵六"_qs)
                                       .set(Stays::room, u"101"_qs)
                                       .set(Stays::price, Fixed2::fromUnits(150))
                                       .set(Stays::deposit, Fixed2::fromUnits(500))
                                       .set(Stays::startDate, day(16))
                                       .set(Stays::leaveDate, day(19))
                                       .set(Stays::settled, false));
        // By their own days the three follow one another without overlapping: 18 to 20, 20 to 23,
        // 25 to 26. An overlap arises only where a test places a hold on other days or sets a stay
        // against it.
        zhang = addReservation(u"张三"_qs, u"110101"_qs, day(18), 2);
        li = addReservation(u"李四"_qs, u"110102"_qs, day(20), 3);
        wang = addReservation(u"王五"_qs, u"110103"_qs, day(25), 1);
    }
    // Qt Test calls this after a failed test too, so the old host is gone before init() builds the
    // next one.
    void cleanup() { host.reset(); }

    void refusesAnOverlapNamingWhoHasTheRoom_data()
    {
        // The columns from and to are days of July 2003, turned into dates by day() in the test
        // itself.
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        // 赵六 has 101 from the 16th to the 19th, so a hold from the 18th to the 20th collides on
        // the night of the 18th. The text gives the voucher, the guest and the last day.
        QTest::newRow("the open stay's days") << u"101"_qs << 18 << 20
                                              << u"房间101已由住宿2003-07-16ZSD0001（赵六）占用至2003-07-19，请重新排房！"_qs;
        // Lies wholly inside 李四's 20 to 23.
        QTest::newRow("a held day") << u"102"_qs << 21 << 22
                                    << u"房间102在2003-07-20至2003-07-23已由李四的预定占用，请重新排房！"_qs;
        // The reverse case: neither the 19th nor the 24th falls within 20 to 23, so a check that
        // looked only at the ends of the new hold would miss this overlap.
        QTest::newRow("covering the hold") << u"102"_qs << 19 << 24
                                           << u"房间102在2003-07-20至2003-07-23已由李四的预定占用，请重新排房！"_qs;
        QTest::newRow("no such room") << u"999"_qs << 18 << 19 << u"无此房间号，请重新输入！"_qs;
        // Arrival and departure on the same day leave no night to hold, and this is refused
        // although 102 is free on the 18th.
        QTest::newRow("no days") << u"102"_qs << 18 << 18 << u"离开日期必须晚于到达日期！"_qs;
    }
    void refusesAnOverlapNamingWhoHasTheRoom()
    {
        QFETCH(QString, room);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        // The hold that the 102 rows run into. It is placed before the snapshot is taken, so the
        // final comparison shows that the refused call neither added a row nor altered this one.
        QVERIFY(House::holdRoom(Store::current(), {li, u"102"_qs, day(20), day(23)}).isDone());
        const QStringList before = holds();
        const House::Outcome<House::Done> outcome = House::holdRoom(Store::current(), {zhang, room, day(from), day(to)});
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, text);
        QCOMPARE(outcome.refusal().title, u"操作失败！"_qs);
        QCOMPARE(holds(), before);
    }

    void barsThatOnlyMeetDoNotOverlap()
    {
        // 赵六 leaves 101 on the 19th: a guest may arrive that day.
        QVERIFY(House::holdRoom(Store::current(), {zhang, u"101"_qs, day(19), day(20)}).isDone());
        // Begins on the very day the hold of 张三 ends, so the departure day is free between two
        // holds just as it is after a stay.
        QVERIFY(House::holdRoom(Store::current(), {li, u"101"_qs, day(20), day(23)}).isDone());
        // Moving a hold over its own days is no overlap with itself.
        QVERIFY(House::holdRoom(Store::current(), {li, u"101"_qs, day(21), day(24)}).isDone());
        // One row for 李四, with the later days: placing a reservation again rewrites its hold
        // instead of adding a second one.
        QCOMPARE(holds(), (QStringList{u"张三 101 19-20 有效"_qs, u"李四 101 21-24 有效"_qs}));
    }

    void anOpenStayPastItsPlannedDayKeepsTheRoomUntilTomorrow()
    {
        // holdRoom is given no current day, so the test moves the host's clock. On the 21st, 赵六 is
        // two days past the planned 19th and still not settled.
        host->setNow(QDateTime(day(21), QTime(9, 0)));
        const House::Outcome<House::Done> outcome = House::holdRoom(Store::current(), {zhang, u"101"_qs, day(21), day(22)});
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, u"房间101已由住宿2003-07-16ZSD0001（赵六）占用至2003-07-22，请重新排房！"_qs);
        // The stay counts as ending on the 22nd, the day after today, and a hold may begin on that
        // day.
        QVERIFY(House::holdRoom(Store::current(), {zhang, u"101"_qs, day(22), day(23)}).isDone());
    }

    void twoDesksPlacingOneRoomAtOnce()
    {
        // The other desk's hold of 102 is written while this desk saves its own.
        AnotherDesk other(*host,
                          {u"INSERT INTO vestrolo_roomholds (\"预定序号\", \"姓名\", \"房间号\", \"到达日期\", \"离开日期\", "
                           "\"状态\", \"说明\") VALUES (%1, '李四', '102', '2003-07-18', '2003-07-21', '有效', '')"_qs.arg(li)},
                          600);
        // The wanted days, 18 to 20, lie within the other desk's 18 to 21. A refusal naming 李四 is
        // possible only if this save takes account of the row the other desk wrote.
        const House::Outcome<House::Done> outcome = House::holdRoom(Store::current(), {zhang, u"102"_qs, day(18), day(20)});
        // Checked before the outcome, so that a failure of the other desk's own write is reported
        // with its error and not mistaken for a wrong answer from holdRoom.
        QVERIFY2(other.finished(), qPrintable(other.error()));
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, u"房间102在2003-07-18至2003-07-21已由李四的预定占用，请重新排房！"_qs);
        // No row for 张三 at all: the refused hold was this reservation's first, and nothing of it
        // was kept.
        QCOMPARE(holds(), (QStringList{u"李四 102 18-21 有效"_qs}));
    }

    void theStatesOfAReservation()
    {
        Store &store = Store::current();
        QVERIFY(House::holdRoom(store, {zhang, u"102"_qs, day(18), day(20)}).isDone());
        QVERIFY(House::releaseRoom(store, zhang).isDone());
        // Releasing empties the room but keeps the row, its days and its state, so the reservation
        // is still 有效 and can be placed again, as the next step does.
        QCOMPARE(holds(), (QStringList{u"张三  18-20 有效"_qs}));
        QVERIFY(House::holdRoom(store, {zhang, u"102"_qs, day(18), day(20)}).isDone());
        QVERIFY(House::markReservation(store, zhang, ReservationState::noShow).isDone());
        QCOMPARE(holds(), (QStringList{u"张三  18-20 未到"_qs}));
        // A reservation no longer 有效 takes no room, and frees the one it had.
        const House::Outcome<House::Done> refused = House::holdRoom(store, {zhang, u"102"_qs, day(18), day(20)});
        QCOMPARE(refused.refusal().text, u"该预定的状态是未到，不能排房！"_qs);
        // These days cover the 18 to 20 that 张三 had in 102, so the hold succeeds only because
        // marking the no-show gave up the room. They also differ from the reservation's own
        // arrival on the 20th: a hold carries its own days.
        QVERIFY(House::holdRoom(store, {li, u"102"_qs, day(18), day(23)}).isDone());
        QVERIFY(House::markReservation(store, li, ReservationState::cancelled).isDone());
        QVERIFY(House::markReservation(store, wang, ReservationState::noShow).isDone());
        // 王五 had never been placed, so marking that reservation wrote a hold row with neither room
        // nor dates, printed as 0-0.
        QCOMPARE(holds(), (QStringList{u"张三  18-20 未到"_qs, u"李四  18-23 取消"_qs, u"王五  0-0 未到"_qs}));
        // The reservation still exists here, so the refusal concerns the unknown state alone. The
        // row is removed only afterwards, to get the other refusal.
        QCOMPARE(House::markReservation(store, wang, u"作废"_qs).refusal().text, u"预定状态作废无效！"_qs);
        host->table(Reservations::table).remove(Condition::raw(u"rowid = ?"_qs, {wang}));
        QCOMPARE(House::markReservation(store, wang, ReservationState::valid).refusal().text, u"该预定已经不存在，请重新选择！"_qs);
    }

    void aCheckInTakesTheHeldRoom()
    {
        Store &store = Store::current();
        // Two holds of 102 that do not touch each other. The check-in below runs from the 17th to
        // the 21st and overlaps both: the first entirely, the second on the night of the 20th.
        QVERIFY(House::holdRoom(store, {zhang, u"102"_qs, day(17), day(19)}).isDone());
        QVERIFY(House::holdRoom(store, {li, u"102"_qs, day(20), day(23)}).isDone());
        QVERIFY(House::holdRoom(store, {wang, u"201"_qs, day(17), day(18)}).isDone());
        House::CheckInInput in;
        in.voucher = in.proposedVoucher = u"2003-07-17ZSD0002"_qs;
        in.date = in.startDate = in.reminderDate = kToday;
        in.room = u"102"_qs;
        in.name = u"孙七"_qs;
        // Neither this number nor the name belongs to one of the three reservations, so the
        // check-in is that of a guest who has none.
        in.idNumber = u"999"_qs;
        in.leaveDate = day(21);
        // Not refused: 张三 and 李四 go back to the list, told why.
        QVERIFY(House::checkIn(store, in).isDone());
        // The displaced holds lose only their room; days and the state 有效 stay. The hold of 201 is
        // untouched, since the check-in was into another room.
        QCOMPARE(holds(), (QStringList{u"张三  17-19 有效"_qs, u"李四  20-23 有效"_qs, u"王五 201 17-18 有效"_qs}));
        const std::vector<House::WaitingReservation> waiting = House::chartDays(store, kToday, 14, kToday).waiting;
        // Without the count, an empty list would pass the loop below unnoticed. 王五 is not among
        // the waiting because that hold still has its room.
        QCOMPARE(waiting.size(), size_t(2));
        for (const House::WaitingReservation &w : waiting)
            QCOMPARE(w.note, u"房间102已由住宿2003-07-17ZSD0002（孙七）入住，请重新排房"_qs);
        // The guest's own reservation is 已入住 by the check-in.
        in.voucher = in.proposedVoucher = u"2003-07-17ZSD0003"_qs;
        // The input is reused, so dates not set again, such as the start on the 17th, carry over.
        // Room, name and ID number now all agree with the reservation of 王五 and its hold.
        in.room = u"201"_qs;
        in.name = u"王五"_qs;
        in.idNumber = u"110103"_qs;
        in.leaveDate = day(18);
        QVERIFY(House::checkIn(store, in).isDone());
        // 王五 sorts last by name. The hold keeps its room and days and changes only its state.
        QCOMPARE(holds().last(), u"王五 201 17-18 已入住"_qs);
    }

    void draggingAStaysEndMovesItsPlannedDeparture()
    {
        Store &store = Store::current();
        // Sets the limit for the drag: the stay may grow from the 19th up to the 21st, where this
        // hold begins, and no further.
        QVERIFY(House::holdRoom(store, {zhang, u"101"_qs, day(21), day(23)}).isDone());
        QVERIFY(House::extendStay(store, u"2003-07-16ZSD0001"_qs, day(21)).isDone());
        const Row stay = *host->table(Stays::table).findByKey(Stays::voucher, u"2003-07-16ZSD0001"_qs);
        QCOMPARE(stay.date(Stays::leaveDate), day(21));
        // The reminder follows the departure, one day before it: leaving on the 21st gives the
        // 20th. The deposit is left as it was.
        QCOMPARE(stay.date(Stays::reminderDate), day(20));
        QCOMPARE(stay.fixed(Stays::deposit), Fixed2::fromUnits(500));
        // One day more would take the night of the 21st, which 张三 holds.
        QCOMPARE(House::extendStay(store, u"2003-07-16ZSD0001"_qs, day(22)).refusal().text,
                 u"房间101在2003-07-21至2003-07-23已由张三的预定占用，不能延住！"_qs);
        // The stay began on the 16th, so ending it that day would leave no night.
        QCOMPARE(House::extendStay(store, u"2003-07-16ZSD0001"_qs, day(16)).refusal().text, u"离开日期必须晚于住宿日期！"_qs);
    }

    void theChartsFiguresOfASmallHouse()
    {
        Store &store = Store::current();
        // An ended stay in 102 from the 10th to the 14th, one long ago.
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, u"2003-07-10ZSD0003"_qs)
                                       .set(Stays::name, u"周八"_qs)
                                       .set(Stays::room, u"102"_qs)
                                       .set(Stays::startDate, day(10))
                                       .set(Stays::leaveDate, day(14))
                                       .set(Stays::settled, true));
        // Ended before the chart's first day, so it must not appear among the bars, though it is
        // in the same room as 周八's stay.
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, u"2003-05-01ZSD0002"_qs)
                                       .set(Stays::name, u"吴九"_qs)
                                       .set(Stays::room, u"102"_qs)
                                       .set(Stays::startDate, QDate(2003, 5, 1))
                                       .set(Stays::leaveDate, QDate(2003, 5, 3))
                                       .set(Stays::settled, true));
        QVERIFY(House::holdRoom(store, {li, u"102"_qs, day(20), day(23)}).isDone());
        // From the 12th, 14 days: 赵六 (open, 16–19; 500 less the one day
        // stayed at 150 = 350), 周八 (ended, 10–14, shown from the 12th), 李四 held; 张三
        // and 王五 wait (arrivals on the 18th and the 25th).
        const House::ChartDays chart = House::chartDays(store, day(12), 14, kToday);
        // The number in front is the bar's kind: 0 for the open stay, 1 for the ended one, 2 for
        // the hold. A bar keeps its true start, so 周八 reads 10 although the chart begins on the
        // 12th.
        QStringList bars;
        for (const House::ChartBar &b : chart.bars)
            bars << u"%1 %2 %3 %4-%5 %6"_qs.arg(int(b.kind)).arg(b.room, b.name).arg(b.from.day()).arg(b.to.day()).arg(b.balance.toString());
        // Sorted here so that the comparison does not depend on the order in which the chart
        // returns its bars; the waiting list is treated the same way.
        bars.sort();
        QCOMPARE(bars, (QStringList{u"0 101 赵六 16-19 350.00"_qs, u"1 102 周八 10-14 0.00"_qs, u"2 102 李四 20-23 0.00"_qs}));
        QStringList waiting;
        for (const House::WaitingReservation &w : chart.waiting)
            waiting << u"%1 %2-%3"_qs.arg(w.name).arg(w.arrival.day()).arg(w.departure.day());
        waiting.sort();
        // Unplaced reservations get their departure from arrival plus days booked: 18 and 2 give
        // 20, 25 and 1 give 26. The 25th is the last of the fourteen days counted from the 12th.
        QCOMPARE(waiting, (QStringList{u"张三 18-20"_qs, u"王五 25-26"_qs}));
        // The rooms by type, then number.
        QStringList rooms;
        for (const House::ChartRoom &r : House::chartRooms(store))
            rooms << r.type + r.number;
        // The type decides first, so 201 comes before 101: 单 has a lower code point than 标.
        QCOMPARE(rooms, (QStringList{u"单人间201"_qs, u"标准间101"_qs, u"标准间102"_qs}));
    }
};

// Supplies main(), which runs the private slots as tests. The include after it is needed because a
// class with Q_OBJECT defined in a .cpp file has its generated code compiled in the same file.
QTEST_MAIN(RoomHoldRulesTest)
#include "tst_roomholdrules.moc"
