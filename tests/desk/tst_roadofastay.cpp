// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One guest's road through the front desk, opened from the toolbar as a
// clerk would: check-in, the room status view, check-out, the view again.
#include "screens/rooms/roomstatus.h"
#include "shell/mainwindow.h"
#include "testhost.h"
#include "widgets/resultgrid.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Walks a single stay through four toolbar screens against one test host, with the database as the
// only link between them. Check-in writes the stay, the room view counts from it, and check-out
// settles it and frees the room. The order matters: each screen is closed before the next opens,
// and the clock is moved on before check-out so that two nights fall due. Answers to message boxes
// are queued before the click that raises them.
class RoadOfAStayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // The toolbar button and the form it opens can have different names, as with ftck and
    // fangtaiquery, so both are passed. A form that did not open comes back as null for the caller
    // to verify.
    Screen *fromToolbar(const QString &button, const QString &form)
    {
        click(find<QToolButton>(host->shell().window(), button));
        settle();
        Screen *screen = screenNamed(form);
        if (screen) {
            screen->window()->activateWindow();
            QApplication::setActiveWindow(screen->window());
        }
        return screen;
    }
    // Returns occupied, free and usage rate in that order, as text, so one comparison covers the
    // three boxes.
    QStringList statusOf(RoomStatus *view)
    {
        return {find<QLineEdit>(view, u"occupiedCount"_qs)->text(), find<QLineEdit>(view, u"freeCount"_qs)->text(),
                find<QLineEdit>(view, u"usageRate"_qs)->text()};
    }

private slots:
    // Four free rooms at 120 give round figures: one guest makes the usage rate 1 / 4 = 25.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3, u"张三"_qs);
        host->open(u"fdesktop"_qs);
        host->insert(
            Tables::roomTypes,
            Row().set(u"类型编号"_qs, u"LX00001"_qs).set(u"客房类型"_qs, u"标准间"_qs).set(u"价格"_qs, Fixed2::fromUnits(120)));
        for (const QString &number : {u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs})
            host->insert(Tables::rooms, Row()
                                            .set(u"房间号"_qs, number)
                                            .set(u"房间类型"_qs, u"标准间"_qs)
                                            .set(u"价格"_qs, Fixed2::fromUnits(120))
                                            .set(u"房态"_qs, u"空闲"_qs));
    }
    void cleanup() { host.reset(); }

    void aGuestIsCheckedInSeenAndCheckedOut()
    {
        Screen *zsdj = fromToolbar(u"zsdj"_qs, u"zsdj"_qs);
        QVERIFY(zsdj);
        click(button(zsdj, u"登记"_qs));
        typeInto(find<QLineEdit>(zsdj, u"姓名"_qs), u"王小明"_qs);
        QVERIFY(choose(find<QComboBox>(zsdj, u"房间号"_qs), u"103"_qs));
        typeInto(find<QLineEdit>(zsdj, u"预住天数"_qs), u"2"_qs);
        QVERIFY(choose(find<QComboBox>(zsdj, u"结款方式"_qs), u"折扣"_qs));
        typeInto(find<QLineEdit>(zsdj, u"预付金额"_qs), u"300"_qs);
        host->messages().yes();
        click(button(zsdj, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        click(button(zsdj, u"退出"_qs));

        auto *view = qobject_cast<RoomStatus *>(fromToolbar(u"ftck"_qs, u"fangtaiquery"_qs));
        QVERIFY(view);
        QCOMPARE(statusOf(view), (QStringList{u"1"_qs, u"3"_qs, u"25"_qs}));
        QCOMPARE(view->roomList()->item(0)->text(), u"103"_qs);
        // The list's viewport receives the mouse events, and visualItemRect() is in viewport
        // coordinates, so the click goes there and not to the list widget itself.
        QTest::mouseClick(view->roomList()->viewport(), Qt::LeftButton, {},
                          view->roomList()->visualItemRect(view->roomList()->item(0)).center());
        settle();
        QCOMPARE(view->lodging()->grid()->model()->rowCount(), 1);
        QCOMPARE(view->lodging()->grid()->resultModel()->rowAt(0).text(u"姓名"_qs), u"王小明"_qs);
        click(button(view, u"退出"_qs));

        // The stay began on 2003-07-17, as its voucher number shows, so this makes two nights: 300
        // prepaid - 2 x 120 = 60.00 to give back.
        host->setNow(QDateTime(QDate(2003, 7, 19), QTime(9, 0)));
        Screen *tsjz = fromToolbar(u"tsjz"_qs, u"tsjz"_qs);
        QVERIFY(tsjz);
        click(button(tsjz, u"结帐"_qs));
        QVERIFY(choose(find<QComboBox>(tsjz, u"stays"_qs), u"2003-07-17ZSD0001"_qs));
        QCOMPARE(find<QLineEdit>(tsjz, u"退还宿费"_qs)->text(), u"60.00"_qs);
        host->messages().yes();
        click(button(tsjz, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        click(button(tsjz, u"退出"_qs));

        // The first view was closed, so the old pointer must not be used again; a new one is
        // fetched.
        view = qobject_cast<RoomStatus *>(fromToolbar(u"ftck"_qs, u"fangtaiquery"_qs));
        QCOMPARE(statusOf(view), (QStringList{u"0"_qs, u"4"_qs, u"0"_qs}));
        QCOMPARE(host->table(Tables::checkouts).count(), 1);
        QCOMPARE(host->messages().unansweredQuestions(), 0);
    }
};

QTEST_MAIN(RoadOfAStayTest)
#include "tst_roadofastay.moc"
