// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A credit unit's statement: its ledger lines in the date range of the
// ledger query, or what it owes now from the account settlement, with what
// was charged and repaid and the balance.
#include "papertest.h"
#include "store/sql/store.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Writes the same five ledger lines before each test, asks for a unit's statement from the ledger
// query or the settlement screen, and searches the text of the preview with its spaces taken out.
// The lines are chosen so that each of them tests a limit: one before the range, one after it, two
// inside, and one inside it but of another unit. Both screens read the same lines, so their
// different totals come only from the period covered. `f` dereferences the parsed number unchecked
// and takes only valid number literals.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
// Ties the rows together: the ledger lines and the credit unit must carry exactly this name, and
// the tests choose it from the lists.
const QString kUnit = u"杭州某某公司"_qs;
} // namespace

class StatementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Stores the balance as given and works nothing out, so every call has to state a balance that
    // fits its line. No call below passes `cleared`, so all lines are still open.
    void line(const QString &unit, QDate day, const QString &summary, const char16_t *lodging, const char16_t *owed,
              const char16_t *repaid, const char16_t *balance, const QString &name, const QString &voucher, const QString &time,
              bool cleared = false)
    {
        host->insert(Tables::ledger, Row()
                                         .set(u"日期"_qs, day)
                                         .set(u"挂帐单位"_qs, unit)
                                         .set(u"摘要"_qs, summary)
                                         .set(u"住宿金额"_qs, f(lodging))
                                         .set(u"欠款金额"_qs, f(owed))
                                         .set(u"还款金额"_qs, f(repaid))
                                         .set(u"余额累计"_qs, f(balance))
                                         .set(u"姓名"_qs, name)
                                         .set(u"凭证号码"_qs, voucher)
                                         .set(u"时间"_qs, time)
                                         .set(u"是否结清"_qs, cleared));
    }
    void pressPrintKey(QWidget *focusIn)
    {
        focusIn->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        settle();
    }
    QString previewText() { return compact(pdfText(host->output().lastPreview())); }
    void verifyShows(const QString &text, const QStringList &values)
    {
        for (const QString &value : values)
            QVERIFY2(text.contains(value), qPrintable(value + u" missing from " + text));
    }

