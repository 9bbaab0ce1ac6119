// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Inputs at the edges of the store's rules, found by fuzzing them: the
// reader of amounts and its grammar, arithmetic at the end of the range,
// bills and reminder dates that would leave what can be stored, numbered
// keys among keys of another form, and the voucher after a malformed one.
#include "house/numberedkey.h"
#include "house/stayrules.h"
#include "store/fixed2.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
Fixed2 f(const QString &text) { return *Fixed2::parse(text); }
const QString kMost = u"999999999999.99"_qs;
} // namespace

class EdgeInputsTest : public QObject {
    Q_OBJECT

private slots:
    // What the reader takes is exactly its grammar: a sign, ASCII digits, at
    // most one point and two decimals, at least one digit, within range.
    void theAmountReaderTakesItsGrammarOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read"); // empty: refused
        QTest::newRow("whole") << u"360"_qs << u"360.00"_qs;
        QTest::newRow("signs") << u"-12.34"_qs << u"-12.34"_qs;
        QTest::newRow("plus") << u"+7"_qs << u"7.00"_qs;
        QTest::newRow("blanks around") << u" 7 "_qs << u"7.00"_qs;
        QTest::newRow("point last") << u"5."_qs << u"5.00"_qs;
        QTest::newRow("point first") << u".5"_qs << u"0.50"_qs;
        QTest::newRow("empty is nothing") << u""_qs << u"0.00"_qs;
        QTest::newRow("the most") << kMost << kMost;
        QTest::newRow("the least") << u"-"_qs + kMost << u"-"_qs + kMost;
        QTest::newRow("a point alone") << u"."_qs << QString();
        QTest::newRow("a minus alone") << u"-"_qs << QString();
        QTest::newRow("a plus alone") << u"+"_qs << QString();
        QTest::newRow("a sign and a point") << u"-."_qs << QString();
        QTest::newRow("arabic-indic digits") << u"١٢"_qs << QString();
        QTest::newRow("full-width digits") << u"１２"_qs << QString();
        QTest::newRow("a comma") << u"1,5"_qs << QString();
        QTest::newRow("three decimals") << u"1.234"_qs << QString();
        QTest::newRow("two points") << u"1.2.3"_qs << QString();
        QTest::newRow("two signs") << u"--1"_qs << QString();
        QTest::newRow("past the most") << u"1000000000000"_qs << QString();
        QTest::newRow("sixteen digits") << u"1234567890123456"_qs << QString();
    }
    void theAmountReaderTakesItsGrammarOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        const std::optional<Fixed2> value = Fixed2::parse(text);
        QCOMPARE(value ? value->toString() : QString(), read);
    }

    // A result beyond the range is out of range and stays so; nothing wraps.
    void arithmeticNeverWraps_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result"); // "溢出": out of range
        QTest::newRow("a fee") << u"times"_qs << u"180"_qs << u"2.5"_qs << u"450.00"_qs;
        QTest::newRow("a discount") << u"percent"_qs << u"333.33"_qs << u"85"_qs << u"283.33"_qs;
        QTest::newRow("the most plus a cent") << u"plus"_qs << kMost << u"0.01"_qs << u"溢出"_qs;
        QTest::newRow("the least minus a cent") << u"minus"_qs << u"-"_qs + kMost << u"0.01"_qs << u"溢出"_qs;
        QTest::newRow("a product past 64 bits") << u"times"_qs << kMost << kMost << u"溢出"_qs;
        QTest::newRow("950 % of a huge total") << u"percent"_qs << u"-999999999999"_qs << u"950"_qs << u"溢出"_qs;
        QTest::newRow("within at 950 %") << u"percent"_qs << u"1000000"_qs << u"950"_qs << u"9500000.00"_qs;
    }
    void arithmeticNeverWraps()
    {
        QFETCH(QString, operation);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, result);
        const Fixed2 x = f(a), y = f(b);
        const Fixed2 r = operation == u"times"     ? x.times(y)
                         : operation == u"percent" ? x.percent(y)
                         : operation == u"plus"    ? x + y
                                                   : x - y;
        QCOMPARE(r.toString(), result);
        QCOMPARE(r.inRange(), result != u"溢出");
        // Once out of range, every further step stays out of range.
        if (!r.inRange())
            QVERIFY(!(r - f(kMost)).inRange() && !r.times(f(u"0"_qs)).inRange() && !(-r).inRange());
    }

    // A bill or a date that would leave what can be stored is told, never
    // stored wrapped or read back empty.
    void billsAndDatesOutOfRange_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("an ordinary stay") << u"180"_qs << QDate(2003, 7, 15) << u"100"_qs << true;
        QTest::newRow("a stay begun in the year 6200 at 950 %") << u"999999.99"_qs << QDate(6200, 1, 1) << u"950"_qs << false;
        QTest::newRow("the year 6200 at a small price") << u"100"_qs << QDate(6200, 1, 1) << u"950"_qs << true;
    }
    void billsAndDatesOutOfRange()
    {
        QFETCH(QString, price);
        QFETCH(QDate, start);
        QFETCH(QString, discount);
        QFETCH(bool, inRange);
        const StayRules::Bill bill =
            StayRules::settle(f(price), start, QDate(2003, 7, 17), StayRules::Surcharges{}, f(discount), f(u"0"_qs));
        QCOMPARE(bill.inRange(), inRange);
    }

    void reminderDatesOutOfRange_data()
    {
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QDate>("reminder"); // invalid: cannot be told
        QTest::addColumn<bool>("leavesRange");
        QTest::newRow("two days paid") << u"360"_qs << u"180"_qs << QDate(2003, 7, 16) << false;
        QTest::newRow("the year 163653") << u"590420"_qs << u"0.01"_qs << QDate() << true;
        QTest::newRow("the last storable day") << u"29206490"_qs << u"10"_qs << QDate(9999, 12, 31) << false;
        QTest::newRow("no price") << u"100"_qs << u"0"_qs << QDate() << false;
    }
    void reminderDatesOutOfRange()
    {
        QFETCH(QString, deposit);
        QFETCH(QString, price);
        QFETCH(QDate, reminder);
        QFETCH(bool, leavesRange);
        const QDate start(2003, 7, 15);
        QCOMPARE(StayRules::reminderFromDeposit(start, f(deposit), f(price)).value_or(QDate()), reminder);
        QCOMPARE(StayRules::depositLeavesRange(start, f(deposit), f(price)), leavesRange);
        // A day past the year 9999 is never stored.
        QVERIFY(!StayRules::reminderDate(QDate(9999, 12, 30), f(u"5"_qs)).isValid());
        QVERIFY_THROWS_EXCEPTION(StoreError, Store::toStored(ColumnDef{u"提醒日期"_qs, ColumnType::Date}, QDate(10000, 1, 1)));
        QVERIFY_THROWS_EXCEPTION(
            StoreError, Store::toStored(ColumnDef{u"价格"_qs, ColumnType::Amount}, QVariant::fromValue(Fixed2::outOfRange())));
    }

    // A proposal is always a key that no row holds, whatever form the keys
    // of the rows have.
    void aNumberedKeyNoRowHolds_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("own form") << QStringList{u"CZY00001"_qs, u"CZY00002"_qs} << u"CZY00003"_qs;
        QTest::newRow("a short key beside") << QStringList{u"CZY1"_qs, u"CZY00002"_qs} << u"CZY00003"_qs;
        QTest::newRow("only a short key") << QStringList{u"CZY2"_qs} << u"CZY00001"_qs;
        QTest::newRow("letters after the prefix") << QStringList{u"CZYX"_qs, u"CZY00007"_qs} << u"CZY00008"_qs;
        QTest::newRow("a longer key") << QStringList{u"CZY000019"_qs, u"CZY00001"_qs} << u"CZY00002"_qs;
        QTest::newRow("another prefix") << QStringList{u"ZZZ99999"_qs, u"CZY00004"_qs} << u"CZY00005"_qs;
        QTest::newRow("a blank after") << QStringList{u"CZY00005 "_qs} << u"CZY00006"_qs;
        QTest::newRow("lower case") << QStringList{u"czy00009"_qs} << u"CZY00001"_qs;
        // A key with blanks before it (an old or restored house) is the same
        // key: its number is counted on.
        QTest::newRow("a blank before, beside a short key") << QStringList{u" CZY00001"_qs, u"CZY1"_qs} << u"CZY00002"_qs;
        QTest::newRow("a blank before, highest") << QStringList{u" CZY00009"_qs, u"CZY00001"_qs} << u"CZY00010"_qs;
        QTest::newRow("blanks before, the higher one") << QStringList{u"  CZY00009"_qs, u" CZY00003"_qs} << u"CZY00010"_qs;
    }
    void aNumberedKeyNoRowHolds()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, proposed);
        TestHost host({.startShell = false});
        Table operators = host.table(Tables::purview);
        for (const QString &key : keys)
            operators.insert(Row().set(u"操作员编号"_qs, key));
        QCOMPARE(NumberedKey::propose(operators, u"操作员编号"_qs, u"CZY"_qs).value_or(QString()), proposed);
        QVERIFY(!operators.findByKey(u"操作员编号"_qs, proposed));
    }

    // The voucher after a greatest voucher of another form is of the form.
    void theVoucherAfterAMalformedOne_data()
    {
        QTest::addColumn<QStringList>("vouchers");
        QTest::addColumn<QString>("next");
        QTest::newRow("well formed") << QStringList{u"2003-07-16ZSD0041"_qs} << u"2003-07-17ZSD0042"_qs;
        QTest::newRow("letters sort above") << QStringList{u"2003-07-16ZSD0041"_qs, u"ZZZ"_qs} << u"2003-07-17ZSD0042"_qs;
        QTest::newRow("a negative sequence")
            << QStringList{u"2003-07-16ZSD0007"_qs, u"2003-07-17ZSD-005"_qs} << u"2003-07-17ZSD0008"_qs;
        QTest::newRow("a date that is none")
            << QStringList{u"2003-07-16ZSD0003"_qs, u"9999-99-99ZSD1234"_qs} << u"2003-07-17ZSD0004"_qs;
        QTest::newRow("only malformed ones") << QStringList{u"2003-07-17ZSD12"_qs} << u"2003-07-17ZSD0001"_qs;
    }
    void theVoucherAfterAMalformedOne()
    {
        QFETCH(QStringList, vouchers);
        QFETCH(QString, next);
        TestHost host({.startShell = false});
        Table stays = host.table(Tables::stays);
        for (const QString &voucher : vouchers)
            stays.insert(Row().set(u"凭证号码"_qs, voucher));
        const std::optional<QString> proposed = StayRules::nextVoucher(QDate(2003, 7, 17), StayRules::greatestVoucher(stays));
        QCOMPARE(proposed.value_or(QString()), next);
        QVERIFY(StayRules::isWellFormedVoucher(*proposed));
        QVERIFY(!stays.findByKey(u"凭证号码"_qs, *proposed));
        // Whatever text is taken for the greatest, the next is of the form.
        for (const QString &voucher : vouchers)
            QVERIFY(StayRules::isWellFormedVoucher(
                StayRules::nextVoucher(QDate(2003, 7, 17), voucher).value_or(u"2003-07-17ZSD0001"_qs)));
    }
};

QTEST_MAIN(EdgeInputsTest)
#include "tst_edgeinputs.moc"
