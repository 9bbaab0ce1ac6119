// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The guest register as the house keeps it, without a window: a check-in
// writing back what it learned, the searches, the refusals of a save, the
// 黑名单 mark, further guests in the daily report, the police's list of a
// small house worked out by hand, and the retention's 清除.
#include "house/checkin.h"
#include "house/dailyreport.h"
#include "house/guests.h"
#include "house/policelist.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/checkouts.h"
#include "store/tables/guests.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

// Exercises the guest register and what draws on it: check-ins, searches, saves, further guests,
// the daily report, the police list and the retention. init() gives each test a new store with
// three free rooms and neither stays nor guests. A test then fills it through the add helpers,
// which write rows directly and skip the rules, or through the House functions themselves, and
// reads the result back by either way. No clock is set in init(); the tests rely on the host's own
// day being 17 July 2003, which is the date a saved guest is seen on.
const QString kId = u"身份证"_qs;

// The least a check-in needs here, with all its dates on 17 July; callers change single fields
// afterwards. An empty number stands for a guest who showed no ID.
House::CheckInInput registration(const QString &voucher, const QString &room, const QString &name, const QString &number)
{
    House::CheckInInput in;
    // Voucher and proposal are the same, as when the clerk keeps the number offered.
    in.voucher = in.proposedVoucher = voucher;
    in.date = in.startDate = in.reminderDate = in.leaveDate = QDate(2003, 7, 17);
    in.time = in.startTime = u"10:15:00"_qs;
    in.name = name;
    in.idKind = kId;
    in.idNumber = number;
    in.room = room;
    in.kind = SettlementKind::discount;
    return in;
}

// Takes the number before the name, while addStay() and addGuest() take the name first. All are
// strings, so swapped arguments still compile.
House::GuestRecord guestOf(const QString &kind, const QString &number, const QString &name)
{
    House::GuestRecord g;
    g.idKind = kind;
    g.idNumber = number;
    g.name = name;
    return g;
}

} // namespace

