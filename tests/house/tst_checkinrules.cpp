// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The check-in as the house does it, without a window: what it refuses and
// which field it names, what it writes when it registers, the voucher it
// proposes and the one it takes when the proposed one went to another desk.
#include "anotherdesk.h"
#include "house/checkin.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

// A complete registration that checkIn() accepts while room 101 is free. The tests spoil one thing
// in it at a time. Its sums agree: 2 days at 180 make a fee of 360, the discount of 100 leaves the
// same 360 receivable, and the deposit is 400.
House::CheckInInput registration()
{
    House::CheckInInput in;
    // An equal pair means that the clerk left the proposed number alone. Changing voucher without
    // proposedVoucher makes it a typed one, which is treated differently when it is already taken.
    in.voucher = in.proposedVoucher = u"2003-07-17ZSD0001"_qs;
    in.date = in.startDate = in.reminderDate = in.leaveDate = QDate(2003, 7, 17);
    in.time = in.startTime = in.reminderTime = in.leaveTime = u"10:15:00"_qs;
    in.operatorName = u"管理员"_qs;
    in.name = u"张三"_qs;
    in.idKind = u"身份证"_qs;
    in.room = u"101"_qs;
    in.roomType = u"标准间"_qs;
    in.price = Fixed2::fromUnits(180);
    in.daysBooked = Fixed2::fromUnits(2);
    in.fee = in.receivable = Fixed2::fromUnits(360);
    in.kind = SettlementKind::discount;
    in.discount = Fixed2::fromUnits(100);
    in.deposit = Fixed2::fromUnits(400);
    return in;
}

} // namespace

