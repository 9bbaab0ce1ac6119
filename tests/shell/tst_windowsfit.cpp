// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window fits a small screen: on a 1920×1080 screen scaled to 200 %
// (960×540 device-independent pixels, the main window maximised under a
// title bar) each screen opens whole inside the main window, with its
// toolbar shown, and none is squeezed below what its boxes need.
#include "shell/mainwindow.h"
#include "testhost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class WindowsFitTest : public QObject {
    Q_OBJECT

private slots:
    void everyScreenOpensWholeOnASmallScreen_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form :
             {"kfyd",       "zsdj",    "tiaofangdj", "zjyj",           "tsjz",     "kfquery",  "fangtaiquery", "kfydquery",
              "zsquery",    "tsquery", "sftx",       "gzquery",        "kerenjz",  "kfmanage", "kflxmanage",   "ygmanage",
              "gzdwmanage", "bdwdy",   "bmdy",       "modifypassword", "fpurview", "help",     "about"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }
    void everyScreenOpensWholeOnASmallScreen()
    {
        QFETCH(QString, form);
        TestHost host;
        host.loginAs(1);
        host.open(u"fdesktop"_qs);
        MainWindow *window = host.shell().window();
        window->showNormal();
        window->setGeometry(0, 0, 960, 530);
        settle();

        Screen *screen = host.open(form);
        QVERIFY(screen);
        auto *sub = qobject_cast<QMdiSubWindow *>(screen->frame());
        QVERIFY(sub);
        const QRect room = window->ncover()->viewport()->rect();
        QVERIFY2(room.contains(sub->geometry()), qPrintable(QStringLiteral("%1×%2 at %3,%4 in %5×%6")
                                                                .arg(sub->width())
                                                                .arg(sub->height())
                                                                .arg(sub->x())
                                                                .arg(sub->y())
                                                                .arg(room.width())
                                                                .arg(room.height())));
        QVERIFY(sub->height() >= sub->minimumSizeHint().height());
        QVERIFY(sub->width() >= sub->minimumSizeHint().width());
    }
};

QTEST_MAIN(WindowsFitTest)
#include "tst_windowsfit.moc"
