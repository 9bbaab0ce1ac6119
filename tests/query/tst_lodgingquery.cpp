// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lodging query: the option group and the condition boxes it opens and
// closes, the settled, open and whole listings by voucher number with their
// notices, the search by condition in stored order, and the registrations
// table as stored until the first query.
#include "querytest.h"
#include "shell/mainwindow.h"

#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Works the lodging query screen by clicking its option buttons, filling its three condition boxes
// and reading the names in the grid. Tests store their stays before opening the screen, because
// the grid is loaded on opening; an option is chosen next, and query() or searchFor() then runs
// the search. The five stays of fill() are stored out of voucher order, so an expected list tells
// a sorted listing from one left as stored. The helpers look their widgets up through `screen`,
// which must be set before they are called.
class LodgingQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    Screen *screen = nullptr;

    // The voucher serves the sorting, the name and number serve the conditions, and the flag
    // separates the settled from the open listing.
    void stay(const QString &voucher, const QString &name, const QString &id, bool settled)
    {
        host->insert(
            Tables::stays,
            Row().set(u"凭证号码"_qs, voucher).set(u"姓名"_qs, name).set(u"证件号码"_qs, id).set(u"是否结帐"_qs, settled));
    }
    // Finds the button by its caption. QVERIFY and QFAIL return from this helper only, so the
    // calling test runs on after a failure here.
    void option(const QString &caption)
    {
        for (QRadioButton *b : screen->findChildren<QRadioButton *>())
            if (b->text() == caption) {
                // Clicks near the left edge, at the button's mark. The default point is the centre
                // of the widget, which in a wide button can lie beyond the caption, where a click
                // has no effect.
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
                settle();
                QVERIFY(b->isChecked());
                return;
            }
        QFAIL(qPrintable(u"no option "_qs + caption));
    }
    QString chosenOption() const
    {
        for (QRadioButton *b : screen->findChildren<QRadioButton *>())
            if (b->isChecked())
                return b->text();
        return {};
    }
    QStringList names() const { return shown(find<ResultGrid>(screen, u"grid"_qs), u"姓名"_qs); }
    QComboBox *field() const { return find<QComboBox>(screen, u"field"_qs); }
    QComboBox *comparison() const { return find<QComboBox>(screen, u"comparison"_qs); }
    QLineEdit *value() const { return find<QLineEdit>(screen, u"value"_qs); }
    // Not the opposite of boxesClosed(): when some boxes are enabled and others not, both are
    // false, so either check catches a single box in the wrong state.
    bool boxesOpen() const { return field()->isEnabled() && comparison()->isEnabled() && value()->isEnabled(); }
    bool boxesClosed() const { return !field()->isEnabled() && !comparison()->isEnabled() && !value()->isEnabled(); }
    void query() { click(button(screen, u"查询"_qs)); }

    // The names suit the conditions: 张 begins two of them and ends a third, while O'Neil 100%
    // carries an apostrophe and a percent sign, which have a meaning in SQL.
    void fill()
    {
        // Stored out of voucher order.
        stay(u"2003-07-16ZSD0001"_qs, u"张三丰"_qs, u"330103"_qs, true);
        stay(u"2003-07-15ZSD0001"_qs, u"李四"_qs, u"330101"_qs, false);
        stay(u"2003-07-17ZSD0001"_qs, u"O'Neil 100%"_qs, u"330104"_qs, false);
        stay(u"2003-07-15ZSD0002"_qs, u"张三"_qs, u"330102"_qs, true);
        stay(u"2003-07-17ZSD0002"_qs, u"王张"_qs, u"440102"_qs, false);
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3);
    }
    void cleanup()
    {
        host.reset();
        screen = nullptr;
    }

    void theToolbarOpensItOnTheTableAsStoredWithTheBoxesClosed()
    {
        fill();
        host->open(u"fdesktop"_qs);
        click(find<QToolButton>(host->shell().window(), u"zscx"_qs));
        settle();
        screen = screenNamed(u"zsquery"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"住宿查询"_qs);
        QCOMPARE(chosenOption(), u"全部"_qs);
        QVERIFY(boxesClosed());
        QCOMPARE(field()->currentIndex(), -1);
        QCOMPARE(items(field()), (QStringList{u"姓名"_qs, u"证件号码"_qs}));
        QCOMPARE(items(comparison()), (QStringList{u"like"_qs, u"="_qs, u">"_qs, u"<"_qs}));
        QCOMPARE(comparison()->currentIndex(), -1);
        QCOMPARE(value()->maxLength(), 20);
        // The order of the inserts in fill(): 张三丰 of the 16th stands before 李四 of the 15th, as no
        // query has sorted them yet.
        QCOMPARE(names(), (QStringList{u"张三丰"_qs, u"李四"_qs, u"O'Neil 100%"_qs, u"张三"_qs, u"王张"_qs}));
    }

    // By voucher the five run 15-0001 李四, 15-0002 张三, 16-0001 张三丰, 17-0001 O'Neil 100%, 17-0002
    // 王张; the settled and open listings split this sequence into two and three.
    void theListingsComeInVoucherOrder_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("settled") << u"已结帐"_qs << QStringList{u"张三"_qs, u"张三丰"_qs};
        QTest::newRow("open") << u"未结帐"_qs << QStringList{u"李四"_qs, u"O'Neil 100%"_qs, u"王张"_qs};
        QTest::newRow("all") << u"全部"_qs << QStringList{u"李四"_qs, u"张三"_qs, u"张三丰"_qs, u"O'Neil 100%"_qs, u"王张"_qs};
    }
    void theListingsComeInVoucherOrder()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, listed);
        fill();
        screen = host->open(u"zsquery"_qs);
        option(choice);
        QVERIFY(boxesClosed());
        query();
        QCOMPARE(names(), listed);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void anEmptyListingIsTold()
    {
        stay(u"2003-07-15ZSD0001"_qs, u"李四"_qs, u"330101"_qs, false);
        screen = host->open(u"zsquery"_qs);
        option(u"已结帐"_qs);
        query();
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败"_qs, u"无符合条件的记录！"_qs)});
        QCOMPARE(names(), QStringList());
        option(u"未结帐"_qs);
        query();
        QCOMPARE(names(), QStringList{u"李四"_qs});
        // Emptied while the screen is open: the next query has to read the table again, drop 李四
        // and give the notice.
        host->table(Tables::stays).empty();
        query();
        option(u"全部"_qs);
        query();
        // The notices add up over the whole test: settled, open, then all, which has a wording of
        // its own.
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{notice(u"操作失败"_qs, u"无符合条件的记录！"_qs), notice(u"操作失败"_qs, u"无符合条件的记录！"_qs),
                             notice(u"操作失败"_qs, u"无记录！"_qs)}));
        QCOMPARE(names(), QStringList());
    }

    // `=` matches the beginning of the text and `like` matches anywhere in it: 张 finds 张三丰 and 张三
    // with `=`, and 王张 as well with `like`.
    void aConditionFollowsThePrefixRulesInStoredOrder_data()
    {
        QTest::addColumn<QString>("fieldItem");
        QTest::addColumn<QString>("comparisonItem");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("= surname") << u"姓名"_qs << u"="_qs << u"张"_qs << QStringList{u"张三丰"_qs, u"张三"_qs};
        QTest::newRow("like surname") << u"姓名"_qs << u"like"_qs << u"张"_qs
                                      << QStringList{u"张三丰"_qs, u"张三"_qs, u"王张"_qs};
        // Even a complete name acts as a prefix, so 张三丰 is found too, and comes first because it
        // was stored first.
        QTest::newRow("= whole name") << u"姓名"_qs << u"="_qs << u"张三"_qs << QStringList{u"张三丰"_qs, u"张三"_qs};
        // Only as many leading digits as were typed are compared: 330101 counts as 3301, which is
        // not greater, while 440102 counts as 4401, which is. A plain text comparison would rank
        // 330101 above 3301 and list all five.
        QTest::newRow("> leading digits") << u"证件号码"_qs << u">"_qs << u"3301"_qs << QStringList{u"王张"_qs};
        QTest::newRow("< leading digits") << u"证件号码"_qs << u"<"_qs << u"4401"_qs
                                          << QStringList{u"张三丰"_qs, u"李四"_qs, u"O'Neil 100%"_qs, u"张三"_qs};
        QTest::newRow("apostrophe") << u"姓名"_qs << u"="_qs << u"O'N"_qs << QStringList{u"O'Neil 100%"_qs};
        QTest::newRow("percent") << u"姓名"_qs << u"like"_qs << u"0%"_qs << QStringList{u"O'Neil 100%"_qs};
    }
    void aConditionFollowsThePrefixRulesInStoredOrder()
    {
        QFETCH(QString, fieldItem);
        QFETCH(QString, comparisonItem);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        fill();
        screen = host->open(u"zsquery"_qs);
        // The boxes are closed until this option is chosen, so it has to come before searchFor().
        option(u"选择条件"_qs);
        QVERIFY(boxesOpen());
        searchFor(screen, fieldItem, comparisonItem, typed);
        QCOMPARE(names(), listed);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void anIncompleteOrFruitlessConditionIsTold()
    {
        fill();
        screen = host->open(u"zsquery"_qs);
        option(u"选择条件"_qs);
        // The title has an exclamation mark that the title for empty listings lacks; the boxes are
        // compared by their exact text.
        const Box refused = notice(u"操作失败！"_qs, u"请输入查询条件！"_qs);
        // No field, then no value: the focus goes to the comparison box.
        searchFor(screen, {}, u"="_qs, u"张"_qs);
        QCOMPARE(QApplication::focusWidget(), comparison());
        searchFor(screen, u"姓名"_qs, {}, u""_qs);
        QCOMPARE(QApplication::focusWidget(), comparison());
        QCOMPARE(host->messages().boxes(), (QList<Box>{refused, refused}));
        // Both refusals leave the five rows of the opening listing in place.
        QCOMPARE(names().size(), 5);
        // 赵 occurs in no stored name, so this search is carried out and finds nothing: the notice
        // has another title and, unlike after a refusal, the grid is emptied.
        searchFor(screen, {}, {}, u"赵"_qs);
        QCOMPARE(host->messages().last(), notice(u"信息窗口"_qs, u"无符合条件的记录！"_qs));
        QCOMPARE(names(), QStringList());
    }

    void closedBoxesKeepWhatTheyHoldAndAreIgnored()
    {
        fill();
        screen = host->open(u"zsquery"_qs);
        option(u"选择条件"_qs);
        QVERIFY(choose(field(), u"姓名"_qs));
        QVERIFY(choose(comparison(), u"="_qs));
        typeInto(value(), u"张"_qs);
        option(u"全部"_qs);
        QVERIFY(boxesClosed());
        QCOMPARE(value()->text(), u"张"_qs);
        QCOMPARE(comparison()->currentText(), u"="_qs);
        query();
        QCOMPARE(names().size(), 5);
        // 李四 in front shows the sorted listing of all stays; the kept condition would have given
        // two rows, and the stored order begins with 张三丰.
        QCOMPARE(names().front(), u"李四"_qs);
        option(u"选择条件"_qs);
        // Nothing is typed again: the kept condition 姓名 = 张 takes effect as soon as the boxes are
        // open.
        query();
        QCOMPARE(names(), (QStringList{u"张三丰"_qs, u"张三"_qs}));
        QVERIFY(host->messages().boxes().isEmpty());
    }
};

// Supplies main() with the QApplication that the widgets need. The .moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(LodgingQueryTest)
#include "tst_lodgingquery.moc"
