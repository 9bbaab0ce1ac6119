// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The room status view: rooms grouped by status in number order with their
// pictures, counts and usage rate; the lodging window with a room's open
// stays and the name search; both windows released together.
#include "anotherdesk.h"
#include "screens/rooms/roomstatus.h"
#include "shell/mainwindow.h"
#include "store/integrity/storelog.h"
#include "store/sql/changefeed.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "widgets/resultgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Fills the rooms and stays tables, opens the status view and checks what it shows against them:
// the icon list, the count boxes, the usage rate and the lodging window that a click on a room
// brings up. Most tests insert before open(), because the view reads the house when it opens. On a
// server the view must also follow what other desks save, which arrives later and is therefore
// waited for. The view owns the fate of the lodging window: that one can be hidden by itself, but
// goes away only together with the view.
class RoomStatusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    void addRoom(const QString &number, const QString &status)
    {
        host->insert(Tables::rooms, Row().set(u"房间号"_qs, number).set(u"房态"_qs, status));
    }
    // The settled flag decides whether a click on the room lists the stay; the name search lists
    // it either way.
    void addStay(const QString &voucher, const QString &room, const QString &name, bool settled)
    {
        host->insert(
            Tables::stays,
            Row().set(u"凭证号码"_qs, voucher).set(u"姓名"_qs, name).set(u"房间号"_qs, room).set(u"是否结帐"_qs, settled));
    }
    // Null when the window that opened is not a RoomStatus, so a QVERIFY on the result catches a
    // wrong screen.
    RoomStatus *open() { return qobject_cast<RoomStatus *>(host->open(u"fangtaiquery"_qs)); }
    // The figures stand in line edits and are compared as text, so their format is checked along
    // with the value. It reads the usage rate too.
    static QString count(QWidget *view, const QString &name) { return find<QLineEdit>(view, name)->text(); }
    static QStringList roomTexts(RoomStatus *view)
    {
        QStringList texts;
        for (int i = 0; i < view->roomList()->count(); ++i)
            texts << view->roomList()->item(i)->text();
        return texts;
    }
    // Clicks the icon as a user would, by its exact number, so that 101 does not hit 1010.
    static void clickRoom(RoomStatus *view, const QString &number)
    {
        QListWidget *list = view->roomList();
        const QList<QListWidgetItem *> found = list->findItems(number, Qt::MatchExactly);
        QVERIFY(found.size() == 1);
        // An item scrolled out of sight has its rectangle outside the viewport, and the click
        // would miss it.
        list->scrollToItem(found.front());
        // visualItemRect() is in viewport coordinates, so the viewport gets the click and not the
        // list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        settle();
    }
    // The vouchers the lodging window lists.
    static QStringList listed(RoomStatus *view)
    {
        QStringList vouchers;
        // Read from the model, so rows scrolled out of sight count as well.
        ResultSetModel *model = view->lodging()->grid()->resultModel();
        for (int r = 0; r < model->rowCount(); ++r)
            vouchers << model->rowAt(r).text(u"凭证号码"_qs);
        return vouchers;
    }
    // Brings an icon to one size and one pixel format, since images of different formats never
    // compare equal.
    static QImage picture(const QIcon &icon) { return icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void init()
    {
        // Each test, and each data row of a test, starts from a host of its own, so rooms and
        // messages do not carry over.
        host = std::make_unique<TestHost>();
        host->loginAs(3);
    }
    // Releases the host, with the windows opened in it, before the next init() makes another.
    void cleanup() { host.reset(); }

    void roomsAreGroupedByStatusWithCountsAndRate()
    {
        // Eight rooms, three occupied; stored out of order.
        for (const auto &[number, status] : {std::pair{u"108"_qs, u"入住"_qs},
                                             {u"101"_qs, u"空闲"_qs},
                                             {u"99"_qs, u"入住"_qs},
                                             {u"100"_qs, u"入住"_qs},
                                             {u"104"_qs, u"维修"_qs},
                                             {u"103"_qs, u"空闲"_qs},
                                             {u"102"_qs, u"空闲"_qs},
                                             {u"105"_qs, u"空闲"_qs}})
            addRoom(number, status);
        RoomStatus *view = open();
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), u"房态查看"_qs);
        // Icon mode is what makes the list show the rooms as pictures with the number as their
        // text.
        QCOMPARE(view->roomList()->viewMode(), QListView::IconMode);
        // Occupied, free, under repair; each in text order (100 before 99).
        QCOMPARE(roomTexts(view),
                 (QStringList{u"100"_qs, u"108"_qs, u"99"_qs, u"101"_qs, u"102"_qs, u"103"_qs, u"105"_qs, u"104"_qs}));
        const QImage occupied = picture(QIcon(u":/images/入住.bmp"_qs));
        const QImage free = picture(QIcon(u":/images/空闲大.bmp"_qs));
        const QImage repair = picture(QIcon(u":/images/维修.bmp"_qs));
        // If these pictures were alike, or both failed to load, the comparison below would pass
        // for the wrong room.
        QVERIFY(occupied != free && free != repair);
        // In the order of the list above: three occupied, four free, one under repair.
        QList<QImage> expected{occupied, occupied, occupied, free, free, free, free, repair};
        // The index is the failure message, which tells the room whose picture is wrong.
        for (int i = 0; i < 8; ++i)
            QVERIFY2(picture(view->roomList()->item(i)->icon()) == expected[i], qPrintable(QString::number(i)));
        QCOMPARE(count(view, u"occupiedCount"_qs), u"3"_qs);
        QCOMPARE(count(view, u"freeCount"_qs), u"4"_qs);
        QCOMPARE(count(view, u"repairCount"_qs), u"1"_qs);
        // 3 occupied of 8 rooms is 37.5 percent; no zero is added to fill a second decimal.
        QCOMPARE(count(view, u"usageRate"_qs), u"37.5"_qs);
        for (const QString &legend : {u"legend入住"_qs, u"legend空闲"_qs, u"legend维修"_qs})
            QVERIFY(!find<QLabel>(view, legend)->pixmap().isNull());
        // The lodging window exists from the opening on, but stays hidden until a room is clicked.
        QVERIFY(view->lodging() && !view->lodging()->isVisible());
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void aStatusOutsideTheThreeCountsOnlyInTheTotal()
    {
        addRoom(u"101"_qs, u"入住"_qs);
        // 清扫 is none of the three statuses: the room has no icon and no count, yet it is one of
        // the rooms the rate is divided by.
        addRoom(u"102"_qs, u"清扫"_qs);
        addRoom(u" 103 "_qs, u"空闲"_qs);
        RoomStatus *view = open();
        // The blanks stored around 103 are not shown.
        QCOMPARE(roomTexts(view), (QStringList{u"101"_qs, u"103"_qs}));
        QCOMPARE(count(view, u"occupiedCount"_qs), u"1"_qs);
        QCOMPARE(count(view, u"freeCount"_qs), u"1"_qs);
        QCOMPARE(count(view, u"repairCount"_qs), u"0"_qs);
        // One occupied of three rooms gives 33.33; leaving out room 102 would give 50.
        QCOMPARE(count(view, u"usageRate"_qs), u"33.33"_qs);
    }

    void theUsageRate_data()
    {
        QTest::addColumn<int>("occupied");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("shown");
        // Without rooms there is nothing to divide by, and the rate is an empty text, unlike the 0
        // of a house with no room used.
        QTest::newRow("no rooms") << 0 << 0 << QString();
        QTest::newRow("none used") << 0 << 5 << u"0"_qs;
        QTest::newRow("all used") << 5 << 5 << u"100"_qs;
        // 2 of 3 is 66.666..., rounded to two decimals.
        QTest::newRow("two thirds") << 2 << 3 << u"66.67"_qs;
    }
    void theUsageRate()
    {
        QFETCH(int, occupied);
        QFETCH(int, total);
        QFETCH(QString, shown);
        // The rate depends on the two numbers alone, so it is checked without opening the view.
        QCOMPARE(RoomStatus::usageRate(occupied, total), shown);
    }

    void anEmptyHouseShowsNoRate()
    {
        RoomStatus *view = open();
        QCOMPARE(view->roomList()->count(), 0);
        // The counts show 0 where the rate stays blank.
        QCOMPARE(count(view, u"occupiedCount"_qs), u"0"_qs);
        QCOMPARE(count(view, u"usageRate"_qs), QString());
    }

    void clickingARoomListsItsOpenStays()
    {
        addRoom(u"101"_qs, u"入住"_qs);
        // Begins with 101, so a search by prefix would bring its stay into the list of room 101.
        addRoom(u"1010"_qs, u"入住"_qs);
        addRoom(u"102"_qs, u"空闲"_qs);
        addStay(u"2003-07-10ZSD0001"_qs, u"101"_qs, u"王小明"_qs, true); // settled
        addStay(u"2003-07-16ZSD0002"_qs, u"101"_qs, u"李四"_qs, false);
        addStay(u"2003-07-16ZSD0003"_qs, u"1010"_qs, u"张三"_qs, false); // a longer number
        // A blank after the room number does not keep the stay from room 101.
        addStay(u"2003-07-17ZSD0004"_qs, u"101 "_qs, u"王小明"_qs, false);
        RoomStatus *view = open();
        clickRoom(view, u"101"_qs);
        QVERIFY(view->lodging()->isVisible());
        QCOMPARE(view->lodging()->windowTitle(), u"住宿信息"_qs);
        // Of the four stays, 0001 is settled and 0003 belongs to 1010, which leaves 0002 and 0004.
        QCOMPARE(listed(view), (QStringList{u"2003-07-16ZSD0002"_qs, u"2003-07-17ZSD0004"_qs}));
        QAbstractItemModel *model = view->lodging()->grid()->model();
        // The grid has a column for each column of the stays table. The cast is needed because
        // QCOMPARE wants the same type on both sides.
        QCOMPARE(model->columnCount(), int(Schema::table(Tables::stays).columns.size()));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"凭证号码"_qs);
        QCOMPARE(model->headerData(27, Qt::Horizontal).toString(), u"操作员"_qs);
        // The flags belong to the frame around the lodging window, not to the widget inside it.
        const Qt::WindowFlags flags = view->lodgingFrame()->windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint) && !(flags & Qt::WindowSystemMenuHint));
        view->lodgingFrame()->close(); // no close box: it stays
        settle();
        QVERIFY(view->lodging() && view->lodging()->isVisible());

        // The name search looks at every stay, by the whole name.
        QLineEdit *name = find<QLineEdit>(view->lodging(), u"姓名"_qs);
        // The blanks around the name are dropped before the search. It then finds 0001 as well,
        // although that stay is settled.
        typeInto(name, u" 王小明 "_qs);
        click(button(view->lodging(), u"查询"_qs));
        QCOMPARE(listed(view), (QStringList{u"2003-07-10ZSD0001"_qs, u"2003-07-17ZSD0004"_qs}));
        // 王 only begins the name 王小明, so it finds nobody.
        typeInto(name, u"王"_qs);
        click(button(view->lodging(), u"查询"_qs));
        QCOMPARE(listed(view), QStringList());
        // The quotes have to be taken as part of a name. Were the text put into the statement as
        // it is, the condition would hold for every stay and the list would not be empty.
        typeInto(name, u"' OR '1'='1"_qs);
        click(button(view->lodging(), u"查询"_qs));
        QCOMPARE(listed(view), QStringList());

        // Hidden by its own 退出, shown again by the next click.
        click(button(view->lodging(), u"退出"_qs));
        QVERIFY(!view->lodging()->isVisible());
        clickRoom(view, u"1010"_qs);
        QVERIFY(view->lodging()->isVisible());
        // The click replaces the empty result of the name search with the stays of the room.
        QCOMPARE(listed(view), (QStringList{u"2003-07-16ZSD0003"_qs}));
        // A minimized lodging window has to come back up by the next click, just as a hidden one
        // does.
        view->lodgingFrame()->showMinimized();
        clickRoom(view, u"102"_qs); // a free room: an empty list, no message
        QVERIFY(!view->lodgingFrame()->isMinimized());
        QCOMPARE(listed(view), QStringList());
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void theLodgingWindowLeavesTheStatusWindowInSight_data()
    {
        QTest::addColumn<QSize>("screen");
        // Each size runs as a test of its own with a fresh host, so no window keeps a position
        // from the size before.
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void theLodgingWindowLeavesTheStatusWindowInSight()
    {
        QFETCH(QSize, screen);
        // Sixty rooms make a long list of icons. Numbers divisible by 3 are occupied, among them
        // 102, the room clicked below.
        for (int n = 101; n <= 160; ++n)
            addRoom(QString::number(n), n % 3 ? u"空闲"_qs : u"入住"_qs);
        // The main window as large as the screen less its caption, with the
        // toolbar of a login.
        QWidget *window = host->shell().window();
        // Leaves a maximized or minimized state first, so that the geometry set next is the one
        // the window has.
        window->showNormal();
        window->setGeometry(0, 0, screen.width(), screen.height() - 30);
        host->open(u"fdesktop"_qs);
        RoomStatus *view = open();
        // The lodging window gets its place when it is shown, so the rectangles are read after the
        // click.
        clickRoom(view, u"102"_qs);
        const QRect status = view->frame()->geometry();
        const QRect lodging = view->lodgingFrame()->geometry();
        // A frame's geometry is relative to its parent, so the area to fit into starts at 0,0 and
        // has the parent's size.
        const QRect area(QPoint(0, 0), view->frame()->parentWidget()->size());
        QVERIFY2(!status.intersects(lodging),
                 qPrintable(u"%1 %2"_qs.arg(QVariant(status).toString(), QVariant(lodging).toString())));
        QVERIFY(area.contains(status));
        QVERIFY(area.contains(lodging));
        // What the status window shows below its rooms is all there.
        for (QWidget *shown : {static_cast<QWidget *>(button(view, u"退出"_qs)), find<QWidget>(view, u"usageRate"_qs)})
            QVERIFY(view->rect().contains(QRect(shown->mapTo(view, QPoint(0, 0)), shown->size())));
        // The list may not be squeezed below its minimum to make room for the rest.
        QVERIFY(view->roomList()->height() >= view->roomList()->minimumHeight());
        QVERIFY(button(view->lodging(), u"退出"_qs)->isVisible());
    }

    void exitReleasesBothWindows()
    {
        addRoom(u"101"_qs, u"入住"_qs);
        RoomStatus *view = open();
        QVERIFY(!(view->frame()->windowFlags() & Qt::WindowCloseButtonHint));
        view->frame()->close(); // no close box: only 退出 ends it
        settle();
        QVERIFY(screenNamed(u"fangtaiquery"_qs));
        clickRoom(view, u"101"_qs);
        // A QPointer turns null when its widget is deleted, which is how the test tells a released
        // window from one merely hidden.
        QPointer<QWidget> lodging = view->lodging();
        QPointer<QWidget> lodgingFrame = view->lodgingFrame();
        click(button(view, u"退出"_qs));
        settle();
        // From here on view points to a deleted window; only the two QPointers may still be looked
        // at.
        QVERIFY(!screenNamed(u"fangtaiquery"_qs));
        QVERIFY(!lodging && !lodgingFrame);

        // The shutdown releases them too, also a lodging window never shown.
        RoomStatus *second = open();
        // Taken without a click on a room, so this lodging window has never been visible.
        lodging = second->lodging();
        host->shell().myquit();
        settle();
        QVERIFY(!screenNamed(u"fangtaiquery"_qs));
        QVERIFY(!lodging);
    }

    // Another desk's check-in and check-out show in the open view (on a
    // server; SQLite has no other desks): the icons, the counts and the
    // lodging window of the room clicked.
    void anotherDesksCheckInAndOutShowWithoutReopening()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        addRoom(u"101"_qs, u"空闲"_qs);
        addRoom(u"102"_qs, u"空闲"_qs);
        RoomStatus *view = open();
        QVERIFY(view);
        clickRoom(view, u"101"_qs);
        // The empty list matters: the lodging window now stands on room 101 and must fill by
        // itself when the stay arrives.
        QCOMPARE(listed(view), QStringList());
        // Both statements are saved by the other desk in one call; the empty text compared with
        // means that no error came back.
        QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\") "
                                           u"VALUES ('2003-07-17ZSD0001', '王五', '101')"_qs,
                                           u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '101'"_qs}),
                 QString());
        // The news arrives some time after the save, so the count is polled until it fits or the
        // time runs out.
        QTRY_COMPARE(count(view, u"occupiedCount"_qs), u"1"_qs);
        QCOMPARE(roomTexts(view), (QStringList{u"101"_qs, u"102"_qs}));
        QCOMPARE(count(view, u"freeCount"_qs), u"1"_qs);
        // One of two rooms is 50 percent.
        QCOMPARE(count(view, u"usageRate"_qs), u"50"_qs);
        // Waited for separately, because the lodging window need not be filled at the same moment
        // as the counts.
        QTRY_COMPARE(listed(view), QStringList{u"2003-07-17ZSD0001"_qs});
        // Settling needs no condition here, as the table holds just the one stay.
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabdjb SET \"是否结帐\" = true"_qs,
                                           u"UPDATE tabkfinfo SET \"房态\" = '空闲' WHERE \"房间号\" = '101'"_qs}),
                 QString());
        QTRY_COMPARE(count(view, u"freeCount"_qs), u"2"_qs);
        QTRY_COMPARE(listed(view), QStringList());
    }

    // The server drops the connection that hears the other desks (a restart,
    // a network break): it is made again, the view reads the house again for
    // what it may have missed, and later check-ins show as before.
    void aDroppedListenerIsMadeAgain()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        addRoom(u"101"_qs, u"空闲"_qs);
        RoomStatus *view = open();
        QVERIFY(view);
        // Ends the listening connection from the server's side. It is found by its application
        // name, within this database only, and the session running the query is left out so that
        // it does not end itself.
        QSqlQuery kill = Store::current().exec(
            u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
            u"WHERE application_name = 'Vestrolo listener' AND datname = current_database() AND pid <> pg_backend_pid()"_qs);
        // next() must step onto the first row before the value can be read; false there, or no row
        // at all, would mean no listener was ended.
        QVERIFY(kill.next() && kill.value(0).toBool());
        // Written while nobody listened.
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabkfinfo SET \"房态\" = '入住' WHERE \"房间号\" = '101'"_qs}), QString());
        // Has to come after the save: the new connection cannot be told of a change made before
        // it, so the occupied room can show only because the view reads again.
        QVERIFY(Store::current().keepConnected());
        QTRY_COMPARE(count(view, u"occupiedCount"_qs), u"1"_qs);
        // The new connection also leaves a line in the store log in the data folder.
        QFile log(host->dataFolder() + u'/' + StoreLog::fileName());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"通知连接已经重新建立"_qs));
        // This one is saved with the new listener in place and proves that it hears changes.
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabkfinfo SET \"房态\" = '空闲' WHERE \"房间号\" = '101'"_qs}), QString());
        QTRY_COMPARE(count(view, u"freeCount"_qs), u"1"_qs);
    }

    // What this desk writes itself is not announced to it: its windows show
    // it when they read again, as on SQLite.
    void thisDesksOwnWritesLeaveTheViewAsItWas()
    {
        addRoom(u"101"_qs, u"空闲"_qs);
        RoomStatus *view = open();
        QVERIFY(view);
        // Written through this desk's own store, in contrast to AnotherDesk::save().
        host->table(Tables::rooms).updateByKey(u"房间号"_qs, u"101"_qs, Row().set(u"房态"_qs, u"入住"_qs));
        // A plain wait, since nothing is supposed to happen: a polled comparison would pass at
        // once, before a wrong update could arrive. Four gathering intervals leave time for one.
        QTest::qWait(4 * ChangeFeed::kGatherMs);
        QCOMPARE(count(view, u"freeCount"_qs), u"1"_qs);
        QCOMPARE(count(view, u"occupiedCount"_qs), u"0"_qs);
    }
};

QTEST_MAIN(RoomStatusTest)
#include "tst_roomstatus.moc"