// A run of one test, or of one row of its data, owns its own host; what has to exist for a test is
// built inside it.
class GuestRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Asks for the current store at each call and keeps no reference, so it goes with the host
    // that init() has just made.
    Store &store() { return Store::current(); }
    // Rooms begin free, because the first test checks guests into them.
    void addRoom(const QString &number)
    {
        host->insert(Rooms::table, Row().set(Rooms::number, number).set(Rooms::type, u"标准间"_qs).set(Rooms::status, RoomState::free));
    }
    // Writes the stay alone: the room's status does not change and the register gets no entry. The
    // start time is fixed at 12:00, which the police list shows again.
    void addStay(const QString &voucher, const QString &room, const QString &name, const QString &number, QDate start,
                 bool settled)
    {
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, voucher)
                                       .set(Stays::room, room)
                                       .set(Stays::name, name)
                                       .set(Stays::idKind, kId)
                                       .set(Stays::idNumber, number)
                                       .set(Stays::startDate, start)
                                       .set(Stays::startTime, u"12:00:00"_qs)
                                       .set(Stays::settled, settled));
    }
    // Adds the record of the departure but does not settle the stay. For a stay that has ended,
    // call addStay() with settled set and then this with the same voucher; the leave time is fixed
    // at 11:00.
    void addCheckout(const QString &voucher, const QString &room, const QString &number, QDate start, QDate left)
    {
        host->insert(Checkouts::table, Row()
                                           .set(Checkouts::voucher, voucher)
                                           .set(Checkouts::room, room)
                                           .set(Checkouts::idKind, kId)
                                           .set(Checkouts::idNumber, number)
                                           .set(Checkouts::startDate, start)
                                           .set(Checkouts::leaveDate, left)
                                           .set(Checkouts::leaveTime, u"11:00:00"_qs));
    }
    // Sets the date last seen freely, which saveGuest() does not allow, since it puts today there.
    // The retention test needs guests from years ago.
    void addGuest(const QString &name, const QString &number, QDate lastSeen, bool blacklisted = false,
                  const QString &reason = {})
    {
        host->insert(Guests::table, Row()
                                        .set(Guests::idKind, kId)
                                        .set(Guests::idNumber, number)
                                        .set(Guests::name, name)
                                        .set(Guests::lastSeen, lastSeen)
                                        .set(Guests::blacklisted, blacklisted)
                                        .set(Guests::blacklistReason, reason));
    }
    // Keeps the order of the result, so the comparisons check the order of the guests found as
    // well.
    QStringList names(const std::vector<House::GuestRecord> &found)
    {
        QStringList n;
        for (const House::GuestRecord &g : found)
            n << g.name;
        return n;
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        for (const QString &room : {u"101"_qs, u"102"_qs, u"103"_qs})
            addRoom(room);
    }
    void cleanup()
    {
        // The host is rebuilt for the next run, while RunState is one object for the whole program
        // and has to be put back to its startup values.
        host.reset();
        RunState::instance().resetToStartup();
    }

    void aCheckInWritesBackWhatItLearned()
    {
        // The register is empty at this point, so the row found afterwards was made by the
        // check-in.
        House::CheckInInput first = registration(u"2003-07-17ZSD0001"_qs, u"101"_qs, u"王芳"_qs, u"110101199003074514"_qs);
        first.address = u"北京市朝阳区"_qs;
        first.phone = u"13800000000"_qs;
        QVERIFY(House::checkIn(store(), first).isDone());
        std::optional<House::GuestRecord> g = House::guest(store(), kId, u"110101199003074514"_qs);
        // Checked before the value is used, since a guest not found gives an empty optional.
        QVERIFY(g);
        QCOMPARE(g->name, u"王芳"_qs);
        QCOMPARE(g->address, u"北京市朝阳区"_qs);
        QCOMPARE(g->lastSeen, QDate(2003, 7, 17));

        // She comes back: a new phone, the address left empty keeps the old one.
        House::CheckInInput again = registration(u"2003-07-20ZSD0002"_qs, u"102"_qs, u"王芳"_qs, u"110101199003074514"_qs);
        // The check-in's own date stays on the 17th. That the guest is last seen on the 20th below
        // shows that the start date counts.
        again.startDate = QDate(2003, 7, 20);
        again.phone = u"13900000000"_qs;
        again.employer = u"某公司"_qs;
        QVERIFY(House::checkIn(store(), again).isDone());
        // Same kind and number, so the existing row is changed and no second one is added.
        QCOMPARE(host->rows(Guests::table).size(), size_t(1));
        g = House::guest(store(), kId, u"110101199003074514"_qs);
        QCOMPARE(g->phone, u"13900000000"_qs);
        // The second check-in brought no address. An empty field must not wipe what is known,
        // while the new phone did replace the old one.
        QCOMPARE(g->address, u"北京市朝阳区"_qs);
        QCOMPARE(g->employer, u"某公司"_qs);
        QCOMPARE(g->lastSeen, QDate(2003, 7, 20));

        // No ID number: the register is left alone; a refused check-in writes nothing there either.
        QVERIFY(House::checkIn(store(), registration(u"2003-07-17ZSD0003"_qs, u"103"_qs, u"无证"_qs, {})).isDone());
        // Room 101 was taken by the first check-in. Had the refused one reached the register, the
        // number 1 would show as a second row.
        QVERIFY(!House::checkIn(store(), registration(u"2003-07-17ZSD0004"_qs, u"101"_qs, u"李四"_qs, u"1"_qs)).isDone());
        QCOMPARE(host->rows(Guests::table).size(), size_t(1));

        // The stays of the guest, latest first.
        const std::vector<House::GuestStay> stays = House::staysOf(store(), u"110101199003074514"_qs);
        // Both check-ins carried this number, so both stays are found by it.
        QCOMPARE(stays.size(), size_t(2));
        QCOMPARE(stays[0].voucher, u"2003-07-20ZSD0002"_qs);
        QCOMPARE(stays[0].room, u"102"_qs);
        // No check-out was made, so the stay still counts as open.
        QVERIFY(stays[0].open);
    }

    void theRegisterIsSearchedByNameBeginningIdPhoneAndRoom()
    {
        addGuest(u"张三"_qs, u"A1"_qs, QDate(2003, 1, 1));
        addGuest(u"张三丰"_qs, u"A2"_qs, QDate(2003, 1, 1));
        // Holds the searched character but not at the beginning, so the search by beginning must
        // pass this guest over.
        addGuest(u"李张"_qs, u"A3"_qs, QDate(2003, 1, 1));
        // All three get the same phone, so that search must return three guests, not the first
        // match.
        host->table(Guests::table).update(Condition::all(), Row().set(Guests::phone, u"555"_qs));
        // A settled stay: the search by room goes from the room's stays to their guest and finds
        // former guests too.
        addStay(u"2003-07-01ZSD0001"_qs, u"102"_qs, u"李张"_qs, u"A3"_qs, QDate(2003, 7, 1), true);
        using S = House::GuestSearch;
        QCOMPARE(names(House::findGuests(store(), S::NameBeginning, u"张"_qs)), (QStringList{u"张三"_qs, u"张三丰"_qs}));
        QCOMPARE(names(House::findGuests(store(), S::NameBeginning, u"张三丰"_qs)), QStringList{u"张三丰"_qs});
        QCOMPARE(names(House::findGuests(store(), S::IdNumber, u"A2"_qs)), QStringList{u"张三丰"_qs});
        // All three numbers begin with A, yet none is found: the ID number has to match as a
        // whole.
        QCOMPARE(names(House::findGuests(store(), S::IdNumber, u"A"_qs)), QStringList{});
        QCOMPARE(House::findGuests(store(), S::Phone, u"555"_qs).size(), size_t(3));
        QCOMPARE(names(House::findGuests(store(), S::Room, u"102"_qs)), QStringList{u"李张"_qs});
        // The room number must match as a whole too, so 10 does not find 102.
        QCOMPARE(names(House::findGuests(store(), S::Room, u"10"_qs)), QStringList{});
        // A text of blanks finds nobody. Taken as an empty beginning it would match all the names.
        QCOMPARE(names(House::findGuests(store(), S::NameBeginning, u"  "_qs)), QStringList{});
    }

    // Each row breaks one rule, so the text and the field expected belong to that rule alone.
    void aSaveOfTheRegisterIsRefusedWithItsField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("blacklisted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("no name") << u""_qs << kId << u"B1"_qs << false << u"姓名不能为空！"_qs << Guests::name;
        QTest::newRow("no kind") << u"甲"_qs << u""_qs << u"B1"_qs << false << u"证件名称不能为空！"_qs << Guests::idKind;
        QTest::newRow("no number") << u"甲"_qs << kId << u""_qs << false << u"证件号码不能为空！"_qs << Guests::idNumber;
        QTest::newRow("mark without reason") << u"甲"_qs << kId << u"B1"_qs << true << u"请填写列入黑名单的原因！"_qs
                                             << Guests::blacklistReason;
        // Name, kind and number are all filled in; the refusal comes from the guest the test has
        // stored under that number beforehand.
        QTest::newRow("another guest's key") << u"甲"_qs << kId << u"OLD"_qs << false
                                             << u"身份证OLD已经在客史档案中，请重新输入！"_qs << Guests::idNumber;
    }
    void aSaveOfTheRegisterIsRefusedWithItsField()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, number);
        QFETCH(bool, blacklisted);
        // Stored for all rows: it is the clash for the last one and makes the count at the end 1
        // for each.
        addGuest(u"老客"_qs, u"OLD"_qs, QDate(2003, 1, 1));
        House::GuestRecord g = guestOf(kind, number, name);
        g.blacklisted = blacklisted;
        // Without a former key the record is saved as a new guest, so a key already in the
        // register is a clash.
        const House::Outcome<House::Done> outcome = House::saveGuest(store(), g);
        QVERIFY(!outcome.isDone());
        // QTEST fetches the expected value from the named column itself, which is why text and
        // field are not fetched above.
        QTEST(outcome.refusal().text, "text");
        QTEST(outcome.refusal().field, "field");
        QCOMPARE(outcome.refusal().title, u"操作失败！"_qs);
        // Just the guest stored above: the refused record was not added.
        QCOMPARE(host->rows(Guests::table).size(), size_t(1));
    }

    void aGuestIsChangedUnderANewKeyAndMarked()
    {
        addGuest(u"老客"_qs, u"OLD"_qs, QDate(2003, 1, 1));
        // Start from the stored record, so that the fields not changed here are saved back as they
        // were.
        House::GuestRecord g = *House::guest(store(), kId, u"OLD"_qs);
        g.idNumber = u"NEW"_qs;
        g.blacklisted = true;
        g.blacklistReason = u"损坏物品"_qs;
        // The last two arguments are the key the guest had before. They lead the save to the old
        // row, which takes the new key; the count of 1 below shows that no second row was made.
        QVERIFY(House::saveGuest(store(), g, kId, u"OLD"_qs).isDone());
        QCOMPARE(host->rows(Guests::table).size(), size_t(1));
        QVERIFY(!House::guest(store(), kId, u"OLD"_qs));
        // The reason is looked up by the number alone, without the kind of ID.
        QCOMPARE(House::blacklistReason(store(), u"NEW"_qs), std::optional(u"损坏物品"_qs));
        // The mark moved with the guest, so the former number no longer gives a reason.
        QCOMPARE(House::blacklistReason(store(), u"OLD"_qs), std::nullopt);
        // A change counts as seen today.
        QCOMPARE(House::guest(store(), kId, u"NEW"_qs)->lastSeen, QDate(2003, 7, 17));
    }

    void theCheckDigitAndTheMask_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("masked");
        // The first 17 digits, each times its weight, add up to 167; divided by 11 that leaves 2,
        // which stands for X. The mask keeps four characters at either end and puts a star for
        // each of the ten between.
        QTest::newRow("valid, X") << u"11010519491231002X"_qs << true << u"1101**********002X"_qs;
        QTest::newRow("valid, lower x") << u"11010519491231002x"_qs << true << u"1101**********002x"_qs;
        // Here the weighted sum is 206, which leaves 8 and gives the digit 4.
        QTest::newRow("valid, digit") << u"110101199003074514"_qs << true << u"1101**********4514"_qs;
        // The same 17 digits as in the first row but ending in 0 instead of X. The mask does not
        // depend on whether the number is valid.
        QTest::newRow("wrong digit") << u"110105194912310020"_qs << false << u"1101**********0020"_qs;
        // The last character is the right one for the digits it was taken from, but one of them is
        // now a letter.
        QTest::newRow("a letter inside") << u"1101051949123A002X"_qs << false << u"1101**********002X"_qs;
        QTest::newRow("15 digits, not judged") << u"110105491231002"_qs << true << u"1101*******1002"_qs;
        // With eight characters, four at either end would show the whole number, so all of it is
        // starred. As with 15 digits, a number of this length is not judged and passes.
        QTest::newRow("short") << u"12345678"_qs << true << u"********"_qs;
    }
    void theCheckDigitAndTheMask()
    {
        QFETCH(QString, number);
        QTEST(GuestRules::hasValidCheckDigit(number), "valid");
        QTEST(GuestRules::masked(number), "masked");
    }

    void furtherGuestsJoinOpenStaysAndCountInTheHouse()
    {
        addStay(u"2003-07-16ZSD0001"_qs, u"101"_qs, u"甲"_qs, u"M1"_qs, QDate(2003, 7, 16), false);
        addStay(u"2003-07-10ZSD0002"_qs, u"102"_qs, u"乙"_qs, u"M2"_qs, QDate(2003, 7, 10), true);
        // One guest: the stay in 101. The one in 102 is settled and does not count.
        const int before = int(DailyReport::figures(store(), QDate(2003, 7, 17)).inHouse);
        QCOMPARE(before, 1);

        House::GuestRecord companion = guestOf(kId, u"C1"_qs, u"丙"_qs);
        companion.sex = u"女"_qs;
        QVERIFY(House::addCompanion(store(), u"2003-07-16ZSD0001"_qs, companion).isDone());
        // The same companion again, so the settled stay is the reason for the refusal.
        const House::Outcome<House::Done> settled = House::addCompanion(store(), u"2003-07-10ZSD0002"_qs, companion);
        QVERIFY(!settled.isDone());
        QCOMPARE(settled.refusal().text, u"凭证号码2003-07-10ZSD0002没有未结帐的住宿，不能添加同住人！"_qs);
        // An empty record for the open stay: here the stay is fine and the name is what is
        // missing.
        const House::Outcome<House::Done> unnamed = House::addCompanion(store(), u"2003-07-16ZSD0001"_qs, {});
        QCOMPARE(unnamed.refusal().field, Companions::name);

        // One of the three calls went through, and the refused ones left nothing behind.
        QCOMPARE(House::companionsOf(store(), u"2003-07-16ZSD0001"_qs).size(), size_t(1));
        QCOMPARE(House::guest(store(), kId, u"C1"_qs)->sex, u"女"_qs); // into the register too
        // The guest of the stay and the companion, who counts from the stay's dates, having none
        // of their own here.
        QCOMPARE(DailyReport::figures(store(), QDate(2003, 7, 17)).inHouse, 2);
        QCOMPARE(DailyReport::figures(store(), QDate(2003, 7, 15)).inHouse, 0); // the stay had not begun

        // The same record that was added names the companion to take off; the count then falls
        // back to the guest of the stay.
        QVERIFY(House::removeCompanion(store(), u"2003-07-16ZSD0001"_qs, companion).isDone());
        QCOMPARE(DailyReport::figures(store(), QDate(2003, 7, 17)).inHouse, 1);
    }

    void thePoliceListOfASmallHouse()
    {
        // 101: in the house since the 15th, with a further guest known to the register.
        // 102: arrived on the 17th and left the same day.
        // 103: left on the 17th after two nights: not in the house at the end of the day.
        // 104: arrives on the 18th.
        addRoom(u"104"_qs);
        addStay(u"V1"_qs, u"101"_qs, u"甲"_qs, u"P1"_qs, QDate(2003, 7, 15), false);
        // The departure on the same day takes two rows: the settled stay and the check-out with
        // the leave date.
        addStay(u"V2"_qs, u"102"_qs, u"乙"_qs, u"P2"_qs, QDate(2003, 7, 17), true);
        addCheckout(u"V2"_qs, u"102"_qs, u"P2"_qs, QDate(2003, 7, 17), QDate(2003, 7, 17));
        addStay(u"V3"_qs, u"103"_qs, u"丙"_qs, u"P3"_qs, QDate(2003, 7, 15), true);
        addCheckout(u"V3"_qs, u"103"_qs, u"P3"_qs, QDate(2003, 7, 15), QDate(2003, 7, 17));
        addStay(u"V4"_qs, u"104"_qs, u"丁"_qs, u"P4"_qs, QDate(2003, 7, 18), false);
        // The stay's own row holds no sex, ethnicity or birth date. They are saved in the register
        // under P1, from where the list has to fetch them.
        House::GuestRecord known = guestOf(kId, u"P1"_qs, u"甲"_qs);
        known.sex = u"男"_qs;
        known.ethnicity = u"汉"_qs;
        known.birthDate = QDate(1980, 2, 3);
        known.address = u"上海"_qs;
        QVERIFY(House::saveGuest(store(), known).isDone());
        // Written directly, with a name and a nationality but no ID, so the companion's line shows
        // little more than these.
        host->insert(Companions::table,
                     Row().set(Companions::voucher, u"V1"_qs).set(Companions::name, u"戊"_qs).set(Companions::nationality, u"法国"_qs));

        // One text per line with the cells parted by strokes, so an empty cell shows as two
        // strokes together and a shifted column is seen at once.
        const auto table = [&](const QDate &day) {
            QStringList lines;
            for (const PoliceList::Line &line : PoliceList::lines(store(), day))
                lines << PoliceList::cells(line).join(u'|');
            return lines;
        };
        // The companion follows the guest and takes the room and arrival from the stay. P2 came
        // and left on the 17th and is listed with the leave time; P3, who left that day after two
        // nights, is not, and P4 has not arrived. An empty last cell means still in the house.
        QCOMPARE(table(QDate(2003, 7, 17)),
                 (QStringList{u"甲|男|汉|1980-02-03|身份证|P1|上海||||101|2003-07-15 12:00:00|"_qs,
                              u"戊|||||||法国|||101|2003-07-15 12:00:00|"_qs,
                              u"乙||||身份证|P2|||||102|2003-07-17 12:00:00|2003-07-17 11:00:00"_qs}));
        // The 16th: 101 and 103 were in the house.
        QCOMPARE(table(QDate(2003, 7, 16)).size(), 3);
        // P3 was in the house on the 16th; the line already shows the departure of the 17th
        // because the check-out is stored. P2 came a day later and is missing.
        QVERIFY(table(QDate(2003, 7, 16)).last().startsWith(u"丙||||身份证|P3|||||103|2003-07-15 12:00:00|2003-07-17"_qs));
        // A caption for each cell: a column added to one and not to the other would shift the
        // headings.
        QCOMPARE(PoliceList::captions().size(), PoliceList::cells({}).size());
    }

    void theRetentionRemovesGuestsNotSeenAndTheirIdsInEndedStays()
    {
        // Kept for two years from 2003-07-17: seen after 2001-07-17 stays.
        addGuest(u"久未来"_qs, u"OLD1"_qs, QDate(2000, 5, 1));
        // As long ago as the first guest, but with an open stay in V2 below: someone still in the
        // house is kept whatever the date.
        addGuest(u"还在住"_qs, u"OLD2"_qs, QDate(2000, 5, 1));
        // Has no stay of their own and is kept as a companion in the open stay V3.
        addGuest(u"同住中"_qs, u"OLD3"_qs, QDate(2000, 5, 1));
        // Within the two years, so the date alone keeps this guest.
        addGuest(u"新近"_qs, u"NEW1"_qs, QDate(2002, 1, 1));
        // Ended, with its check-out below, so the ID number has to go from both rows.
        addStay(u"V1"_qs, u"101"_qs, u"久未来"_qs, u"OLD1"_qs, QDate(2000, 4, 28), true);
        addCheckout(u"V1"_qs, u"101"_qs, u"OLD1"_qs, QDate(2000, 4, 28), QDate(2000, 5, 1));
        addStay(u"V2"_qs, u"102"_qs, u"还在住"_qs, u"OLD2"_qs, QDate(2000, 4, 28), false);
        addStay(u"V3"_qs, u"103"_qs, u"新近"_qs, u"NEW1"_qs, QDate(2003, 7, 1), false);
        host->insert(Companions::table, Row()
                                            .set(Companions::voucher, u"V3"_qs)
                                            .set(Companions::name, u"同住中"_qs)
                                            .set(Companions::idKind, kId)
                                            .set(Companions::idNumber, u"OLD3"_qs));

        const QDate today(2003, 7, 17);
        QCOMPARE(GuestRetention::expiredCount(store(), today), 0); // kept for ever until set
        // purge returns how many guests it removed; with no years set it removes none.
        QCOMPARE(GuestRetention::purge(store(), today), 0);
        GuestRetention::setYears(store(), 2);
        QCOMPARE(GuestRetention::years(store()), 2);
        // Three guests were last seen in 2000, but two of them are tied to open stays, so one is
        // counted. purge must then remove the same number.
        QCOMPARE(GuestRetention::expiredCount(store(), today), 1);
        QCOMPARE(GuestRetention::purge(store(), today), 1);

        QVERIFY(!House::guest(store(), kId, u"OLD1"_qs));
        for (const QString &kept : {u"OLD2"_qs, u"OLD3"_qs, u"NEW1"_qs})
            QVERIFY2(House::guest(store(), kId, kept), qPrintable(kept));
        // The stay itself remains for the books; just the ID number in it is emptied, and the name
        // stays.
        QCOMPARE(host->table(Stays::table).findByKey(Stays::voucher, u"V1"_qs)->text(Stays::idNumber).trimmed(), QString());
        QCOMPARE(host->table(Stays::table).findByKey(Stays::voucher, u"V1"_qs)->text(Stays::name).trimmed(), u"久未来"_qs);
        QCOMPARE(host->table(Checkouts::table).findByKey(Checkouts::voucher, u"V1"_qs)->text(Checkouts::idNumber).trimmed(),
                 QString());
        // The stay is open and its guest kept, so its number must not be emptied.
        QCOMPARE(host->table(Stays::table).findByKey(Stays::voucher, u"V2"_qs)->text(Stays::idNumber).trimmed(), u"OLD2"_qs);
        // The two old guests who were kept do not count as expired either, so a second run would
        // find nothing to do.
        QCOMPARE(GuestRetention::expiredCount(store(), today), 0);
    }
};

QTEST_MAIN(GuestRulesTest)
#include "tst_guestrules.moc"
