// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The extra deposit as the house takes it, without a window: what it
// refuses and which field it names, the deposit raised from the value
// stored at that moment, the reminder date it stores, and a deposit another
// desk takes while this one is saved.
#include "anotherdesk.h"
#include "house/deposit.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
const QString kWang = u"2003-07-17ZSD0001"_qs;  // room 103, 100 a day, 300 paid, reminder 19 July
const QString kCheap = u"2003-07-17ZSD0008"_qs; // room 108, 0.01 a day, nothing paid
const QString kGone = u"2003-07-10ZSD0006"_qs;  // checked out
const QString kFree = u"2003-07-17ZSD0007"_qs;  // room 107, price 0, 100 paid, reminder 17 July
} // namespace

class DepositRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    void addStay(const QString &voucher, const QString &room, const QString &kind, const char16_t *price, const char16_t *paid,
                 QDate reminder, bool settled = false)
    {
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, voucher)
                                       .set(Stays::name, u"王小明"_qs)
                                       .set(Stays::room, room)
                                       .set(Stays::price, f(price))
                                       .set(Stays::startDate, QDate(2003, 7, 17))
                                       .set(Stays::deposit, f(paid))
                                       .set(Stays::reminderDate, reminder)
                                       .set(Stays::settled, settled)
                                       .set(Stays::kind, kind));
    }
    Row stay(const QString &voucher) { return *host->table(Stays::table).findByKey(Stays::voucher, voucher); }
    // An extra deposit for the stay as it stands now, with the reminder date
    // the desk shows.
    House::DepositInput depositFor(const QString &voucher, const QString &extra, QDate shown)
    {
        House::DepositInput in;
        in.voucher = voucher;
        in.extra = *Fixed2::parse(extra);
        if (const std::optional<Row> row = host->table(Stays::table).findByKey(Stays::voucher, voucher)) {
            in.depositRead = row->fixed(Stays::deposit);
            in.reminderRead = row->date(Stays::reminderDate);
        }
        in.reminderDate = shown;
        return in;
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        addStay(kWang, u"103"_qs, SettlementKind::discount, u"100", u"300", QDate(2003, 7, 19));
        addStay(u"2003-07-17ZSD0003"_qs, u"102"_qs, SettlementKind::hospitality, u"100", u"0", QDate(2003, 7, 19));
        addStay(u"2003-07-17ZSD0004"_qs, u"104"_qs, SettlementKind::credit, u"100", u"0", QDate(2003, 7, 19));
        addStay(kGone, u"106"_qs, SettlementKind::discount, u"100", u"0", QDate(2003, 7, 12), true);
        addStay(u"2003-07-17ZSD0002"_qs, u"101"_qs, SettlementKind::discount, u"100", u"250", QDate(2003, 7, 18));
        addStay(kFree, u"107"_qs, SettlementKind::discount, u"0", u"100", QDate(2003, 7, 17));
        addStay(kCheap, u"108"_qs, SettlementKind::discount, u"0.01", u"0", QDate(2003, 7, 17));
    }
    void cleanup() { host.reset(); }

    void refusals_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("no stay") << QString() << u"100"_qs << u"凭证号码不能为空！"_qs << Stays::voucher;
        QTest::newRow("checked out") << kGone << u"100"_qs << u"住宿2003-07-10ZSD0006已经结帐，不能追加押金！"_qs
                                     << Stays::voucher;
        QTest::newRow("no such stay") << u"2003-07-17ZSD0099"_qs << u"100"_qs
                                      << u"住宿2003-07-17ZSD0099已经结帐，不能追加押金！"_qs << Stays::voucher;
        // 590420 at 0.01 a day pays until the year 163653.
        QTest::newRow("pays past the last date")
            << kCheap << u"590420"_qs << StayRules::outOfRangeMessage() << House::DepositField::extra;
    }
    void refusals()
    {
        QFETCH(QString, voucher);
        QFETCH(QString, extra);
        QFETCH(QString, text);
        QFETCH(QString, field);
        const std::vector<Row> before = host->rows(Stays::table);
        const House::Outcome<House::DepositAdded> outcome =
            House::addDeposit(Store::current(), depositFor(voucher, extra, QDate(2003, 7, 20)));
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().title, u"操作失败！"_qs);
        QCOMPARE(outcome.refusal().text, text);
        QCOMPARE(outcome.refusal().field, field);
        const std::vector<Row> after = host->rows(Stays::table);
        for (size_t i = 0; i < before.size(); ++i)
            QCOMPARE(valuesOf(after[i], Stays::table), valuesOf(before[i], Stays::table));
    }

    // Unchanged since it was read, the stay takes the date the desk shows
    // (the desk may leave the date as read); changed meanwhile, the date
    // follows the whole deposit now held.
    void theReminderStored_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("meanwhile"); // the deposit another desk stored meanwhile ("" for none)
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QDate>("reminder");
        QTest::newRow("as shown") << kWang << QString() << QDate(2003, 7, 21) << u"500.00"_qs << QDate(2003, 7, 21);
        QTest::newRow("as shown, not computed") << kWang << QString() << QDate(2003, 7, 19) << u"500.00"_qs << QDate(2003, 7, 19);
        QTest::newRow("deposit changed meanwhile")
            << kWang << u"400"_qs << QDate(2003, 7, 21) << u"600.00"_qs << QDate(2003, 7, 22);
        QTest::newRow("price 0, changed meanwhile: the date stored")
            << kFree << u"150"_qs << QDate(2003, 7, 30) << u"350.00"_qs << QDate(2003, 7, 17);
    }
    void theReminderStored()
    {
        QFETCH(QString, voucher);
        QFETCH(QString, meanwhile);
        QFETCH(QDate, shown);
        QFETCH(QString, deposit);
        QFETCH(QDate, reminder);
        const House::DepositInput in = depositFor(voucher, u"200"_qs, shown);
        if (!meanwhile.isEmpty())
            host->table(Stays::table).updateByKey(Stays::voucher, voucher, Row().set(Stays::deposit, *Fixed2::parse(meanwhile)));
        const QStringList before = valuesOf(stay(voucher), Stays::table);
        const House::Outcome<House::DepositAdded> outcome = House::addDeposit(Store::current(), in);
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.done().before, meanwhile.isEmpty() ? in.depositRead : *Fixed2::parse(meanwhile));
        QCOMPARE(outcome.done().deposit.toString(), deposit);
        QCOMPARE(outcome.done().reminderDate, reminder);
        QStringList after = before;
        after.replace(17, deposit);
        after.replace(18, reminder.toString(Qt::ISODate));
        QCOMPARE(valuesOf(stay(voucher), Stays::table), after);
    }

    // A reminder date another desk moved meanwhile is worked out anew too.
    void aReminderMovedMeanwhileIsWorkedOutAnew()
    {
        const House::DepositInput in = depositFor(kWang, u"200"_qs, QDate(2003, 7, 30));
        host->table(Stays::table).updateByKey(Stays::voucher, kWang, Row().set(Stays::reminderDate, QDate(2003, 7, 25)));
        const House::Outcome<House::DepositAdded> outcome = House::addDeposit(Store::current(), in);
        QCOMPARE(outcome.done().reminderDate, QDate(2003, 7, 21));
        QCOMPARE(stay(kWang).date(Stays::reminderDate), QDate(2003, 7, 21));
    }

    // Another desk takes a deposit for the same stay while this one is
    // saved: its transaction is open when this save begins. Both amounts
    // are kept and the date follows the whole 600.
    void aDepositTakenByAnotherDeskMeanwhileIsNeverLost()
    {
        const House::DepositInput in = depositFor(kWang, u"200"_qs, QDate(2003, 7, 21));
        // 100 more, as the server stores amounts and as SQLite does (in hundredths).
        const QString hundred = host->onServer() ? u"100"_qs : u"10000"_qs;
        AnotherDesk other(
            *host, {u"UPDATE tabdjb SET \"预付金额\" = \"预付金额\" + %1 WHERE \"凭证号码\" = '%2'"_qs.arg(hundred, kWang)}, 600);
        const House::Outcome<House::DepositAdded> outcome = House::addDeposit(Store::current(), in);
        QVERIFY2(other.finished(), qPrintable(other.error()));
        QVERIFY(outcome.isDone());
        QCOMPARE(outcome.done().before, f(u"400"));
        QCOMPARE(outcome.done().deposit, f(u"600"));
        QCOMPARE(stay(kWang).fixed(Stays::deposit), f(u"600"));
        QCOMPARE(stay(kWang).date(Stays::reminderDate), QDate(2003, 7, 22));
    }

    // What counts is the deposit stored when the save runs: with what another
    // desk took meanwhile, a deposit that would pay past the last date is refused.
    void theRangeCountsTheDepositStoredMeanwhile()
    {
        const House::DepositInput in = depositFor(kCheap, u"420"_qs, QDate(2003, 7, 17));
        QVERIFY(!StayRules::depositLeavesRange(QDate(2003, 7, 17), in.extra, f(u"0.01")));
        host->table(Stays::table).updateByKey(Stays::voucher, kCheap, Row().set(Stays::deposit, f(u"590000")));
        const House::Outcome<House::DepositAdded> outcome = House::addDeposit(Store::current(), in);
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().field, House::DepositField::extra);
        QCOMPARE(stay(kCheap).fixed(Stays::deposit), f(u"590000"));
    }

    void theStaysThatTakeADepositAreOpenAndPaidByTheGuest()
    {
        QCOMPARE(House::staysTakingDeposit(Store::current()), (QStringList{u"2003-07-17ZSD0002"_qs, kWang, kFree, kCheap}));
    }
};

QTEST_MAIN(DepositRulesTest)
#include "tst_depositrules.moc"
