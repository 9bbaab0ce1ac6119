// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The credit ledger query: the last thirty days and the whole ledger at
// opening, the units in the order of their last stored line, a unit of the
// list against the beginning of a typed name, both ends of the range
// included, and the two refusals.
#include "store/runstate.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/resultgrid.h"

#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// kBranch is kCompany with two more characters, and kGroup shares its first four characters with
// both. That lets the tests tell a whole name from the beginning of one. kSettled and kOld begin
// with other characters, so no text that starts with 杭州 may bring up their lines.
const QString kCompany = u"杭州某某公司"_qs;
const QString kBranch = u"杭州某某公司分部"_qs;
const QString kGroup = u"杭州某某集团"_qs;
const QString kSettled = u"宁波某某集团"_qs;
const QString kOld = u"温州某某厂"_qs;
} // namespace

class CreditLedgerQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by init() before a test runs, and set again by the test that closes and reopens the
    // screen. The helpers below look their boxes up through it at the moment of the call, so they
    // follow it to the new screen.
    Screen *q = nullptr;

    QComboBox *unitBox() { return find<QComboBox>(q, u"挂帐单位"_qs); }
    QLineEdit *from() { return find<QLineEdit>(q, u"fromDate"_qs); }
    QLineEdit *to() { return find<QLineEdit>(q, u"toDate"_qs); }
    void query() { click(button(q, u"查询"_qs)); }
    // What the grid shows of each line: its date and its unit.
    QStringList shown()
    {
        // The model is asked for anew at each call, so the answer is what the grid holds now,
        // after a query as well as before it.
        QAbstractItemModel *model = find<ResultGrid>(q, u"ledger"_qs)->model();
        QStringList lines;
        // Rows are taken in the order of the grid, so a comparison with the result checks the
        // order of the lines as well as their presence.
        for (int r = 0; r < model->rowCount(); ++r)
            lines << model->index(r, 0).data().toString() + u' ' + model->index(r, 1).data().toString();
        return lines;
    }
    // Puts a line straight into the ledger table without going through a screen. Only the date,
    // the unit and the cleared flag vary, and the order of the calls is the stored order the tests
    // rely on.
    void line(const QDate &date, const QString &unit, bool cleared = false)
    {
        host->insert(Tables::ledger, Row()
                                         .set(u"日期"_qs, date)
                                         .set(u"挂帐单位"_qs, unit)
                                         .set(u"摘要"_qs, u"住宿时间:03.06.28 住宿天数:2.00"_qs)
                                         .set(u"余额累计"_qs, Fixed2::fromUnits(260))
                                         .set(u"时间"_qs, u"11:30:00"_qs)
                                         .set(u"是否结清"_qs, cleared));
    }
    static QDate july(int day) { return QDate(2003, 7, day); }

