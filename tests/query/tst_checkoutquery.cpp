// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The check-out query: the check-out table as it is stored until the first
// query, "All" by voucher number, a search by guest name or ID number under
// the prefix rules, its notices, and a grid that never edits.
#include "querytest.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Drives the check-out query screen through its widgets and compares the names in the grid with
// three fixture rows. Their stored order differs from their voucher order, so each expected list
// also tells which order the screen used. Each test gets a fresh host from init(), opens the
// screen, searches, and then looks at the grid and at the message boxes recorded so far.
class CheckOutQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Sets only the voucher, name and ID number, the columns these tests search, sort or read.
    void checkout(const QString &voucher, const QString &name, const QString &id)
    {
        host->insert(Tables::checkouts, Row().set(u"凭证号码"_qs, voucher).set(u"姓名"_qs, name).set(u"证件号码"_qs, id));
    }
    static ResultGrid *grid(Screen *screen) { return find<ResultGrid>(screen, u"grid"_qs); }
    static QStringList names(Screen *screen) { return shown(grid(screen), u"姓名"_qs); }

private slots:
    // Voucher 0002 goes in before 0001, so stored order gives 张三丰, 李四, 张三 and voucher order gives
    // 李四, 张三丰, 张三.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3);
        checkout(u"T2003-07-15ZSD0002"_qs, u"张三丰"_qs, u"330103"_qs);
        checkout(u"T2003-07-15ZSD0001"_qs, u"李四"_qs, u"330101"_qs);
        checkout(u"T2003-07-16ZSD0001"_qs, u"张三"_qs, u"330102"_qs);
    }
    void cleanup() { host.reset(); }

    void theMenuOpensItOnTheTableAsStored()
    {
        QMenu *pad = host->shell().window()->findChild<QMenu *>(u"查询统计"_qs);
        // The pad is shown and settled first, because the entry's position is needed for a real
        // mouse click.
        pad->popup(QPoint(0, 0));
        settle();
        for (QAction *a : pad->actions())
            if (a->objectName() == u"tsquery")
                QTest::mouseClick(pad, Qt::LeftButton, {}, pad->actionGeometry(a).center());
        settle();
        Screen *screen = screenNamed(u"tsquery"_qs);
        // If no entry had matched, nothing would have been clicked; this stops the test before the
        // null pointer is used.
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"退房查询"_qs);
        QCOMPARE(find<QComboBox>(screen, u"field"_qs)->currentText(), u"姓名"_qs);
        QCOMPARE(names(screen), (QStringList{u"张三丰"_qs, u"李四"_qs, u"张三"_qs}));
        const QAbstractItemModel *model = grid(screen)->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"凭证号码"_qs);
        QCOMPARE(model->columnCount(), 30);
    }

    void theGridNeverEditsTheTable()
    {
        Screen *screen = host->open(u"tsquery"_qs);
        ResultGrid *view = grid(screen);
        const QRect cell = view->visualRect(view->model()->index(0, 1));
        // Tries the usual ways into a cell editor: a double click, typing, then Return to commit.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(view->viewport(), u"xyz"_qs);
        QTest::keyClick(view->viewport(), Qt::Key_Return);
        settle();
        QVERIFY(!(view->model()->flags(view->model()->index(0, 1)) & Qt::ItemIsEditable));
        // The store and the grid are both read back, since an edit could reach one without the
        // other.
        QCOMPARE(host->rows(Tables::checkouts).front().text(u"姓名"_qs), u"张三丰"_qs);
        QCOMPARE(names(screen).front(), u"张三丰"_qs);
    }

    void allListsByVoucherAndSaysNothingOnAnEmptyTable()
    {
        Screen *screen = host->open(u"tsquery"_qs);
        searchFor(screen, {}, u"All"_qs, {});
        QCOMPARE(names(screen), (QStringList{u"李四"_qs, u"张三丰"_qs, u"张三"_qs}));
        // The table is emptied behind the open screen; pressing the button again repeats the "All"
        // search, now with no rows to find.
        host->table(Tables::checkouts).empty();
        click(button(screen, u"查询"_qs));
        QCOMPARE(grid(screen)->model()->rowCount(), 0);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void aSurnameListsTheNamesBeginningWithItInStoredOrder()
    {
        Screen *screen = host->open(u"tsquery"_qs);
        // "=" matches by prefix: 张 finds 张三丰 and 张三 but not 李四. By voucher the order would be the
        // same, as 0002 of the 15th precedes the 16th.
        searchFor(screen, {}, u"="_qs, u"张"_qs);
        QCOMPARE(names(screen), (QStringList{u"张三丰"_qs, u"张三"_qs}));
        // Of the IDs 330103, 330101 and 330102, the middle one equals the value and drops out.
        searchFor(screen, u"证件号码"_qs, u">"_qs, u"330101"_qs);
        QCOMPARE(names(screen), (QStringList{u"张三丰"_qs, u"张三"_qs}));
        QVERIFY(host->messages().boxes().isEmpty());
        // No ID begins with 4401, so the notice appears and the grid is emptied instead of keeping
        // the rows of the search before.
        searchFor(screen, u"证件号码"_qs, u"="_qs, u"4401"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"无符合条件的记录！"_qs)});
        QCOMPARE(grid(screen)->model()->rowCount(), 0);
    }

    void aQueryRightAfterOpeningAsksForTheComparison()
    {
        Screen *screen = host->open(u"tsquery"_qs);
        click(button(screen, u"查询"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, u"请输入查询条件！"_qs)});
        // The focus lands on the box still to be filled in.
        QCOMPARE(QApplication::focusWidget()->objectName(), u"comparison"_qs);
        // The refused query leaves the stored table in the grid, all three rows.
        QCOMPARE(names(screen).size(), 3);
    }
};

QTEST_MAIN(CheckOutQueryTest)
#include "tst_checkoutquery.moc"
