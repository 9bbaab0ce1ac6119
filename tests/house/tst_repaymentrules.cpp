// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A credit unit's repayment as the house books it, without a window: what it
// refuses and which field it names, the settlement line it appends, the
// clearing of the account once the balance reaches 0, and a unit that
// another desk settled meanwhile.
#include "anotherdesk.h"
#include "house/repayment.h"
#include "store/sql/store.h"
#include "store/tables/ledgerlines.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

const QString kOwing = u"宁波某某集团"_qs;   // two stays: owing 300, then 500 in all
const QString kCleared = u"金华某某公司"_qs; // repaid in full before
const QString kOther = u"杭州某某公司"_qs;   // owing 260
const QDate kToday(2003, 7, 20);

House::RepaymentInput repayment(const QString &unit, qint64 yuan)
{
    return {unit, Fixed2::fromUnits(yuan), u"赵会计"_qs, kToday, u"16:40:05"_qs};
}

} // namespace

class RepaymentRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    void charge(const QString &unit, const QDate &day, qint64 owed, qint64 balance, const QString &voucher, bool cleared = false)
    {
        host->insert(LedgerLines::table, Row()
                                             .set(LedgerLines::date, day)
                                             .set(LedgerLines::unit, unit)
                                             .set(LedgerLines::summary, u"住宿时间:03.07.18 住宿天数:2.00"_qs)
                                             .set(LedgerLines::lodging, Fixed2::fromUnits(owed + 40))
                                             .set(LedgerLines::owed, Fixed2::fromUnits(owed))
                                             .set(LedgerLines::balance, Fixed2::fromUnits(balance))
                                             .set(LedgerLines::name, u"王小明"_qs)
                                             .set(LedgerLines::idKind, u"身份证"_qs)
                                             .set(LedgerLines::idNumber, u"330102198001011234"_qs)
                                             .set(LedgerLines::voucher, voucher)
                                             .set(LedgerLines::time, u"11:00:00"_qs)
                                             .set(LedgerLines::roomType, u"标准间"_qs)
                                             .set(LedgerLines::roomPrice, Fixed2::fromUnits(180))
                                             .set(LedgerLines::cleared, cleared));
    }
    std::vector<Row> linesOf(const QString &unit)
    {
        const Table ledger = host->table(LedgerLines::table);
        return ledger.select(Condition::whole(ledger.def(), LedgerLines::unit, unit));
    }
    QList<bool> clearedOf(const QString &unit)
    {
        QList<bool> flags;
        for (const Row &line : linesOf(unit))
            flags << line.logical(LedgerLines::cleared);
        return flags;
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        charge(kOwing, QDate(2003, 7, 10), 300, 300, u"2003-07-08ZSD0003"_qs);
        charge(kOwing, QDate(2003, 7, 15), 200, 500, u"2003-07-13ZSD0002"_qs);
        charge(kCleared, QDate(2003, 7, 11), 80, 0, u"2003-07-09ZSD0001"_qs, true);
        charge(kOther, QDate(2003, 7, 19), 260, 260, u"2003-07-18ZSD0001"_qs);
    }
    void cleanup() { host.reset(); }

    // Every refusal writes nothing and names the field the clerk goes back to.
    void refusals_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("yuan");
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        const QString missing = u"请输入挂帐单位、还款金额和结款人！"_qs;
        QTest::newRow("no unit") << QString() << qint64(100) << u"赵会计"_qs << missing << LedgerLines::unit;
        QTest::newRow("no repayment") << kOwing << qint64(0) << u"赵会计"_qs << missing << LedgerLines::unit;
        QTest::newRow("a blank payer") << kOwing << qint64(100) << u"  "_qs << missing << LedgerLines::unit;
        QTest::newRow("a cleared unit") << kCleared << qint64(100) << u"赵会计"_qs
                                        << u"挂帐单位金华某某公司已经结清，不能再结帐！"_qs << LedgerLines::cleared;
        QTest::newRow("a unit without lines") << u"温州某某厂"_qs << qint64(100) << u"赵会计"_qs
                                              << u"挂帐单位温州某某厂已经结清，不能再结帐！"_qs << LedgerLines::cleared;
    }
    void refusals()
    {
        QFETCH(QString, unit);
        QFETCH(qint64, yuan);
        QFETCH(QString, payer);
        QFETCH(QString, text);
        QFETCH(QString, field);
        House::RepaymentInput in = repayment(unit, yuan);
        in.payer = payer;
        const House::Outcome<Ledger::Settlement> outcome = House::repay(Store::current(), in);
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().title, u"操作失败"_qs);
        QCOMPARE(outcome.refusal().text, text);
        QCOMPARE(outcome.refusal().field, field);
        QCOMPARE(host->table(LedgerLines::table).count(), qint64(4));
    }

    // A part of the balance leaves the account open; the rest clears every
    // line of the unit, the settlement lines included, and no other unit's.
    void aRepaymentBooksTheBalanceAndTheLastOneClears()
    {
        House::RepaymentInput in = repayment(u" 宁波某某集团 "_qs, 200);
        in.payer = u" 赵会计 "_qs;
        const House::Outcome<Ledger::Settlement> part = House::repay(Store::current(), in);
        QVERIFY(part.isDone());
        QVERIFY(!part.done().cleared);
        std::vector<Row> lines = linesOf(kOwing);
        QCOMPARE(lines.size(), size_t(3));
        // The latest line's stay and amounts, the repayment, the payer and the new balance.
        QCOMPARE(valuesOf(lines[2], LedgerLines::table),
                 (QStringList{u"2003-07-20"_qs, kOwing, u"客人结帐"_qs, u"240.00"_qs, u"200.00"_qs, u"200.00"_qs, u"300.00"_qs,
                              u"赵会计"_qs, u"身份证"_qs, u"330102198001011234"_qs, u"2003-07-13ZSD0002"_qs, u"16:40:05"_qs,
                              u"标准间"_qs, u"180.00"_qs, u"false"_qs}));
        QCOMPARE(part.done().line.rowId(), lines[2].rowId());
        QCOMPARE(clearedOf(kOwing), (QList<bool>{false, false, false}));

        // The settlement line is the latest now: the next repayment starts from its balance.
        const House::Outcome<Ledger::Settlement> rest = House::repay(Store::current(), repayment(kOwing, 300));
        QVERIFY(rest.isDone());
        QVERIFY(rest.done().cleared);
        QCOMPARE(rest.done().line.fixed(LedgerLines::balance), Fixed2());
        QVERIFY(rest.done().line.logical(LedgerLines::cleared));
        QCOMPARE(clearedOf(kOwing), (QList<bool>{true, true, true, true}));
        QCOMPARE(clearedOf(kOther), (QList<bool>{false}));
        // A settled account takes no further repayment.
        QCOMPARE(House::repay(Store::current(), repayment(kOwing, 1)).refusal().field, LedgerLines::cleared);
    }

    // Another desk settled the unit after this desk listed it as owing: the
    // repayment is refused and nothing is booked against the settled account.
    void aUnitSettledByAnotherDeskMeanwhileIsRefused()
    {
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabgzmx SET \"是否结清\" = TRUE WHERE \"挂帐单位\" = '宁波某某集团'"_qs}),
                 QString());
        const House::Outcome<Ledger::Settlement> outcome = House::repay(Store::current(), repayment(kOwing, 500));
        QVERIFY(!outcome.isDone());
        QCOMPARE(outcome.refusal().text, u"挂帐单位宁波某某集团已经结清，不能再结帐！"_qs);
        QCOMPARE(linesOf(kOwing).size(), size_t(2));
    }
};

QTEST_MAIN(RepaymentRulesTest)
#include "tst_repaymentrules.moc"
