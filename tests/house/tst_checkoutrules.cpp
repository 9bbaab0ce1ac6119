// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The check-out as the house does it, without a window: the bill of each
// kind, what it refuses and which field it names, the rows it writes in the
// check-outs, the rooms, the stays and the credit ledger, and what becomes
// of a stay another desk settled or moved meanwhile.
#include "anotherdesk.h"
#include "house/checkout.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/checkouts.h"
#include "store/tables/creditunits.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Checks House::checkOut against a store that init() fills anew with three occupied rooms, one
// open stay and one credit unit. The usual path: chosen() copies the stored stay into a
// CheckOutInput, the test alters some fields of that copy, checkOut runs on Store::current(), and
// the outcome is compared with the rows read back through the host. Because the copy is taken
// first, a test can change the store in between and so play another desk. The add helpers write
// straight to the tables, past the rules of the house.
Fixed2 f(QStringView text) { return *Fixed2::parse(text); }
const QDate kToday(2003, 7, 19);
// Handed to checkOutDraft as the leave time and expected back in this spelling in the record and
// the ledger line. init() sets the host's clock to the same time.
const QString kNow = u"11:30:00"_qs;
// The refusal texts and the check-out voucher further down spell this value out in full, so a
// change here has to be made there too.
const QString kStay = u"2003-07-17ZSD0001"_qs; // room 101 at 120, 折扣, deposit 300
// A unit goes by its full name in the input and in the ledger line, not by the number DW00001 that
// init() stores beside it.
const QString kUnit = u"杭州某某公司"_qs;
} // namespace

// QtTest runs init() and cleanup() around each test function and around each row of a _data
// function, so no row sees what another wrote. The host is owned here and lives for just one such
// run.
class CheckOutRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Rooms begin occupied, so that a check-out shows as a change to free and a refusal as no
    // change at all.
    void addRoom(const QString &number)
    {
        host->insert(Rooms::table, Row().set(Rooms::number, number).set(Rooms::status, RoomState::occupied));
    }
    // The stays differ in voucher, room and settled mark alone: all cost 120 a day, hold a deposit
    // of 300 and begin on 17 July, whatever date the voucher carries. The room's own row is not
    // touched, so add the room separately with addRoom().
    void addStay(const QString &voucher, const QString &room, bool settled = false)
    {
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, voucher)
                                       .set(Stays::name, u"王小明"_qs)
                                       .set(Stays::idKind, u"身份证"_qs)
                                       .set(Stays::idNumber, u"330102198001011234"_qs)
                                       .set(Stays::address, u"杭州市西湖区"_qs)
                                       .set(Stays::reason, u"出差"_qs)
                                       .set(Stays::room, room)
                                       .set(Stays::roomType, u"标准间"_qs)
                                       .set(Stays::phone, u"13800000000"_qs)
                                       .set(Stays::employer, u"某某公司"_qs)
                                       .set(Stays::price, f(u"120"))
                                       .set(Stays::startDate, QDate(2003, 7, 17))
                                       .set(Stays::startTime, u"23:50:00"_qs)
                                       .set(Stays::discount, f(u"100"))
                                       .set(Stays::deposit, f(u"300"))
                                       .set(Stays::remarks, u"靠窗"_qs)
                                       .set(Stays::settled, settled)
                                       .set(Stays::kind, SettlementKind::discount));
    }
    // The check-out of the stay as the desk starts it when the stay is chosen.
    House::CheckOutInput chosen(const QString &voucher = kStay)
    {
        // The draft is a copy of the stay as stored at this moment; what is written to the stay
        // afterwards does not reach it.
        std::optional<House::CheckOutInput> in = House::checkOutDraft(Store::current(), voucher, kToday, kNow);
        // QVERIFY returns without a value and so cannot stand in a function that returns one;
        // qFatal ends the whole test program instead.
        if (!in)
            qFatal("no such stay");
        // Expected back as the last column of the stored check-out.
        in->operatorName = u"李会计"_qs;
        return *in;
    }
    // Reads the store afresh at each call. The room must exist, since the row found is used
    // without asking; trimming lets a padded text compare equal to the RoomState values.
    QString status(const QString &room)
    {
        return host->table(Rooms::table).findByKey(Rooms::number, room)->text(Rooms::status).trimmed();
    }
    // The stay must exist, which is why refusals() does not call this after it has removed the
    // stay.
    bool settled(const QString &voucher)
    {
        return host->table(Stays::table).findByKey(Stays::voucher, voucher)->logical(Stays::settled);
    }