// The rules are called directly on the current store, and the tables are then read back through
// the host to see what was really written.
class CheckInRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Type and price are those of registration(), so a room added here differs from 101 in number
    // and status alone.
    void addRoom(const QString &number, const QString &status)
    {
        host->insert(Rooms::table, Row()
                                       .set(Rooms::number, number)
                                       .set(Rooms::type, u"标准间"_qs)
                                       .set(Rooms::price, Fixed2::fromUnits(180))
                                       .set(Rooms::status, status));
    }
    // Sets just the fields that matter to the rules. With settled false the stay still holds its
    // room, and with true it merely uses up a voucher number.
    void addStay(const QString &voucher, const QString &room, bool settled)
    {
        host->insert(Stays::table, Row().set(Stays::voucher, voucher).set(Stays::room, room).set(Stays::settled, settled));
    }
    // The room has to exist, since the row found is used directly. Trimming keeps blanks around
    // the stored status out of the comparison.
    QString status(const QString &room)
    {
        return host->table(Rooms::table).findByKey(Rooms::number, room)->text(Rooms::status).trimmed();
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        // The room registration() asks for.
        addRoom(u"101"_qs, RoomState::free);
    }
    void cleanup()
    {
        host.reset();
        // RunState is one object for the whole process and outlives the host. Without the reset, a
        // switch to four-digit years in one test would carry over into the next.
        RunState::instance().resetToStartup();
    }

    // Every refusal writes nothing and names the field the clerk goes back to.
    void refusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("no name") << u"name"_qs << u"名称和房间号不能为空"_qs << Stays::name;
        // A missing room shares its text with a missing name, and the clerk is sent to the name in
        // both cases.
        QTest::newRow("no room") << u"room"_qs << u"名称和房间号不能为空"_qs << Stays::name;
        QTest::newRow("no voucher") << u"voucher"_qs << u"凭证号码不能为空！"_qs << Stays::voucher;
        // The number tried is 2003-02-30ZSD0001: its shape is right, but there is no such day, so
        // the date is checked as a date and not just as digits.
        QTest::newRow("voucher of another form")
            << u"form"_qs << u"凭证号码格式错误，应为日期加ZSD和四位序号，例如2003-07-17ZSD0001！"_qs << Stays::voucher;
        QTest::newRow("no start date") << u"start"_qs << u"住宿日期不能为空！"_qs << Stays::startDate;
        // The voucher differs from the proposed one here, so it is refused and not replaced by the
        // next free number.
        QTest::newRow("typed voucher of another stay")
            << u"typed taken"_qs << u"凭证号码2003-07-16ZSD0007已经有住宿登记，请重新输入！"_qs << Stays::voucher;
        QTest::newRow("no such room") << u"unknown room"_qs << u"无此房间号，请重新输入！"_qs << Stays::room;
        QTest::newRow("room under repair") << u"repair"_qs << u"房间102不是空闲房间，不能登记入住！"_qs << Stays::room;
        // A room marked free that an open stay still holds is not free.
        QTest::newRow("free room with an open stay") << u"held"_qs << u"房间103不是空闲房间，不能登记入住！"_qs << Stays::room;
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(QString, field);
        // The rooms and the open stay are set up for every row, so that each refusal comes from
        // the one change made to the input.
        addRoom(u"102"_qs, RoomState::repair);
        addRoom(u"103"_qs, RoomState::free);
        addStay(u"2003-07-16ZSD0007"_qs, u"103"_qs, false);
        House::CheckInInput in = registration();
        // A change not matched by any branch would leave the registration valid. It would then go
        // through and fail the check on isDone(), so a misspelt row cannot pass unnoticed.
        if (change == u"name")
            in.name.clear();
        else if (change == u"room")
            in.room.clear();
        else if (change == u"voucher")
            in.voucher.clear();
        else if (change == u"form")
            in.voucher = u"2003-02-30ZSD0001"_qs;
        else if (change == u"start")
            in.startDate = QDate();
        else if (change == u"typed taken")
            in.voucher = u"2003-07-16ZSD0007"_qs;
        else if (change == u"unknown room")
            in.room = u"999"_qs;
        else if (change == u"repair")
            in.room = u"102"_qs;
        else if (change == u"held")
            in.room = u"103"_qs;

        const House::Outcome<House::CheckedIn> outcome = House::checkIn(Store::current(), in);
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().title, u"操作失败！"_qs);
        QCOMPARE(outcome.refusal().text, text);
        QCOMPARE(outcome.refusal().field, field);
        // The one stay counted is the open one added above; the refused registration has left none
        // behind.
        QCOMPARE(host->table(Stays::table).count(), qint64(1));
        QCOMPARE(status(u"101"_qs), RoomState::free);
    }

    void registersTheStayAndOccupiesTheRoom()
    {
        const House::CheckInInput in = registration();
        const House::Outcome<House::CheckedIn> outcome = House::checkIn(Store::current(), in);
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.done().voucher, in.voucher);
        QVERIFY(!outcome.done().proposedWasTaken);
        // Read back from the table, since the outcome carries the voucher but does not prove what
        // was stored.
        const Row stay = *host->table(Stays::table).findByKey(Stays::voucher, in.voucher);
        QCOMPARE(stay.text(Stays::name), in.name);
        QCOMPARE(stay.text(Stays::room), in.room);
        QCOMPARE(stay.fixed(Stays::deposit), in.deposit);
        QCOMPARE(stay.text(Stays::kind), in.kind);
        QCOMPARE(stay.date(Stays::startDate), in.startDate);
        QCOMPARE(stay.logical(Stays::settled), false);
        QCOMPARE(stay.text(Stays::operatorName), in.operatorName);
        QCOMPARE(status(in.room), RoomState::occupied);
        // The room is taken now: a second registration for it is refused.
        House::CheckInInput again = registration();
        // A fresh voucher leaves the occupied room as the only reason to refuse.
        again.voucher = again.proposedVoucher = u"2003-07-17ZSD0002"_qs;
        QCOMPARE(House::checkIn(Store::current(), again).refusal().field, Stays::room);
    }

    // Another desk took the proposed number meanwhile: the stay takes the
    // next free one. A typed number of another stay is refused instead.
    void aProposedVoucherTakenMeanwhileGivesWayToTheNext()
    {
        // The other desk's row has no room and is settled, so it takes the number 0001 but leaves
        // room 101 free. An empty result is required before going on, or the rest would test
        // nothing.
        QCOMPARE(
            AnotherDesk::save(*host, {u"INSERT INTO tabdjb (\"凭证号码\", \"是否结帐\") VALUES ('2003-07-17ZSD0001', TRUE)"_qs}),
            QString());
        const House::Outcome<House::CheckedIn> outcome = House::checkIn(Store::current(), registration());
        QVERIFY(outcome.isDone());
        // The stay is stored under 0002, and proposedWasTaken reports that this is not the number
        // the clerk saw.
        QCOMPARE(outcome.done().voucher, u"2003-07-17ZSD0002"_qs);
        QVERIFY(outcome.done().proposedWasTaken);
        QVERIFY(host->table(Stays::table).findByKey(Stays::voucher, u"2003-07-17ZSD0002"_qs));
    }

    void proposesTheNextVoucherAndSwitchesYearsOnTheFirst()
    {
        QVERIFY(!RunState::instance().fourDigitYears());
        // With no stay in the table the serial starts at 0001, and this first proposal is what
        // turns four-digit years on.
        House::Outcome<QString> first = House::proposeVoucher(Store::current(), QDate(2003, 7, 17));
        QCOMPARE(first.done(), u"2003-07-17ZSD0001"_qs);
        QVERIFY(RunState::instance().fourDigitYears());

        // Put back so that the proposal below can show that it leaves the setting alone when a
        // stay already exists.
        RunState::instance().resetToStartup();
        // The serial runs on from day to day and does not begin again each morning: after 0041 on
        // the 16th comes 0042 on the 17th.
        addStay(u"2003-07-16ZSD0041"_qs, u"101"_qs, true);
        QCOMPARE(House::proposeVoucher(Store::current(), QDate(2003, 7, 17)).done(), u"2003-07-17ZSD0042"_qs);
        QVERIFY(!RunState::instance().fourDigitYears()); // only the first registration ever switches

        // The highest serial four digits can hold. Although the next proposal is for a new day, it
        // is refused, because the date does not restart the count.
        addStay(u"2003-07-17ZSD9999"_qs, u"101"_qs, true);
        const House::Outcome<QString> usedUp = House::proposeVoucher(Store::current(), QDate(2003, 7, 18));
        QVERIFY(!usedUp.isDone());
        QCOMPARE(usedUp.refusal().text, u"凭证号码的序号已经用到9999，不能再登记新的住宿！"_qs);
    }
};

QTEST_MAIN(CheckInRulesTest)
#include "tst_checkinrules.moc"
