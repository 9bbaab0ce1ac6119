// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reservation as the house takes it, without a window: what it refuses,
// the row it writes and the place it returns.
#include "house/reservation.h"
#include "store/sql/store.h"
#include "store/tables/reservations.h"
#include "store/tables/rooms.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

// Every field the tests compare is filled, so a test can blank one and know that nothing else is
// missing. The expected row in writesOneRowAndReturnsItsPlace() repeats these values and has to
// change with them.
House::ReservationInput reservation()
{
    House::ReservationInput in;
    in.name = u"王小明"_qs;
    in.idKind = u"军人证"_qs;
    in.idNumber = u"330102198001011234"_qs;
    in.phone = u"13800000000"_qs;
    in.address = u"杭州市西湖区"_qs;
    in.employer = u"杭州某某公司"_qs;
    in.roomType = u"标准间"_qs;
    in.price = Fixed2::fromUnits(150);
    in.arrival = QDate(2003, 7, 20);
    in.daysBooked = Fixed2::fromUnits(2);
    in.prepayment = Fixed2::fromUnits(300);
    in.remarks = u"要靠窗"_qs;
    in.date = QDate(2003, 7, 17);
    in.operatorName = u"张三"_qs;
    in.time = u"10:15:00"_qs;
    return in;
}

} // namespace

// Each test calls House::reserve() on a fresh host and then looks at the reservations table, which
// starts empty. Nobody is logged in: the operator's name, date and time come with the input.
class ReservationRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
    }
    void cleanup() { host.reset(); }

    // Each flag blanks one required field, so the rows cover either one missing and both missing.
    void refusals_data()
    {
        QTest::addColumn<bool>("noName");
        QTest::addColumn<bool>("noIdNumber");
        QTest::newRow("no name") << true << false;
        QTest::newRow("no ID number") << false << true;
        QTest::newRow("neither") << true << true;
    }
    // Both refusals are one notice that sends the clerk back to the name.
    void refusals()
    {
        QFETCH(bool, noName);
        QFETCH(bool, noIdNumber);
        House::ReservationInput in = reservation();
        if (noName)
            in.name.clear();
        if (noIdNumber)
            in.idNumber.clear();
        const House::Outcome<House::Reserved> outcome = House::reserve(Store::current(), in);
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().title, u"操作失败！"_qs);
        QCOMPARE(outcome.refusal().text, u"名称和证件号码不能为空"_qs);
        // The name is the field given even when only the ID number is missing.
        QCOMPARE(outcome.refusal().field, Reservations::name);
        QCOMPARE(host->table(Reservations::table).count(), qint64(0));
    }

    // One row a reservation, each at the place returned; the same guest may
    // reserve again. No room is held.
    void writesOneRowAndReturnsItsPlace()
    {
        // The room is there only to be checked at the end: its state must still be free after two
        // reservations.
        host->insert(Rooms::table, Row().set(Rooms::number, u"101"_qs).set(Rooms::status, RoomState::free));
        const House::Outcome<House::Reserved> first = House::reserve(Store::current(), reservation());
        QVERIFY(first.isDone());
        // Only the two required fields are set. This shows that everything else is optional, and
        // the repeated name and ID number show that a guest is not held to one reservation.
        House::ReservationInput bare;
        bare.name = u"王小明"_qs;
        bare.idNumber = u"330102198001011234"_qs;
        const House::Outcome<House::Reserved> second = House::reserve(Store::current(), bare);
        QVERIFY(second.isDone());
        QVERIFY(second.done().place != first.done().place);

        Table reservations = host->table(Reservations::table);
        // The place is the row's rowid. The result is dereferenced unchecked, so a place that
        // leads to no row is not reported as an ordinary failed comparison.
        const auto at = [&](qint64 place) { return *reservations.first(Condition::raw(u"rowid = ?"_qs, {place})); };
        // The values are compared as text in the table's column order, with amounts at two
        // decimals: a price of 150 reads 150.00.
        QCOMPARE(valuesOf(at(first.done().place), Reservations::table),
                 (QStringList{u"王小明"_qs, u"军人证"_qs, u"330102198001011234"_qs, u"13800000000"_qs, u"杭州市西湖区"_qs,
                              u"杭州某某公司"_qs, u"标准间"_qs, u"150.00"_qs, u"2003-07-20"_qs, u"2.00"_qs, u"300.00"_qs,
                              u"要靠窗"_qs, u"2003-07-17"_qs, u"张三"_qs, u"10:15:00"_qs}));
        const Row without = at(second.done().place);
        // Fields left out of the input read back as a null date, an empty text and an amount of
        // zero.
        QVERIFY(without.date(Reservations::arrival).isNull());
        QCOMPARE(without.text(Reservations::idKind), QString());
        QCOMPARE(without.fixed(Reservations::prepayment), Fixed2());
        QCOMPARE(host->table(Rooms::table).findByKey(Rooms::number, u"101"_qs)->text(Rooms::status).trimmed(), RoomState::free);
    }
};

QTEST_MAIN(ReservationRulesTest)
#include "tst_reservationrules.moc"