private slots:
    void init()
    {
        // The clock stands at 31 July 2003, 9:00, so the range the screen proposes does not depend
        // on the day the test is run.
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(july(31), QTime(9, 0))});
        host->loginAs(3, u"李会计"_qs);
        // Stored order is not date order: the company's last stored line is
        // its earliest one.
        line(july(31), kCompany);
        // One day before the proposed range begins. The line shows at opening and when the start
        // is left open, but not under the proposed dates.
        line(QDate(2003, 6, 30), kCompany);
        line(july(15), kCompany);
        line(QDate(2003, 5, 1), kOld);
        line(july(20), kSettled, true);
        line(july(10), kGroup);
        // The first day of the proposed range, and the company's last line in stored order. The
        // unit list therefore places the company by 1 July, ahead of kGroup with 10 July, although
        // it also has a line of 31 July.
        line(july(1), kCompany);
        line(july(12), kBranch);
        // Opened after the lines are stored, because the tests of the opening expect all eight in
        // the grid without a query.
        q = host->open(u"gzquery"_qs);
        QVERIFY(q);
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void opensOnTheLastThirtyDaysWithTheWholeLedger()
    {
        QCOMPARE(q->windowTitle(), u"挂帐单位清单"_qs);
        // Opened on 31 July: 1 July to 31 July.
        QCOMPARE(from()->text(), u"03.07.01"_qs);
        QCOMPARE(to()->text(), u"03.07.31"_qs);
        // All eight lines in stored order, those of 30 June and 1 May among them: the proposed
        // dates do not narrow the grid until a query is made.
        QCOMPARE(shown(), (QStringList{u"03.07.31 杭州某某公司"_qs, u"03.06.30 杭州某某公司"_qs, u"03.07.15 杭州某某公司"_qs,
                                       u"03.05.01 温州某某厂"_qs, u"03.07.20 宁波某某集团"_qs, u"03.07.10 杭州某某集团"_qs,
                                       u"03.07.01 杭州某某公司"_qs, u"03.07.12 杭州某某公司分部"_qs}));
        // Every unit once, settled or not, by the date of its last stored line.
        QCOMPARE(items(unitBox()), (QStringList{kOld, kCompany, kGroup, kBranch, kSettled}));
        QCOMPARE(unitBox()->currentText(), QString());
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void opensWithFourDigitYearsOnceTheyAreOn()
    {
        // The dates are checked on a screen opened after the switch, so the one init() opened with
        // two-digit years is closed first.
        q->closeScreen();
        RunState::instance().switchToFourDigitYears();
        q = host->open(u"gzquery"_qs);
        QCOMPARE(from()->text(), u"2003.07.01"_qs);
        QCOMPARE(to()->text(), u"2003.07.31"_qs);
    }

    void listsTheLinesOfTheUnitInTheRange_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("fromTheList");
        QTest::addColumn<QStringList>("lines");
        // The company has four lines. That of 30 June lies outside the proposed range, which
        // leaves 31, 15 and 1 July.
        const QStringList company{u"03.07.31 杭州某某公司"_qs, u"03.07.15 杭州某某公司"_qs, u"03.07.01 杭州某某公司"_qs};
        QTest::newRow("a unit of the list, both ends included, longer names not") << kCompany << true << company;
        // kBranch begins with this text too, yet its line of 12 July is not expected: a typed text
        // that is a unit's whole name counts as that unit, not as a beginning.
        QTest::newRow("its whole name typed is that unit alone") << kCompany << false << company;
        QTest::newRow("a settled unit is still listed") << kSettled << true << QStringList{u"03.07.20 宁波某某集团"_qs};
        // By stored order alone the group's line of 10 July would come before the company's line
        // of 1 July. Here the company's three lines stay together, then the branch, then the
        // group.
        QTest::newRow("typed text: every unit that begins with it, unit by unit")
            << u"杭州某某"_qs << false << company + QStringList{u"03.07.12 杭州某某公司分部"_qs, u"03.07.10 杭州某某集团"_qs};
        QTest::newRow("blanks around the typed text do not count")
            << u" 杭州某某集 "_qs << false << QStringList{u"03.07.10 杭州某某集团"_qs};
    }
    void listsTheLinesOfTheUnitInTheRange()
    {
        QFETCH(QString, unit);
        QFETCH(bool, fromTheList);
        QFETCH(QStringList, lines);
        // The two ways of filling the box are kept apart because the same text may come from the
        // list or from the keyboard. The dates are left as proposed, 1 to 31 July.
        if (fromTheList)
            QVERIFY(choose(unitBox(), unit));
        else
            typeInto(unitBox(), unit);
        query();
        QCOMPARE(shown(), lines);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void nothingInTheRangeIsNoSuchUnit_data()
    {
        QTest::addColumn<QString>("typed");
        // The unit exists, but its one line is of 1 May, before the range starts. The answer is
        // the same as for an unknown name.
        QTest::newRow("a unit whose lines all lie outside the range") << kOld;
        QTest::newRow("a name no unit begins with") << u"上海"_qs;
        QTest::newRow("quote and percent are plain characters") << u"杭州'%"_qs;
    }
    void nothingInTheRangeIsNoSuchUnit()
    {
        QFETCH(QString, typed);
        typeInto(unitBox(), typed);
        query();
        QCOMPARE(host->messages().boxes(), (QList<Box>{notice(u"信息窗口"_qs, u"无此挂帐单位！"_qs)}));
        // The grid is emptied, so the ledger shown at opening does not stay behind as if it were
        // the answer.
        QCOMPARE(shown(), QStringList());
    }

    void theTypedRangeDecides()
    {
        typeInto(unitBox(), u"杭州"_qs);
        // Six digits without dots are taken as year, month and day: 030712 is 12 July 2003.
        typeInto(from(), u"030712"_qs);
        typeInto(to(), u"030715"_qs);
        query();
        // Both ends count, 12 and 15 July. The group's line of 10 July begins with 杭州 as well but
        // is too early.
        QCOMPARE(shown(), (QStringList{u"03.07.15 杭州某某公司"_qs, u"03.07.12 杭州某某公司分部"_qs}));
        // An empty date box leaves its end of the range open.
        typeInto(from(), QString());
        query();
        // The end is still 15 July, so the company's line of 31 July stays out while that of 30
        // June comes in.
        QCOMPARE(shown(), (QStringList{u"03.06.30 杭州某某公司"_qs, u"03.07.15 杭州某某公司"_qs, u"03.07.01 杭州某某公司"_qs,
                                       u"03.07.12 杭州某某公司分部"_qs, u"03.07.10 杭州某某集团"_qs}));
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void anEmptyUnitBoxIsRefused()
    {
        // Three blanks count as an empty box, so the query is refused before the grid is touched.
        typeInto(unitBox(), u"   "_qs);
        query();
        QCOMPARE(host->messages().boxes(), (QList<Box>{notice(u"操作失败！"_qs, u"请选择挂帐单位！"_qs)}));
        QVERIFY(from()->hasFocus());
        QCOMPARE(shown().size(), 8); // the grid still shows the whole ledger
    }

    // The settlement screen shows the same ledger in the same grid.
    void theSummaryIsReadWhole_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("gzquery") << u"gzquery"_qs;
        QTest::newRow("kerenjz") << u"kerenjz"_qs;
    }
    void theSummaryIsReadWhole()
    {
        QFETCH(QString, form);
        const QString summary = u"住宿时间:2003.06.28 住宿天数:112.00"_qs;
        // Stored before the screen is opened, so the long summary is among the lines when the grid
        // is first filled.
        host->insert(Tables::ledger, Row().set(u"日期"_qs, july(30)).set(u"挂帐单位"_qs, kGroup).set(u"摘要"_qs, summary));
        Screen *screen = host->open(form);
        auto *grid = find<ResultGrid>(screen, u"ledger"_qs);
        const int column = 2;
        // Makes sure that column 2 is the summary on both screens before its width is judged.
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), u"摘要"_qs);
        // Measured in the grid's own font, and strictly wider than the text, so the summary fits
        // without being cut.
        QVERIFY(grid->columnWidth(column) > grid->fontMetrics().horizontalAdvance(summary));
    }

    void exitCloses()
    {
        click(button(q, u"退出"_qs));
        // Lets the close run to its end before the screen is looked for by name.
        settle();
        QVERIFY(!screenNamed(u"gzquery"_qs));
    }
};

QTEST_MAIN(CreditLedgerQueryTest)
#include "tst_creditledgerquery.moc"