private slots:
    void init()
    {
        TestHost::Options options;
        // The tests call the House functions directly and need no shell.
        options.startShell = false;
        // Same day and time as kToday and kNow, so the host's clock agrees with the dates the
        // tests pass in.
        options.now = QDateTime(kToday, QTime(11, 30, 0));
        host = std::make_unique<TestHost>(options);
        // 101 belongs to the stay under test; 102 and 103 serve the tests that need further stays
        // or a room to move to.
        for (const QString &room : {u"101"_qs, u"102"_qs, u"103"_qs})
            addRoom(room);
        addStay(kStay, u"101"_qs);
        host->insert(CreditUnits::table, Row().set(CreditUnits::number, u"DW00001"_qs).set(CreditUnits::fullName, kUnit));
    }
    void cleanup()
    {
        host.reset();
        // RunState is one object for the whole program and outlives the host, so it is put back by
        // hand before the next run.
        RunState::instance().resetToStartup();
    }

    // Each kind's bill as returned and as stored; a stay charged to a unit
    // leaves the unit owing the receivable less the deposit.
    void bills_data()
    {
        // Amounts are given as text and turned into Fixed2 by f() in bills(); f() uses the parsed
        // value unasked, so what stands here must be a valid number.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QDate>("leave");
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("damages");
        // days, fee, total, receivable, refund, and what the unit is charged ("" for no ledger line)
        QTest::addColumn<QStringList>("bill");
        // From 23:50 on the 17th to 11:30 on the 19th is less than 36 hours, yet two days are
        // billed: the count goes by dates, not by hours.
        const QDate leave(2003, 7, 19);
        const QString paid = SettlementKind::discount, waived = SettlementKind::hospitality, charged = SettlementKind::credit;
        // 2 days at 120 make 240; 80 % of that is 192, and 300 less 192 leaves 108 to give back.
        QTest::newRow("paid at a discount") << paid << u"80"_qs << u"300"_qs << leave << u"0"_qs << u"0"_qs
                                            << QStringList{u"2.00"_qs,   u"240.00"_qs, u"240.00"_qs,
                                                           u"192.00"_qs, u"108.00"_qs, {}};
        // The discount applies to the surcharges too.
        QTest::newRow("paid with surcharges")
            << paid << u"50"_qs << u"300"_qs << leave << u"35"_qs << u"10.5"_qs
            << QStringList{u"2.00"_qs, u"240.00"_qs, u"285.50"_qs, u"142.75"_qs, u"157.25"_qs, {}};
        // 240 and 20 for the telephone make 260, nothing of it is due and the whole deposit goes
        // back. The row sets the discount to 0 as well as the kind, so it does not tell which of
        // the two brings the receivable to 0.
        QTest::newRow("waived") << waived << u"0"_qs << u"300"_qs << leave << u"20"_qs << u"0"_qs
                                << QStringList{u"2.00"_qs, u"240.00"_qs, u"260.00"_qs, u"0.00"_qs, u"300.00"_qs, {}};
        // The 17th to the 17th is no night at all but is billed as one day. With no deposit the
        // refund is 0 less 120: a negative refund is what is still to be paid.
        QTest::newRow("leaving on the day of arrival")
            << paid << u"100"_qs << u"0"_qs << QDate(2003, 7, 17) << u"0"_qs << u"0"_qs
            << QStringList{u"1.00"_qs, u"120.00"_qs, u"120.00"_qs, u"120.00"_qs, u"-120.00"_qs, {}};
        // 100 less 240 is a refund of -140, and the unit is charged the same amount with the sign
        // turned.
        QTest::newRow("charged, with a deposit")
            << charged << u"100"_qs << u"100"_qs << leave << u"0"_qs << u"0"_qs
            << QStringList{u"2.00"_qs, u"240.00"_qs, u"240.00"_qs, u"240.00"_qs, u"-140.00"_qs, u"140.00"_qs};
        // The surcharge goes to the unit as well: 240 and 15 make 255.
        QTest::newRow("charged, without a deposit")
            << charged << u"100"_qs << u"0"_qs << leave << u"15"_qs << u"0"_qs
            << QStringList{u"2.00"_qs, u"240.00"_qs, u"255.00"_qs, u"255.00"_qs, u"-255.00"_qs, u"255.00"_qs};
        // 300 less 240 leaves 60 over, so the unit's line is negative: it is credited with 60 and
        // not charged.
        QTest::newRow("charged, the deposit above the bill")
            << charged << u"100"_qs << u"300"_qs << leave << u"0"_qs << u"0"_qs
            << QStringList{u"2.00"_qs, u"240.00"_qs, u"240.00"_qs, u"240.00"_qs, u"60.00"_qs, u"-60.00"_qs};
    }
    void bills()
    {
        QFETCH(QString, kind);
        QFETCH(QString, discount);
        QFETCH(QString, deposit);
        QFETCH(QDate, leave);
        QFETCH(QString, telephone);
        QFETCH(QString, damages);
        QFETCH(QStringList, bill);
        House::CheckOutInput in = chosen();
        in.kind = kind;
        in.discount = f(discount);
        // Changed in the input alone; the stored stay keeps its 300. The rows with 0 and 100
        // therefore show that the bill goes by the input.
        in.deposit = f(deposit);
        in.leaveDate = leave;
        in.surcharges.telephone = f(telephone);
        in.surcharges.damages = f(damages);
        // A charge without a unit is refused, so the credit rows need one; the other kinds go
        // through without.
        if (kind == SettlementKind::credit)
            in.creditUnit = kUnit;
        // The order must be that of the first five entries of the bill column. The count of days
        // is made a Fixed2 so that it reads "2.00", as the stored column does, and one list serves
        // both comparisons.
        const auto shown = [](const StayRules::Bill &b) {
            return QStringList{Fixed2::fromUnits(b.days).toString(), b.lodgingFee.toString(), b.total.toString(),
                               b.receivable.toString(), b.refund.toString()};
        };
        const QStringList amounts = bill.mid(0, 5);
        // The bill worked out from the input alone must equal the one checkOut returns and the one
        // it stores.
        QCOMPARE(shown(House::checkOutBill(in)), amounts);

        const House::Outcome<House::CheckedOut> outcome = House::checkOut(Store::current(), in);
        // On failure QVERIFY leaves the test, so done() below is read from a finished check-out.
        QVERIFY(outcome.isDone());
        QCOMPARE(shown(outcome.done().bill), amounts);
        // init() stores no check-out, so the first row is the one just written.
        const Row record = host->rows(Checkouts::table).front();
        // The parentheses around the list keep QCOMPARE from taking the commas inside the braces
        // as separators of its own arguments.
        QCOMPARE((QStringList{record.fixed(Checkouts::days).toString(), record.fixed(Checkouts::fee).toString(),
                              record.fixed(Checkouts::total).toString(), record.fixed(Checkouts::receivable).toString(),
                              record.fixed(Checkouts::refund).toString()}),
                 amounts);
        QCOMPARE(record.fixed(Checkouts::discount), in.discount);
        QCOMPARE(record.fixed(Checkouts::deposit), in.deposit);
        const std::vector<Row> lines = host->rows(LedgerLines::table);
        // Without a charge there must be neither an amount in the outcome nor a line in the
        // ledger.
        if (bill[5].isEmpty()) {
            QVERIFY(!outcome.done().charged);
            QCOMPARE(lines.size(), size_t(0));
            return;
        }
        QCOMPARE(outcome.done().charged->toString(), bill[5]);
        QCOMPARE(lines.size(), size_t(1));
        // The lodging column takes the receivable, not the fee: 255 and not 240 in the row with
        // the telephone. What is owed is that amount less the deposit.
        QCOMPARE(lines.front().fixed(LedgerLines::lodging).toString(), bill[3]);
        QCOMPARE(lines.front().fixed(LedgerLines::owed).toString(), bill[5]);
        // This is the unit's first line, so its balance equals what the line itself adds.
        QCOMPARE(lines.front().fixed(LedgerLines::balance).toString(), bill[5]);
    }

    // Every refusal writes nothing and names the field the clerk goes back to.
    void refusals_data()
    {
        // A key that refusals() acts on; a row with a new key needs a branch there, or the
        // check-out would go through unchanged.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        const QString failed = u"操作失败！"_qs;
        // Three causes share this text: the stay is settled, is gone, or has a check-out stored
        // under its voucher.
        const QString again = u"住宿2003-07-17ZSD0001已经结帐，不能重复结帐！"_qs;
        QTest::newRow("no stay") << u"no stay"_qs << u"凭证号码不能为空"_qs << failed << House::checkOutStayField;
        QTest::newRow("no check-out voucher") << u"no voucher"_qs << u"凭证号码不能为空"_qs << failed << House::checkOutStayField;
        // This title ends in the half-width exclamation mark, the others in the full-width one.
        // The comparison is exact, so it is written out here and not taken from the constant.
        QTest::newRow("charged to no unit") << u"no unit"_qs << u"挂帐单位不能为空！"_qs << u"操作失败!"_qs << LedgerLines::unit;
        QTest::newRow("no leave date") << u"no leave"_qs << u"退房日期不能为空！"_qs << failed << Checkouts::leaveDate;
        QTest::newRow("leaving before the start")
            << u"early"_qs << u"退房日期不能早于住宿日期，请重新输入！"_qs << failed << Checkouts::leaveDate;
        QTest::newRow("a bill out of range") << u"range"_qs << StayRules::outOfRangeMessage() << failed << Checkouts::leaveDate;
        QTest::newRow("a settled stay") << u"settled"_qs << again << failed << House::checkOutStayField;
        QTest::newRow("a stay no longer there") << u"gone"_qs << again << failed << House::checkOutStayField;
        // The stay itself is still open in this case; the stored row with the same check-out
        // voucher is enough for the refusal.
        QTest::newRow("a check-out of that voucher stored") << u"recorded"_qs << again << failed << House::checkOutStayField;
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, field);
        // Taken before the store is changed below: with the stay already removed, chosen() would
        // end the program.
        House::CheckOutInput in = chosen();
        // The first six changes spoil the input, the last three the store behind an input that was
        // good when it was drawn up.
        if (change == u"no stay")
            in.stayVoucher.clear();
        else if (change == u"no voucher")
            in.voucher.clear();
        else if (change == u"no unit")
            in.kind = SettlementKind::credit;
        else if (change == u"no leave")
            in.leaveDate = QDate();
        else if (change == u"early")
            in.leaveDate = in.startDate.addDays(-1);
        else if (change == u"range") { // begun in the year 1 at the highest price and 950 %
            // Some 731,000 days at 999999.99 come to about 7.3 × 10^11, and 950 % of that to about
            // 6.9 × 10^12.
            in.startDate = QDate(1, 1, 1);
            in.price = f(u"999999.99");
            in.discount = f(u"950");
        } else if (change == u"settled")
            host->table(Stays::table).updateByKey(Stays::voucher, kStay, Row().set(Stays::settled, true));
        else if (change == u"gone")
            host->table(Stays::table).remove(Condition::all());
        else if (change == u"recorded")
            host->insert(Checkouts::table, Row().set(Checkouts::voucher, in.voucher));

        const House::Outcome<House::CheckedOut> outcome = House::checkOut(Store::current(), in);
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, text);
        QCOMPARE(outcome.refusal().title, title);
        QCOMPARE(outcome.refusal().field, field);
        // In the "recorded" case the test stored one row itself, so one is what must remain; in
        // the others there must be none.
        QCOMPARE(host->table(Checkouts::table).count(), qint64(change == u"recorded" ? 1 : 0));
        QCOMPARE(host->table(LedgerLines::table).count(), qint64(0));
        QCOMPARE(status(u"101"_qs), RoomState::occupied);
        // A removed stay has no mark to read. Otherwise the mark is set just where the test set
        // it, so the refused check-out did not touch it.
        if (change != u"gone")
            QCOMPARE(settled(kStay), change == u"settled");
    }

    // What the desk starts from, and the four rows one check-out on credit
    // writes: the record, the room freed, the stay settled, the ledger line.
    void aCheckOutOnCreditWritesItsFourRows()
    {
        addStay(u"2003-07-18ZSD0002"_qs, u"102"_qs);
        // Added as already settled, so the list of stays to check out must leave it out.
        addStay(u"2003-07-01ZSD0003"_qs, u"103"_qs, true);
        QCOMPARE(House::checkOutStays(Store::current()), (QStringList{kStay, u"2003-07-18ZSD0002"_qs}));
        QCOMPARE(House::checkOutCreditUnits(Store::current()), QStringList{kUnit});
        // A voucher no stay carries gives an empty result, not an empty draft.
        QVERIFY(!House::checkOutDraft(Store::current(), u"2003-07-18ZSD0009"_qs, kToday, kNow));

        House::CheckOutInput in = chosen();
        // The check-out's voucher is the stay's with a T in front. This tie lets a stored
        // check-out be found again for the same stay.
        QCOMPARE(in.voucher, u"T2003-07-17ZSD0001"_qs);
        QCOMPARE(in.room, u"101"_qs);
        QCOMPARE(in.deposit, f(u"300"));
        QCOMPARE(in.kind, SettlementKind::discount);
        QCOMPARE(in.leaveDate, kToday);
        QCOMPARE(in.leaveTime, kNow);
        // The stay was stored with the discount kind; the desk may choose another one at
        // check-out.
        in.kind = SettlementKind::credit;
        in.creditUnit = kUnit;
        in.remarks = u"已开发票"_qs;
        // 240 and 10.50 make 250.50, which the deposit of 300 covers with 49.50 to spare.
        in.surcharges.parking = f(u"10.5");
        const House::Outcome<House::CheckedOut> outcome = House::checkOut(Store::current(), in);
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.done().voucher, in.voucher);

        const std::vector<Row> records = host->rows(Checkouts::table);
        QCOMPARE(records.size(), size_t(1));
        // The values stand in the order of the table's columns, so a column added or moved shifts
        // this list. 250.50 appears twice, as the total and as the receivable, because at 100 %
        // the two are equal.
        QCOMPARE(valuesOf(records.front(), Checkouts::table), (QStringList{u"T2003-07-17ZSD0001"_qs,
                                                                           u"王小明"_qs,
                                                                           u"身份证"_qs,
                                                                           u"330102198001011234"_qs,
                                                                           u"杭州市西湖区"_qs,
                                                                           u"某某公司"_qs,
                                                                           u"出差"_qs,
                                                                           u"101"_qs,
                                                                           u"标准间"_qs,
                                                                           u"120.00"_qs,
                                                                           u"2003-07-17"_qs,
                                                                           u"23:50:00"_qs,
                                                                           u"2.00"_qs,
                                                                           u"240.00"_qs,
                                                                           u"挂帐"_qs,
                                                                           u"100.00"_qs,
                                                                           u"250.50"_qs,
                                                                           u"0.00"_qs,
                                                                           u"0.00"_qs,
                                                                           u"0.00"_qs,
                                                                           u"10.50"_qs,
                                                                           u"0.00"_qs,
                                                                           u"250.50"_qs,
                                                                           u"300.00"_qs,
                                                                           u"49.50"_qs,
                                                                           u"2003-07-19"_qs,
                                                                           u"11:30:00"_qs,
                                                                           u"已开发票"_qs,
                                                                           u"13800000000"_qs,
                                                                           u"李会计"_qs}));
        const std::vector<Row> lines = host->rows(LedgerLines::table);
        QCOMPARE(lines.size(), size_t(1));
        // The deposit exceeds the bill, so the line reads -49.50 as owed and as balance. The line
        // names the stay's own voucher, without the T, and its note carries the start date and the
        // days billed.
        QCOMPARE(valuesOf(lines.front(), LedgerLines::table),
                 (QStringList{u"2003-07-19"_qs, kUnit, u"住宿时间:03.07.17 住宿天数:2.00"_qs, u"250.50"_qs, u"-49.50"_qs,
                              u"0.00"_qs, u"-49.50"_qs, u"王小明"_qs, u"身份证"_qs, u"330102198001011234"_qs, kStay,
                              u"11:30:00"_qs, u"标准间"_qs, u"120.00"_qs, u"false"_qs}));
        QCOMPARE(status(u"101"_qs), RoomState::free);
        // The other open stay and its room must stay as they were: the writes reach just the rows
        // of this voucher and room.
        QCOMPARE(status(u"102"_qs), RoomState::occupied);
        QVERIFY(settled(kStay));
        QVERIFY(!settled(u"2003-07-18ZSD0002"_qs));
        QCOMPARE(House::checkOutStays(Store::current()), QStringList{u"2003-07-18ZSD0002"_qs});
        // Settled now: the same check-out again is refused.
        QCOMPARE(House::checkOut(Store::current(), in).refusal().field, House::checkOutStayField);
    }

    // Another desk settles the stay while this one checks it out: its
    // transaction is open when this save starts. This desk writes nothing.
    void aStaySettledByAnotherDeskMeanwhileIsRefused()
    {
        // Drawn up while the stay is still open, so the desk knows nothing of the other's change.
        const House::CheckOutInput in = chosen();
        // The other desk settles the stay and frees the room but stores no check-out, so the count
        // of 0 below speaks for this desk alone.
        AnotherDesk other(*host,
                          {u"UPDATE tabdjb SET \"是否结帐\" = TRUE WHERE \"凭证号码\" = '%1'"_qs.arg(kStay),
                           u"UPDATE tabkfinfo SET \"房态\" = '空闲' WHERE \"房间号\" = '101'"_qs},
                          600);
        const House::Outcome<House::CheckedOut> outcome = House::checkOut(Store::current(), in);
        // Asked first: had the other desk failed, the refusal checked below would prove nothing
        // about two desks at once.
        QVERIFY2(other.finished(), qPrintable(other.error()));
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, u"住宿2003-07-17ZSD0001已经结帐，不能重复结帐！"_qs);
        QCOMPARE(host->table(Checkouts::table).count(), qint64(0));
        QVERIFY(settled(kStay));
    }

    // Moved to 103 by another desk after it was chosen, while a new guest
    // took 101: the check-out frees 103, the room the stay holds now, and
    // leaves 101 to its new guest. The record keeps the room the desk showed.
    void aStayMovedMeanwhileFreesTheRoomItHoldsNow()
    {
        // The input holds room 101 from here on; the move below changes the store alone.
        const House::CheckOutInput in = chosen();
        // This save is over before checkOut starts, unlike in the test above. The room rows are
        // not touched: 101 and 103 both still stand as occupied from init().
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabdjb SET \"房间号\" = '103' WHERE \"凭证号码\" = '%1'"_qs.arg(kStay),
                                           u"INSERT INTO tabdjb (\"凭证号码\", \"房间号\", \"是否结帐\") "
                                           u"VALUES ('2003-07-19ZSD0002', '101', FALSE)"_qs}),
                 QString());
        QVERIFY(House::checkOut(Store::current(), in).isDone());
        // Occupied since init() and not changed by the other desk, so it can be free now just
        // because this check-out freed it.
        QCOMPARE(status(u"103"_qs), RoomState::free);
        QCOMPARE(status(u"101"_qs), RoomState::occupied);
        QCOMPARE(host->rows(Checkouts::table).front().text(Checkouts::room), u"101"_qs);
    }
};

// Supplies main(). The moc file is included below because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(CheckOutRulesTest)
#include "tst_checkoutrules.moc"
