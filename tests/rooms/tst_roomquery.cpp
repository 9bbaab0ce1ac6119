// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The room query: the rooms by number at opening and after "All", a search
// by number, type or status under the prefix rules in stored order, the
// not-found notice, and the completeness checks.
#include "querytest.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Runs the room query window against a TestHost, through the same menu, toolbar, boxes and buttons
// a clerk uses. The tests insert rooms first, open kfquery, search with searchFor() and compare
// the room numbers the grid shows as an ordered list. Order is part of what is checked: by number
// at opening and after All, but in the order of insertion for a condition. The message boxes the
// host recorded are compared as well, so a missing or an extra notice fails a test.
class RoomQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Calls to this set the stored order, which the condition tests expect back unsorted.
    void room(const QString &number, const QString &type, const QString &status)
    {
        host->insert(Tables::rooms, Row().set(u"房间号"_qs, number).set(u"房间类型"_qs, type).set(u"房态"_qs, status));
    }
    static ResultGrid *grid(Screen *screen) { return find<ResultGrid>(screen, u"grid"_qs); }
    static QStringList rooms(Screen *screen) { return shown(grid(screen), u"房间号"_qs); }

private slots:
    // The login comes before any window is opened, since the tests open theirs as this user.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3);
    }
    // The old host is gone before init() builds the next one; assigning over it would have both
    // alive for a moment.
    void cleanup() { host.reset(); }

    void theMenuAndTheToolbarOpenIt()
    {
        host->open(u"fdesktop"_qs);
        // The pad opened and the entry clicked.
        QMenu *pad = host->shell().window()->findChild<QMenu *>(u"客房管理"_qs);
        pad->popup(QPoint(0, 0));
        settle();
        // Stays null when the pad has no such entry, and the QVERIFY below then ends the test
        // before the pointer is used.
        QAction *entry = nullptr;
        for (QAction *a : pad->actions())
            if (a->objectName() == u"kfquery")
                entry = a;
        QVERIFY(entry && entry->isEnabled());
        // actionGeometry() is in the pad's own coordinates, so the click goes to the pad and hits
        // the middle of the entry.
        QTest::mouseClick(pad, Qt::LeftButton, {}, pad->actionGeometry(entry).center());
        settle();
        QCOMPARE(screensNamed(u"kfquery"_qs).size(), 1);
        click(find<QToolButton>(host->shell().window(), u"kfcx"_qs));
        settle();
        // The toolbar opens a second window instead of raising the first.
        QCOMPARE(screensNamed(u"kfquery"_qs).size(), 2);
        Screen *screen = screenNamed(u"kfquery"_qs);
        QCOMPARE(screen->windowTitle(), u"客房查询"_qs);
        QVERIFY(screen->frame() != screen); // inside the main window
        click(button(screen, u"退出"_qs));
        settle();
        // 退出 closes just the window it was pressed in; the other one stays open.
        QCOMPARE(screensNamed(u"kfquery"_qs).size(), 1);
    }

    void itOpensOnEveryRoomByNumberAndAllListsThemSo()
    {
        // 99 is there to tell text order from number order: as text it comes after 201, because 9
        // is greater than 2.
        for (const QString &number : {u"201"_qs, u"101"_qs, u"110"_qs, u"99"_qs})
            room(number, u"标准间"_qs, u"空闲"_qs);
        Screen *screen = host->open(u"kfquery"_qs);
        QCOMPARE(find<QComboBox>(screen, u"field"_qs)->currentText(), u"房间号"_qs);
        QCOMPARE(items(find<QComboBox>(screen, u"field"_qs)), (QStringList{u"房间号"_qs, u"房间类型"_qs, u"房态"_qs}));
        // No comparison is chosen at first, which is why pressing 查询 at once counts as incomplete.
        QCOMPARE(find<QComboBox>(screen, u"comparison"_qs)->currentIndex(), -1);
        QVERIFY(find<QLineEdit>(screen, u"value"_qs)->isEnabled());
        const QStringList byNumber{u"101"_qs, u"110"_qs, u"201"_qs, u"99"_qs}; // text order
        QCOMPARE(rooms(screen), byNumber);
        // Added while the window is open, so All has to read the table again to show it. As text
        // 100 comes before 101, hence the front of the list.
        room(u"100"_qs, u"标准间"_qs, u"维修"_qs);
        searchFor(screen, {}, u"All"_qs, {});
        QCOMPARE(rooms(screen), (QStringList{u"100"_qs} + byNumber));
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void allOnAnEmptyTableListsNothingAndSaysNothing()
    {
        Screen *screen = host->open(u"kfquery"_qs);
        searchFor(screen, {}, u"All"_qs, {});
        QCOMPARE(grid(screen)->model()->rowCount(), 0);
        // Finding nothing is announced for a condition, but not for All.
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void conditionsFollowThePrefixRulesInStoredOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("free rooms") << u"房态"_qs << u"="_qs << u"空闲"_qs << QStringList{u"110"_qs, u"101"_qs, u"201"_qs};
        // 住 is the second character of 入住, so like has to match inside the value and not just at
        // its beginning.
        QTest::newRow("status holding 住") << u"房态"_qs << u"like"_qs << u"住"_qs << QStringList{u"105"_qs};
        // = compares as many characters as were typed: 10 takes 105, 101 and 109, but not 110.
        QTest::newRow("number beginning 10")
            << u"房间号"_qs << u"="_qs << u"10"_qs << QStringList{u"105"_qs, u"101"_qs, u"109"_qs};
        // > also looks at the beginning only. 110 begins with 1 and so is not after 1, though as a
        // whole text it would be; 201 alone is left.
        QTest::newRow("after 1") << u"房间号"_qs << u">"_qs << u"1"_qs << QStringList{u"201"_qs};
        QTest::newRow("before 2") << u"房间号"_qs << u"<"_qs << u"2"_qs
                                  << QStringList{u"110"_qs, u"105"_qs, u"101"_qs, u"109"_qs};
        // With three characters typed the whole number is compared: 105 itself is out, 101 is
        // before it, and 110, 201 and 109 remain.
        QTest::newRow("after 105") << u"房间号"_qs << u">"_qs << u"105"_qs << QStringList{u"110"_qs, u"201"_qs, u"109"_qs};
        QTest::newRow("type beginning 豪") << u"房间类型"_qs << u"="_qs << u"豪"_qs << QStringList{u"105"_qs, u"109"_qs};
    }
    void conditionsFollowThePrefixRulesInStoredOrder()
    {
        QFETCH(QString, field);
        QFETCH(QString, comparison);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        // Inserted out of number order on purpose: sorted, the free rooms would be 101, 110, 201
        // and not the 110, 101, 201 expected above.
        room(u"110"_qs, u"标准间"_qs, u"空闲"_qs);
        room(u"105"_qs, u"豪华间"_qs, u"入住"_qs);
        room(u"101"_qs, u"标准间"_qs, u"空闲"_qs);
        room(u"201"_qs, u"单人间"_qs, u"空闲"_qs);
        room(u"109"_qs, u"豪华套房"_qs, u"维修"_qs);
        Screen *screen = host->open(u"kfquery"_qs);
        searchFor(screen, field, comparison, value);
        QCOMPARE(rooms(screen), found);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void aRoomThatIsNotThereIsTold()
    {
        room(u"101"_qs, u"标准间"_qs, u"空闲"_qs);
        Screen *screen = host->open(u"kfquery"_qs);
        // No number begins with 3, so the search succeeds but finds nothing.
        searchFor(screen, {}, u"="_qs, u"3"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"客房不存在"_qs)});
        // The room listed at opening is cleared away, unlike after a refused query.
        QCOMPARE(grid(screen)->model()->rowCount(), 0);
    }

    void anIncompleteQueryChangesNothing()
    {
        room(u"101"_qs, u"标准间"_qs, u"空闲"_qs);
        Screen *screen = host->open(u"kfquery"_qs);
        click(button(screen, u"查询"_qs));
        // The focus goes to the first thing missing, here the comparison.
        QCOMPARE(QApplication::focusWidget()->objectName(), u"comparison"_qs);
        // A value of blanks alone counts as no value.
        searchFor(screen, u"房态"_qs, u"like"_qs, u"  "_qs);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"value"_qs);
        const Box refused = notice(u"操作失败！"_qs, u"请输入查询条件！"_qs);
        QCOMPARE(host->messages().boxes(), (QList<Box>{refused, refused}));
        // Still the list from the opening: a refused query never gets as far as the grid.
        QCOMPARE(rooms(screen), QStringList{u"101"_qs});
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here as well.
QTEST_MAIN(RoomQueryTest)
#include "tst_roomquery.moc"
