// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main menu and the desktop toolbar: pads, entries, gating by the login
// variables, opening screens by form name.
#include "shell/mainwindow.h"
#include "store/runstate.h"
#include "stubscreen.h"
#include "testhost.h"
#include "widgets/registry.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Reads the menu bar and the toolbar of the main window and compares their entries, order and
// enabled state with what a login may use. Pads and entries are found by object name, which for an
// entry that opens a screen is the form name. The rights live in RunState and are read when a pad
// opens, so a test first sets the login, then opens the pad, then looks. The toolbar is there once
// the screen "fdesktop" has been opened.
class MenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    QMenuBar *bar() { return host->shell().window()->menuBar(); }
    // Finds the pad by its object name, which has no access key: 客房管理 here, 客房管理(&R) as its title.
    // The result is null if no pad has that name.
    QMenu *pad(const QString &name) { return bar()->findChild<QMenu *>(name); }
    // Opens a pad as the user would, which re-reads the gating.
    QMenu *openPad(const QString &name)
    {
        QMenu *menu = pad(name);
        // popup() returns at once, where exec() would wait for the user. Showing the menu is what
        // brings its entries up to date, and they keep that state after it is hidden, so callers
        // can read or trigger them.
        menu->popup(QPoint(0, 0));
        settle();
        menu->hide();
        return menu;
    }
    QStringList enabledEntries(const QString &padName)
    {
        QStringList names;
        // Opens the pad first, so the result fits the login at the time of the call. Entries come
        // in menu order, without separators.
        for (QAction *a : openPad(padName)->actions())
            if (!a->isSeparator() && a->isEnabled())
                names << a->objectName();
        return names;
    }
    QStringList enabledButtons()
    {
        QStringList names;
        // Qt puts tool buttons of its own into a main window, such as the extension buttons that
        // show entries for which a bar has no room. The test of the parent drops those outside a
        // toolbar, and the prefix "qt_" drops the toolbar's own.
        for (QToolButton *b : host->shell().window()->findChildren<QToolButton *>())
            if (b->isEnabled() && qobject_cast<QToolBar *>(b->parentWidget()) && !b->objectName().startsWith(u"qt_"_qs))
                names << b->objectName();
        return names;
    }
    static const QStringList &padNames()
    {
        // In menu bar order. The test before login joins the entries of all pads into one list, so
        // a different order here would change what it compares.
        static const QStringList names{u"前台管理"_qs,     u"客房管理"_qs,   u"查询统计"_qs, u"挂帐管理"_qs,
                                       u"基础信息设置"_qs, u"系统初始化"_qs, u"系统维护"_qs, u"帮助"_qs};
        return names;
    }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup() { host.reset(); }

    void theMenuBarHoldsTheEightPadsWithAccessKeys()
    {
        QStringList titles;
        for (QAction *a : bar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{u"前台管理(&Q)"_qs, u"客房管理(&R)"_qs, u"查询统计(&T)"_qs, u"挂帐管理(&G)"_qs,
                                      u"基础信息设置(&B)"_qs, u"系统初始化(&S)"_qs, u"系统维护(&W)"_qs, u"帮助(&H)"_qs}));
        QStringList front;
        // A separator becomes "-", so the comparison covers the grouping as well as the entries.
        for (QAction *a : pad(u"前台管理"_qs)->actions())
            front << (a->isSeparator() ? u"-"_qs : a->text());
        // The part after the tab is what a menu shows in its shortcut column. It belongs to the
        // text and so is compared with it.
        QCOMPARE(front, (QStringList{u"客房预定(&A)"_qs, u"-"_qs, u"住宿登记(&B)"_qs, u"-"_qs, u"调房登记(&C)"_qs, u"-"_qs,
                                     u"追加押金(&D)"_qs, u"-"_qs, u"退宿结帐(&E)"_qs, u"-"_qs, u"退出(&X)\tALT+F4"_qs,
                                     u"-"_qs, u"房态图(&F)\tF9"_qs, u"交班(&J)"_qs, u"夜审(&N)"_qs}));
        QStringList help;
        for (QAction *a : pad(u"帮助"_qs)->actions())
            help << a->text();
        QCOMPARE(help, (QStringList{u"帮助(&A)\tF1"_qs, u"关于本软件(&B)..."_qs}));
        // The index counts separators too. This entry is captioned as operator management but
        // carries the form name "modifypassword", the same screen the login opens on a first run.
        QCOMPARE(pad(u"系统初始化"_qs)->actions().at(3)->text(), u"操作员管理(&C)"_qs);
        QCOMPARE(pad(u"系统初始化"_qs)->actions().at(3)->objectName(), u"modifypassword"_qs);
    }

    void altAndALetterOpensAPad()
    {
        // The letter comes from the (&R) in the pad's title, so changing a title's access key
        // breaks this.
        QTest::keyClick(host->shell().window(), Qt::Key_R, Qt::AltModifier);
        settle();
        QVERIFY(pad(u"客房管理"_qs)->isVisible());
        pad(u"客房管理"_qs)->hide();
    }

    void beforeLoginOnlyExitHelpAndAboutAreEnabled()
    {
        QStringList enabled;
        // Gathers all eight pads into one list: "quit" comes from the first pad, "help" and
        // "about" from the last, and the six between add nothing.
        for (const QString &name : padNames())
            enabled << enabledEntries(name);
        QCOMPARE(enabled, (QStringList{u"quit"_qs, u"help"_qs, u"about"_qs}));
        for (QAction *a : bar()->actions())
            QVERIFY(a->isEnabled()); // pads are never disabled
        QVERIFY(!screenNamed(u"fdesktop"_qs));
        QVERIFY(!host->shell().window()->findChild<QToolBar *>());
    }

    void gatingIsReadAgainWhenAPadOpens()
    {
        // Opens the pad once with nobody logged in, so that the same pad has to change when it is
        // opened again after the login.
        QVERIFY(!enabledEntries(u"前台管理"_qs).contains(u"zsdj"_qs));
        host->loginAs(3);
        QCOMPARE(enabledEntries(u"前台管理"_qs),
                 (QStringList{u"kfyd"_qs, u"zsdj"_qs, u"tiaofangdj"_qs, u"zjyj"_qs, u"tsjz"_qs, u"quit"_qs, u"fangtaitu"_qs,
                              u"jiaoban"_qs, u"yeshen"_qs}));
        // Level 3 gets the whole front desk pad but nothing in the basic settings or the two
        // system pads.
        QCOMPARE(enabledEntries(u"基础信息设置"_qs), QStringList());
        QCOMPARE(enabledEntries(u"系统初始化"_qs), QStringList());
        QCOMPARE(enabledEntries(u"系统维护"_qs), QStringList());
        QCOMPARE(enabledEntries(u"挂帐管理"_qs), (QStringList{u"gzquery"_qs, u"kerenjz"_qs}));
    }

    void toolbarFollowsTheRightsOfTheLogin_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QStringList>("enabled");
        // In toolbar order, since enabledButtons() is compared as a list and not as a set.
        const QStringList all{u"kfyd"_qs, u"zsdj"_qs, u"tsjz"_qs,   u"zscx"_qs, u"kfcx"_qs,
                              u"ftck"_qs, u"sftx"_qs, u"kfinfo"_qs, u"quit"_qs};
        QTest::newRow("administrator") << 1 << QStringList() << all;
        // The pattern keeps names that do not start with "kfinfo", so an ordinary operator has
        // eight of the nine buttons.
        QTest::newRow("ordinary") << 3 << QStringList() << QStringList(all).filter(QRegularExpression(u"^(?!kfinfo)"_qs));
        // At level 4 the granted areas decide. The query area brings "zscx" and "sftx", but not
        // the room queries "kfcx" and "ftck".
        QTest::newRow("queries only") << 4 << QStringList{u"查询统计"_qs} << QStringList{u"zscx"_qs, u"sftx"_qs, u"quit"_qs};
        // An area is granted on purpose: level 5 must shut its buttons all the same and leave only
        // "quit".
        QTest::newRow("nobody") << 5 << QStringList{u"前台管理"_qs} << QStringList{u"quit"_qs};
    }
    void toolbarFollowsTheRightsOfTheLogin()
    {
        QFETCH(int, level);
        QFETCH(QStringList, areas);
        QFETCH(QStringList, enabled);
        host->loginAs(4, u"测试员"_qs, areas);
        // Sets the level alone and keeps the areas granted by the login above, which is how the
        // row for level 5 gets a right that must not count. Levels 1 to 3 then log in again in the
        // plain way.
        RunState::instance().setPurview(level);
        if (level <= 3)
            host->loginAs(level);
        // Opened after the rights are set, because the toolbar comes with this screen.
        host->open(u"fdesktop"_qs);
        QCOMPARE(enabledButtons(), enabled);
    }

    void toolbarHoldsItsButtonsInOrderThenTheTitle()
    {
        host->loginAs(1);
        host->open(u"fdesktop"_qs);
        auto *toolbar = host->shell().window()->findChild<QToolBar *>();
        QVERIFY(toolbar);
        QCOMPARE(toolbar->windowTitle(), u"Vestrolo"_qs);
        QVERIFY(!toolbar->isMovable());
        QVERIFY(!toolbar->isFloatable());
        QStringList captions;
        QStringList names;
        for (QAction *a : toolbar->actions()) {
            // Gives the button made for an action, or the widget that was put in itself. The title
            // is a label, so it adds to the names but not to the captions.
            QWidget *w = toolbar->widgetForAction(a);
            names << w->objectName();
            if (auto *b = qobject_cast<QToolButton *>(w)) {
                captions << b->text();
                QCOMPARE(b->toolTip(), b->text());
                QVERIFY(!b->icon().isNull());
            }
        }
        QCOMPARE(captions, (QStringList{u"客房预定"_qs, u"住宿登记"_qs, u"退宿结帐"_qs, u"住宿查询"_qs, u"客房查询"_qs,
                                        u"房态查看"_qs, u"宿费提醒"_qs, u"客房信息"_qs, u"退出"_qs}));
        QCOMPARE(names.last(), u"title"_qs);
        QVERIFY(!find<QLabel>(toolbar, u"title"_qs)->pixmap().isNull());
    }

    void anEntryOpensItsScreenByNameEveryTime()
    {
        ScreenRegistry::instance().add(u"kfyd"_qs, [] { return new StubScreen(u"kfyd"_qs); });
        host->loginAs(1);
        QAction *reserve = openPad(u"前台管理"_qs)->findChild<QAction *>(u"kfyd"_qs);
        QVERIFY(reserve);
        ScreenRegistry::instance().clearRequests();
        reserve->trigger();
        reserve->trigger();
        settle();
        // A second trigger opens a second screen and does not bring the first one back to the
        // front.
        QCOMPARE(screensNamed(u"kfyd"_qs).size(), 2);
        QCOMPARE(ScreenRegistry::instance().requests(), (QStringList{u"kfyd"_qs, u"kfyd"_qs}));
        // An entry whose screen is not there yet opens nothing.
        openPad(u"系统维护"_qs)->findChild<QAction *>(u"syscsh"_qs)->trigger();
        // The request is recorded under its form name even though no screen came of it.
        QCOMPARE(ScreenRegistry::instance().requests().last(), u"syscsh"_qs);
    }

    void theDailyReportComesAfterTheQueryPadsOwnEntries()
    {
        QStringList entries;
        for (QAction *a : pad(u"查询统计"_qs)->actions())
            entries << (a->isSeparator() ? u"-"_qs : a->text());
        QCOMPARE(entries, (QStringList{u"预定房查询(&A)"_qs, u"住宿查询(&B)"_qs, u"退宿查询(&C)"_qs, u"-"_qs, u"宿费提醒(&D)"_qs,
                                       u"-"_qs, u"营业日报(&E)"_qs}));
        // Three states in turn: nobody logged in, level 4 with another area, and level 4 with the
        // query area. Only the last one enables the daily report.
        QVERIFY(!enabledEntries(u"查询统计"_qs).contains(u"yyrb"_qs));
        host->loginAs(4, u"测试员"_qs, {u"客房管理"_qs});
        QVERIFY(!enabledEntries(u"查询统计"_qs).contains(u"yyrb"_qs));
        host->loginAs(4, u"测试员"_qs, {u"查询统计"_qs});
        QCOMPARE(enabledEntries(u"查询统计"_qs),
                 (QStringList{u"kfydquery"_qs, u"zsquery"_qs, u"tsquery"_qs, u"sftx"_qs, u"yyrb"_qs}));
        // Goes on to open the real screen, to show that the entry's name leads to a registered
        // form with the right title.
        openPad(u"查询统计"_qs)->findChild<QAction *>(u"yyrb"_qs)->trigger();
        settle();
        QVERIFY(screenNamed(u"yyrb"_qs));
        QCOMPARE(screenNamed(u"yyrb"_qs)->windowTitle(), u"营业日报"_qs);
    }
};

// The main function made here creates a QApplication, which menus and toolbars need, before it
// runs the tests.
QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
