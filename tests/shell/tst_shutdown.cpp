// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up and shutdown: the splash screen's hand-over to the login, and
// every request to quit closing each open window once.
#include "shell/mainwindow.h"
#include "shell/splash.h"
#include "store/runstate.h"
#include "stubscreen.h"
#include "testhost.h"
#include "widgets/progresswindow.h"
#include "widgets/registry.h"

#include <QAction>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Only insideMain departs from the defaults of WindowTraits, so a screen opened with these traits
// tests the quit path for a window that is not inside the main one.
WindowTraits ownWindow()
{
    WindowTraits t;
    t.insideMain = false;
    return t;
}
WindowTraits noCloseBox()
{
    WindowTraits t;
    t.closeBox = false;
    return t;
}
} // namespace

// Each test builds a TestHost of its own, but the tests share one process and with it the
// ScreenRegistry, RunState and the close counter of StubScreen. loginRequests() counts the entries
// for "admin" in the registry's list of requests. Two splash tests both expect 1, so that list has
// to start afresh for each host.
class ShutdownTest : public QObject {
    Q_OBJECT

    int loginRequests() { return int(ScreenRegistry::instance().requests().count(u"admin"_qs)); }

private slots:
    void initTestCase()
    {
        // Each factory makes a new StubScreen per call, which lets the quit test open "inside"
        // twice and get two windows. The names are registered once, before the first test, and
        // hold for the whole run.
        ScreenRegistry::instance().add(u"inside"_qs, [] { return new StubScreen(u"inside"_qs); });
        ScreenRegistry::instance().add(u"own"_qs, [] { return new StubScreen(u"own"_qs, ownWindow()); });
        ScreenRegistry::instance().add(u"fixed"_qs, [] { return new StubScreen(u"fixed"_qs, noCloseBox()); });
    }

    void startUpShowsTheMainWindowAndTheSplash()
    {
        TestHost host({.showSplash = true});
        MainWindow *window = host.shell().window();
        QCOMPARE(window->windowTitle(), u"Vestrolo"_qs);
        // The window state is a set of flags, so the test masks out the one it needs instead of
        // comparing the whole value.
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(window->centralWidget()->objectName(), u"ncover"_qs);
        QCOMPARE(window->menuBar()->actions().size(), 8);
        Screen *splash = screenNamed(u"main"_qs);
        QVERIFY(splash);
        QCOMPARE(splash->windowTitle(), u"欢迎使用Vestrolo"_qs);
        QCOMPARE(RunState::instance().purview(), 5);
        QVERIFY(!RunState::instance().fourDigitYears());
    }

    void aKeyOnTheSplashOpensTheLoginOnce()
    {
        TestHost host({.showSplash = true});
        auto *splash = qobject_cast<Splash *>(screenNamed(u"main"_qs));
        // Both keys go out before settle(), so the second arrives while the hand-over of the first
        // may still be under way. The splash must therefore outlive its own key handler.
        QTest::keyClick(splash, Qt::Key_Space);
        QTest::keyClick(splash, Qt::Key_A);
        settle();
        QVERIFY(!screenNamed(u"main"_qs));
        QCOMPARE(screensNamed(u"admin"_qs).size(), 1);
        // Counting requests as well as windows catches a second request even if it opened no
        // second login.
        QCOMPARE(loginRequests(), 1);
    }

    void theSplashTimerOpensTheLoginOnce()
    {
        TestHost host({.showSplash = true});
        auto *splash = qobject_cast<Splash *>(screenNamed(u"main"_qs));
        QCOMPARE(splash->timer()->interval(), 5000);
        QVERIFY(splash->timer()->isSingleShot());
        // start(1) also replaces the interval, so the check for 5000 has to come before it.
        splash->timer()->start(1); // let the time run out now
        QTRY_VERIFY(screenNamed(u"admin"_qs));
        // QTRY_VERIFY returns as soon as the login appears. The further 50 ms give a second
        // time-out the chance to show itself before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(loginRequests(), 1);
        QCOMPARE(screensNamed(u"admin"_qs).size(), 1);
    }

    void quitClosesEveryOpenWindowOnceThenEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu") << u"menu"_qs;
        QTest::newRow("Alt+F4") << u"alt-f4"_qs;
        QTest::newRow("toolbar") << u"toolbar"_qs;
        QTest::newRow("close box") << u"close-box"_qs;
    }
    void quitClosesEveryOpenWindowOnceThenEnds()
    {
        QFETCH(QString, how);
        TestHost host;
        int ended = 0;
        // Stands in for the real end of the program, so the test can go on and count the calls. At
        // that moment each screen still listed must already be closing: two listed and two closing
        // give 0, while one left open gives 1 and fails.
        host.shell().setEndApplication([&] {
            ++ended;
            QCOMPARE(
                Screen::openScreens().size() -
                    [] {
                        int closing = 0;
                        for (Screen *s : Screen::openScreens())
                            closing += s->isClosing();
                        return closing;
                    }(),
                0);
        });
        host.loginAs(1);
        host.open(u"fdesktop"_qs);
        // Four stub windows, two of them under the same name, make up the 4 closes expected below;
        // "fdesktop" is open too but adds nothing to that count.
        for (const QString &form : {u"inside"_qs, u"inside"_qs, u"own"_qs, u"fixed"_qs})
            host.open(form);
        // The counter is static and runs on from row to row. Without the reset the second way of
        // quitting would start from the closes of the first.
        StubScreen::closes() = 0;
        MainWindow *window = host.shell().window();
        // The menu action and the toolbar button share the object name "quit"; the type given to
        // findChild tells them apart. A value of "how" that matches none of the three names falls
        // through to the close box.
        if (how == u"menu")
            window->menuBar()->findChild<QAction *>(u"quit"_qs)->trigger();
        else if (how == u"alt-f4")
            QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
        else if (how == u"toolbar")
            click(window->findChild<QToolButton *>(u"quit"_qs));
        else
            window->close();
        settle();
        QCOMPARE(ended, 1);
        QCOMPARE(StubScreen::closes(), 4);
        QVERIFY(Screen::openScreens().isEmpty());
        QVERIFY(host.shell().hasQuit());
    }

    // A request of the system waits while work goes on behind a progress
    // window (it must be allowed to finish or undo itself), then ends as 退出.
    void theSystemsRequestWaitsForWorkBehindAProgressWindow()
    {
        TestHost host;
        int ended = 0;
        host.shell().setEndApplication([&] { ++ended; });
        host.loginAs(1);
        host.open(u"inside"_qs);
        auto *progress = new ProgressWindow(host.shell().window(), u"系统初始化"_qs);
        progress->show();
        host.shell().endOnSystemRequest();
        // Waits half a second to show that nothing happens: the request must neither end the
        // program nor close "inside", the one screen open. The progress window is not counted as a
        // screen.
        QTest::qWait(500);
        QCOMPARE(ended, 0);
        QCOMPARE(Screen::openScreens().size(), 1);
        progress->finish();
        // The shell may notice the end of the work a little later, so this polls instead of
        // comparing at once.
        QTRY_COMPARE(ended, 1);
        QVERIFY(Screen::openScreens().isEmpty());
        delete progress;
    }

    void quittingDuringTheLoginClosesItAndEnds()
    {
        TestHost host;
        host.open(u"admin"_qs);
        QTest::keyClick(screenNamed(u"admin"_qs), Qt::Key_F4, Qt::AltModifier);
        settle();
        QVERIFY(!screenNamed(u"admin"_qs));
        QVERIFY(host.shell().hasQuit());
        // The same purview as at start-up: leaving the login without logging in grants no other.
        QCOMPARE(RunState::instance().purview(), 5);
    }

    void aWindowWithoutCloseBoxClosesOnlyWhenTheScreenSaysSo()
    {
        TestHost host;
        Screen *fixed = host.open(u"fixed"_qs);
        fixed->frame()->close();
        settle();
        // This check comes before the next use of "fixed", because the pointer would dangle if
        // close() had removed the screen.
        QVERIFY(screenNamed(u"fixed"_qs));
        QVERIFY(!(fixed->frame()->windowFlags() & Qt::WindowCloseButtonHint));
        fixed->closeScreen();
        settle();
        QVERIFY(!screenNamed(u"fixed"_qs));
    }
};

QTEST_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
