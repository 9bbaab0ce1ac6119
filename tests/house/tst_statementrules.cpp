// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ledger reads a unit's statement and a check-out's bill are made of:
// the lines of a span of days with open ends, what was charged and repaid
// in it and the closing balance of its latest line, the span of what a unit
// owes now, and the charge line of a stay.
#include "house/ledger.h"
#include "store/sql/store.h"
#include "store/tables/creditunits.h"
#include "store/tables/ledgerlines.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
const QString kUnit = u"杭州某某公司"_qs;
QDate july(int day) { return QDate(2003, 7, day); }
} // namespace

class StatementRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    void line(const QString &unit, const QDate &day, const QString &time, const QString &summary, qint64 owed, qint64 repaid,
              qint64 balance, const QString &voucher, bool cleared = false)
    {
        host->insert(LedgerLines::table, Row()
                                             .set(LedgerLines::date, day)
                                             .set(LedgerLines::time, time)
                                             .set(LedgerLines::unit, unit)
                                             .set(LedgerLines::summary, summary)
                                             .set(LedgerLines::owed, Fixed2::fromUnits(owed))
                                             .set(LedgerLines::repaid, Fixed2::fromUnits(repaid))
                                             .set(LedgerLines::balance, Fixed2::fromUnits(balance))
                                             .set(LedgerLines::voucher, voucher)
                                             .set(LedgerLines::cleared, cleared));
    }
    static QStringList vouchersAndBalances(const std::vector<Row> &lines)
    {
        QStringList listed;
        for (const Row &row : lines)
            listed << row.text(LedgerLines::voucher).trimmed() + u' ' + row.fixed(LedgerLines::balance).toString();
        return listed;
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        host->insert(CreditUnits::table, Row().set(CreditUnits::number, u"DW00001"_qs).set(CreditUnits::fullName, kUnit));
        // Stored out of date order; two lines of the same moment on the 12th.
        line(kUnit, july(1), u"10:00:00"_qs, u"住宿时间:03.06.29 住宿天数:2.00"_qs, 300, 0, 300, u"A"_qs, true);
        line(kUnit, july(12), u"11:30:00"_qs, u"住宿时间:03.07.10 住宿天数:2.00"_qs, 150, 0, 150, u"C"_qs);
        line(kUnit, july(12), u"11:30:00"_qs, u"住宿时间:03.07.11 住宿天数:1.00"_qs, 90, 0, 240, u"D"_qs);
        line(kUnit, july(10), u"16:40:05"_qs, u"客人结帐"_qs, 300, 300, 0, u"A"_qs, true);
        line(kUnit, july(12), u"09:00:00"_qs, u"住宿时间:03.07.11 住宿天数:1.00"_qs, 60, 0, 60, u"B"_qs);
        line(u"宁波某某集团"_qs, july(12), u"12:00:00"_qs, u"住宿时间:03.07.11 住宿天数:1.00"_qs, 70, 0, 70, u"E"_qs);
    }
    void cleanup() { host.reset(); }

    // Both ends belong to the span, an empty one leaves it open; the
    // settlement line repays, the others charge; the closing balance is that
    // of the latest line (date, then time, then the first stored), not of
    // the last stored.
    void aStatementCoversItsSpanAndClosesWithTheLatestLine_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("charged");
        QTest::addColumn<QString>("repaid");
        QTest::addColumn<QString>("closing");
        QTest::newRow("every line") << QDate() << QDate()
                                    << QStringList{u"A 300.00"_qs, u"C 150.00"_qs, u"D 240.00"_qs, u"A 0.00"_qs, u"B 60.00"_qs}
                                    << u"600.00"_qs << u"300.00"_qs << u"150.00"_qs;
        QTest::newRow("both ends included") << july(10) << july(12)
                                            << QStringList{u"C 150.00"_qs, u"D 240.00"_qs, u"A 0.00"_qs, u"B 60.00"_qs}
                                            << u"300.00"_qs << u"300.00"_qs << u"150.00"_qs;
        QTest::newRow("up to a day") << QDate() << july(10) << QStringList{u"A 300.00"_qs, u"A 0.00"_qs} << u"300.00"_qs
                                     << u"300.00"_qs << u"0.00"_qs;
        QTest::newRow("no line in the span") << july(13) << QDate() << QStringList{} << u"0.00"_qs << u"0.00"_qs << u"0.00"_qs;
    }
    void aStatementCoversItsSpanAndClosesWithTheLatestLine()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, lines);
        QFETCH(QString, charged);
        QFETCH(QString, repaid);
        QFETCH(QString, closing);
        const Ledger::Statement statement = Ledger::statement(Store::current(), kUnit, from, to);
        QCOMPARE(vouchersAndBalances(statement.lines), lines);
        QCOMPARE(statement.charged.toString(), charged);
        QCOMPARE(statement.repaid.toString(), repaid);
        QCOMPARE(statement.closingBalance.toString(), closing);
        QCOMPARE(statement.unitRecord->text(CreditUnits::number), u"DW00001"_qs);
    }

    // What a unit owes runs from its earliest uncleared line to today; a unit
    // with every line cleared has a statement of today alone.
    void theOpenStatementBeginsWithTheEarliestUnclearedLine()
    {
        const Ledger::Statement owing = Ledger::openStatement(Store::current(), kUnit, july(25));
        QCOMPARE(owing.from, july(12));
        QCOMPARE(owing.to, july(25));
        QCOMPARE(owing.lines.size(), size_t(3));
        host->table(LedgerLines::table).update(Condition::all(), Row().set(LedgerLines::cleared, true));
        const Ledger::Statement settled = Ledger::openStatement(Store::current(), kUnit, july(25));
        QCOMPARE(settled.from, july(25));
        QVERIFY(settled.lines.empty());
        QVERIFY(!Ledger::openStatement(Store::current(), u"温州某某厂"_qs, july(25)).unitRecord);
    }

    // The settlement lines copy the stay's voucher: the charge is the line
    // that is no settlement.
    void theChargeOfAStayIsNoSettlementLine()
    {
        const std::optional<Row> charge = Ledger::chargeOf(Store::current(), u"A"_qs);
        QVERIFY(charge);
        QCOMPARE(charge->fixed(LedgerLines::balance), Fixed2::fromUnits(300));
        QCOMPARE(Ledger::chargeOf(Store::current(), u"E"_qs)->text(LedgerLines::unit), u"宁波某某集团"_qs);
        QVERIFY(!Ledger::chargeOf(Store::current(), u"F"_qs));
    }
};

QTEST_MAIN(StatementRulesTest)
#include "tst_statementrules.moc"