private slots:
    void init()
    {
        // The run's today, which ends the settlement's period.
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(QDate(2003, 7, 25), QTime(9, 0, 0))});
        host->loginAs(3, u"李会计"_qs);
        host->table(Tables::ownUnit)
            .update(Condition::all(), Row().set(u"单位名称"_qs, u"西湖宾馆"_qs).set(u"财务主管"_qs, u"钱多多"_qs));
        host->insert(Tables::creditUnits, Row()
                                              .set(u"单位编号"_qs, u"DW00001"_qs)
                                              .set(u"单位全称"_qs, kUnit)
                                              .set(u"地址"_qs, u"杭州市延安路8号"_qs)
                                              .set(u"联系人"_qs, u"周经理"_qs));
        line(kUnit, QDate(2003, 7, 1), u"住宿时间:03.06.29 住宿天数:2.00"_qs, u"300", u"300", u"0", u"300", u"王小明"_qs,
             u"2003-06-29ZSD0001"_qs, u"10:00:00"_qs);
        // Dated inside the queried range on purpose, so only the choice of unit can keep it off
        // the statement.
        line(u"宁波某某集团"_qs, QDate(2003, 7, 8), u"住宿时间:03.07.07 住宿天数:1.00"_qs, u"90", u"90", u"0", u"90", u"孙丽"_qs,
             u"2003-07-07ZSD0002"_qs, u"11:00:00"_qs);
        // A repayment against the voucher of the 1 July line: it states the 300 owed again, and
        // 100 repaid leaves 200.
        line(kUnit, QDate(2003, 7, 10), u"客人结帐"_qs, u"300", u"300", u"100", u"200", u"财务张"_qs, u"2003-06-29ZSD0001"_qs,
             u"16:40:05"_qs);
        line(kUnit, QDate(2003, 7, 12), u"住宿时间:03.07.10 住宿天数:2.00"_qs, u"200", u"150", u"0", u"150", u"赵大山"_qs,
             u"2003-07-10ZSD0004"_qs, u"11:30:00"_qs);
        line(kUnit, QDate(2003, 7, 20), u"住宿时间:03.07.19 住宿天数:1.00"_qs, u"50", u"50", u"0", u"50", u"钱二"_qs,
             u"2003-07-19ZSD0007"_qs, u"12:00:00"_qs);
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theLedgerQueryPrintsTheLinesOfItsRange()
    {
        Screen *g = host->open(u"gzquery"_qs);
        QVERIFY(choose(find<QComboBox>(g, u"挂帐单位"_qs), kUnit));
        // Typed as two digits each for year, month and day: 030705 is 5 July 2003.
        typeInto(find<QLineEdit>(g, u"fromDate"_qs), u"030705"_qs);
        typeInto(find<QLineEdit>(g, u"toDate"_qs), u"030715"_qs);
        click(button(g, u"查询"_qs));
        auto *grid = find<ResultGrid>(g, u"ledger"_qs);
        // The lines of 10 and 12 July. That of 8 July is the other unit's.
        QCOMPARE(grid->model()->rowCount(), 2);
        pressPrintKey(grid);
        QCOMPARE(host->output().requests().last().title, u"挂帐单位对帐单"_qs);
        const QString text = previewText();
        // The total charged is 150.00, not 300 + 150: the 300 on the repayment line is an old debt
        // stated again, and only the line of 12 July is a new charge. The closing balance is that
        // of the latest line in the range, 150.00.
        verifyShows(text, {u"西湖宾馆"_qs, u"挂帐单位对帐单"_qs, u"挂帐单位杭州某某公司单位编号DW00001"_qs,
                           u"地址杭州市延安路8号"_qs, u"联系人周经理"_qs, u"对帐期间2003.07.05至2003.07.15"_qs,
                           u"日期摘要姓名凭证号码住宿金额欠款金额还款金额余额累计结清"_qs,
                           u"2003.07.10客人结帐财务张2003-06-29ZSD0001300.00300.00100.00200.00否"_qs,
                           // The summary stays as it was written.
                           u"2003.07.12住宿时间:03.07.10"_qs, u"赵大山2003-07-10ZSD0004200.00150.000.00150.00否"_qs,
                           u"合计150.00100.00"_qs, u"本期挂帐150.00本期还款100.00"_qs, u"期末余额150.00财务主管钱多多"_qs,
                           u"单位签收："_qs, u"经办人："_qs});
        // The years are left at two digits because "03.07.01" is also part of "2003.07.01", so one
        // search finds either form.
        for (const QString &outside : {u"03.07.01"_qs, u"03.07.20"_qs, u"宁波某某集团"_qs, u"钱二"_qs})
            QVERIFY2(!text.contains(outside), qPrintable(outside));
    }

    void theStatementNeedsAUnitOfTheList()
    {
        Screen *g = host->open(u"gzquery"_qs);
        const Box refused = notice(u"操作失败！"_qs, u"请从列表中选择挂帐单位！"_qs);
        // No unit has been chosen at all yet; the case of a half-typed name follows.
        pressPrintKey(find<QLineEdit>(g, u"fromDate"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{refused});
        // The beginning of a name finds lines, but a statement is of one unit.
        typeInto(find<QComboBox>(g, u"挂帐单位"_qs), u"杭州"_qs);
        click(button(g, u"查询"_qs));
        QVERIFY(chooseFrom(rightClick(g), u"打印预览对帐单..."_qs));
        // The query has found lines, but the refusal is the same as with no unit at all.
        QCOMPARE(host->messages().last(), refused);
        QVERIFY(host->output().previews().isEmpty());
    }

    void theSettlementPrintsWhatTheUnitOwesNow()
    {
        Screen *k = host->open(u"kerenjz"_qs);
        auto *grid = find<ResultGrid>(k, u"ledger"_qs);
        // Tried first without a unit; this screen words its refusal differently from the ledger
        // query.
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"打印预览对帐单..."_qs));
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"请先选择挂帐单位！"_qs));
        // Choosing the unit is enough here; no query button has to be pressed before the
        // statement.
        QVERIFY(choose(find<QComboBox>(k, u"挂帐单位"_qs), kUnit));
        QVERIFY(chooseFrom(rightClick(grid->viewport()), u"打印预览对帐单..."_qs));
        // From its first uncleared line to today; owed: the latest line's balance.
        const QString text = previewText();
        // Now all the unit's lines count: charged 300 + 150 + 50 = 500.00, with the 300 on the
        // repayment line again left out, and repaid 100.00. The balance is the 50.00 of the 20
        // July line, not 500 less 100.
        verifyShows(text, {u"对帐期间2003.07.01至2003.07.25"_qs, u"王小明2003-06-29ZSD0001300.00300.000.00300.00否"_qs,
                           u"钱二2003-07-19ZSD0007"_qs, u"本期挂帐500.00本期还款100.00"_qs, u"期末余额50.00"_qs});
        QVERIFY(!text.contains(u"宁波某某集团"_qs));
    }
};

// Runs every private slot as a test of its own, so the lines written by init are fresh each time
// and no test depends on the one before.
QTEST_MAIN(StatementTest)
#include "tst_statement.moc"
