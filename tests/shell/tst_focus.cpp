// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whenever a window goes away, the window that comes to the front has the
// keyboard: on the first run, between screens inside the main window, and
// between the room status view's two windows.
#include "screens/rooms/roomstatus.h"
#include "screens/setup/operatorlist.h"
#include "screens/setup/operatormanagement.h"
#include "shell/mainwindow.h"
#include "testhost.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Checks which window holds the keyboard after another one closes or hides. Each test opens
// windows on a fresh host, leaves one through its exit button, lets pending events run with
// settle(), and then asks hasTheKeys() about the window that should be in front. The focus is only
// meaningful after settle().
class FocusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // The keys go to a control of that window, which is the one in front.
    static bool hasTheKeys(QWidget *window)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus) || !focus->isVisible())
            return false;
        // A window whose parent is not an MDI subwindow passes on focus alone; inside the main
        // window its subwindow must also be the active one.
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        return !sub || sub->mdiArea()->activeSubWindow() == sub;
    }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup() { host.reset(); }

    void theFirstRunLeavesTheKeysWithTheWindowInFront()
    {
        Screen *login = host->open(u"admin"_qs);
        // No operator has been added, so confirming leads to the operator management screen
        // instead of a login.
        click(button(login, u"确定"_qs));
        settle();
        auto *setup = qobject_cast<OperatorManagement *>(screenNamed(u"modifypassword"_qs));
        QVERIFY(setup && setup->operatorList());
        QWidget *list = setup->operatorList();
        click(button(list, u"添加"_qs));
        typeInto(find<QLineEdit>(list, u"操作员姓名"_qs), u"管理员"_qs);
        typeInto(find<QLineEdit>(list, u"密码"_qs), u"1234"_qs);
        click(button(list, u"保存"_qs));
        QCOMPARE(host->rows(Tables::purview).size(), size_t(1));
        // The windows are left from the innermost outwards, list, then management, then login, and
        // the keys must follow at each step.
        click(button(list, u"退出"_qs));
        settle();
        QVERIFY(hasTheKeys(setup));
        click(button(setup, u"×退出"_qs));
        settle();
        QVERIFY(hasTheKeys(login));
    }

    void closingAScreenBringsBackTheOneUsedBeforeIt()
    {
        host->loginAs(1);
        Screen *first = host->open(u"kfyd"_qs);
        Screen *second = host->open(u"zsdj"_qs);
        Screen *third = host->open(u"tiaofangdj"_qs);
        click(button(third, u"退出"_qs));
        settle();
        QVERIFY(hasTheKeys(second));
        // Use counts, not the order of opening: the first screen was opened before the second, but
        // the second was in front just before this call, so closing the first returns to the
        // second.
        bringToFront(first);
        click(button(first, u"退出"_qs));
        settle();
        QVERIFY(hasTheKeys(second));
    }

    void hidingTheLodgingWindowGivesTheKeysToTheRooms()
    {
        host->loginAs(1);
        host->insert(Tables::rooms, Row().set(u"房间号"_qs, u"101"_qs).set(u"房态"_qs, u"空闲"_qs));
        auto *view = qobject_cast<RoomStatus *>(host->open(u"fangtaiquery"_qs));
        QListWidget *rooms = view->roomList();
        // The click goes to the viewport because visualItemRect() gives viewport coordinates.
        QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, rooms->visualItemRect(rooms->item(0)).center());
        settle();
        QVERIFY(view->lodgingFrame() && view->lodgingFrame()->isVisible());
        click(button(view->lodging(), u"查询"_qs)); // the keys are in the lodging window now
        click(button(view->lodging(), u"退出"_qs));
        settle();
        QVERIFY(hasTheKeys(view));
    }
};

QTEST_MAIN(FocusTest)
#include "tst_focus.moc"
