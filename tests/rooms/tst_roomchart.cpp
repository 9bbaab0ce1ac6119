// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The booking chart as a clerk uses it: the bars and the waiting list of a
// small house, placing a reservation with the keys and by a drop, the refusal
// of a room that is taken, a reservation's guest checked in from its bar, a
// stay dragged to a room that 调房登记 would refuse and to one it allows, and
// the rooms made up after.
#include "anotherdesk.h"
#include "papertest.h"
#include "screens/patterns/deskentry.h"
#include "screens/rooms/chartview.h"
#include "screens/rooms/roomchart.h"
#include "shell/mainwindow.h"
#include "store/sql/store.h"
#include "store/tables/cleaning.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QMimeData>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Plays a clerk's work on the booking chart with real key, mouse and drop events, then checks the
// bars, the message boxes and the rows behind them. init() stores four rooms, one open stay and
// one waiting reservation, logs an operator in and opens the chart; the tests go on from there.
// Most changes start from a selected reservation and the chart's cursor, or from a drag between
// two cells. Days are counted from kToday, the first day the chart shows, so the expected dates
// can be worked out by hand.
const QDate kToday(2003, 7, 17);
// Voucher of the one stay that init() stores: 赵六 in room 101, who came the day before kToday.
const QString kZhao = u"2003-07-16ZSD0001"_qs;
} // namespace

class RoomChartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // This pointer and the chart below belong to the open window. A test that closes the window
    // has to set both again.
    RoomChart *screen = nullptr;
    ChartView *chart = nullptr;
    // Key of the waiting reservation as returned by the insert; holdOf() searches by it and a drop
    // carries it as its data.
    qint64 zhang = 0;

    // Runs the events that are pending. Inside the class this member is found before any free
    // function of the same name.
    void settle() { QCoreApplication::processEvents(); }
    // Joins room and state with a blank, which keeps three cases apart: "102 有效" for a room held,
    // " 有效" for a hold without a room, and an empty string where the reservation has no hold row.
    QString holdOf(qint64 reservation)
    {
        Table holds = host->table(RoomHolds::table);
        const std::optional<Row> h = holds.first(Condition::equals(holds.def(), RoomHolds::reservation, reservation));
        return h ? h->text(RoomHolds::room).trimmed() + u' ' + h->text(RoomHolds::state).trimmed() : QString();
    }
    // An empty string means that the room has no cleaning row, which differs from a row saying
    // that it is clean.
    QString cleaningOf(const QString &room)
    {
        const std::optional<Row> c = host->table(Cleaning::table).findByKey(Cleaning::room, room);
        return c ? c->text(Cleaning::state).trimmed() : QString();
    }
    // Drags from the middle of one cell to the middle of another. Both rooms must be unfolded, as
    // a folded one has a null rectangle and the press would land elsewhere.
    void drag(const QString &fromRoom, const QDate &fromDay, const QString &toRoom, const QDate &toDay)
    {
        const QPoint from = chart->cellRect(fromRoom, fromDay).center();
        const QPoint to = chart->cellRect(toRoom, toDay).center();
        // The events go to the viewport, not to the chart itself: a scroll area takes its mouse
        // input there, and the cell rectangles are used in the same coordinates.
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(chart->viewport(), to);
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, to);
        settle();
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        // The last argument is the number that loginAs() is given later: 1 for 管理员, and 3 for 前台,
        // who is refused the end of an inspection.
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"pw"_qs, 1);
        host->addOperator(u"CZY00002"_qs, u"前台"_qs, u"pw"_qs, 3);
        // One room in each state: 101 is taken by the stay below, 102 and 201 can be given out,
        // and 103 is under repair and serves as the target that must be refused.
        for (const auto &[number, type, status] : {std::tuple{u"101"_qs, u"标准间"_qs, RoomState::occupied},
                                                   std::tuple{u"102"_qs, u"标准间"_qs, RoomState::free},
                                                   std::tuple{u"103"_qs, u"标准间"_qs, RoomState::repair},
                                                   std::tuple{u"201"_qs, u"单人间"_qs, RoomState::free}})
            host->insert(Rooms::table, Row()
                                           .set(Rooms::number, number)
                                           .set(Rooms::type, type)
                                           .set(Rooms::price, Fixed2::fromUnits(150))
                                           .set(Rooms::status, status));
        // The stay ran out on kToday but is not settled, so it still counts as open and keeps its
        // room.
        host->insert(Stays::table, Row()
                                       .set(Stays::voucher, kZhao)
                                       .set(Stays::name, u"赵六"_qs)
                                       .set(Stays::room, u"101"_qs)
                                       .set(Stays::price, Fixed2::fromUnits(150))
                                       .set(Stays::deposit, Fixed2::fromUnits(500))
                                       .set(Stays::startDate, QDate(2003, 7, 16))
                                       .set(Stays::leaveDate, kToday)
                                       .set(Stays::settled, false));
        zhang = host->insert(Reservations::table, Row()
                                                      .set(Reservations::name, u"张三"_qs)
                                                      .set(Reservations::idKind, u"身份证"_qs)
                                                      .set(Reservations::idNumber, u"110101"_qs)
                                                      .set(Reservations::roomType, u"标准间"_qs)
                                                      .set(Reservations::arrival, kToday)
                                                      .set(Reservations::daysBooked, Fixed2::fromUnits(2)));
        host->loginAs(1, u"管理员"_qs);
        screen = qobject_cast<RoomChart *>(host->open(u"fangtaitu"_qs));
        // A failed check in init() makes Qt Test skip the test function, so the tests need not
        // check these pointers again.
        QVERIFY(screen);
        chart = screen->chart();
        settle();
    }
    void cleanup() { host.reset(); }

    // F9 on the main window opens the chart, its grid taking the keys.
    void f9OpensTheChartFromTheMainWindow()
    {
        // Closes the window that init() opened; otherwise the lookup after F9 could find that one
        // and prove nothing.
        screen->closeScreen();
        settle();
        QVERIFY(!screenNamed(u"fangtaitu"_qs));
        QTest::keyClick(host->shell().window(), Qt::Key_F9);
        settle();
        auto *opened = qobject_cast<RoomChart *>(screenNamed(u"fangtaitu"_qs));
        QVERIFY(opened);
        QVERIFY(opened->chart()->hasFocus());
        QTest::keyClick(opened->chart(), Qt::Key_Down);
        // The first Down lands on 201, the top room of the chart: 单人间 is listed above 标准间.
        QCOMPARE(opened->chart()->cursor().room, u"201"_qs);
        screen = opened;
        chart = opened->chart();
    }

    // Another desk's check-in reaches the open chart (on a server; SQLite
    // has no other desks), and so does its check-out.
    void anotherDesksStayShowsWithoutReopening()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        // Room 201 has to be empty beforehand, so that the bar found later can only come from the
        // other desk.
        QVERIFY(!chart->barAt(u"201"_qs, kToday));
        const QString insert = u"INSERT INTO %1 (\"%2\", \"%3\", \"%4\", \"%5\", \"%6\", \"%7\") "
                               u"VALUES ('2003-07-17ZSD0002', '钱七', '201', '2003-07-17', '2003-07-20', FALSE)"_qs
                                   .arg(Stays::table, Stays::voucher, Stays::name, Stays::room, Stays::startDate,
                                        Stays::leaveDate, Stays::settled);
        QCOMPARE(AnotherDesk::save(*host, {insert}), QString());
        // The news arrives in its own time, so the check is repeated while events run until it
        // holds or times out. The 19th lies within the stay of 17 to 20 July.
        QTRY_VERIFY(chart->barAt(u"201"_qs, kToday.addDays(2)));
        QCOMPARE(chart->barAt(u"201"_qs, kToday)->name, u"钱七"_qs);
        QCOMPARE(chart->barAt(u"201"_qs, kToday)->kind, House::ChartBar::Kind::OpenStay);
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE %1 SET \"%2\" = TRUE WHERE \"%3\" = '2003-07-17ZSD0002'"_qs.arg(
                                              Stays::table, Stays::settled, Stays::voucher)}),
                 QString());
        // A settled stay keeps its bar on the chart and changes its kind.
        QTRY_COMPARE(chart->barAt(u"201"_qs, kToday)->kind, House::ChartBar::Kind::EndedStay);
    }

    void showsTheStaysAndTheWaitingReservations()
    {
        QCOMPARE(chart->firstDay(), kToday);
        QCOMPARE(chart->dayCount(), 14);
        const House::ChartBar *zhao = chart->barAt(u"101"_qs, QDate(2003, 7, 16).addDays(1));
        QVERIFY(zhao);
        QCOMPARE(zhao->name, u"赵六"_qs);
        QVERIFY(zhao->dueToday);
        // The deposit of 500 less one night at 150 leaves 350.
        QVERIFY(ChartView::tipOf(*zhao).contains(u"余额：350.00"_qs));
        // The night of the 17th is the last one that counts as the stay's; asking for the 18th
        // finds no bar.
        QVERIFY(!chart->barAt(u"101"_qs, kToday.addDays(1)));
        QCOMPARE(screen->waitingList()->count(), 1);
        // Two days booked from the 17th give the 19th as the day of leaving.
        QCOMPARE(screen->waitingList()->item(0)->text(), u"张三 标准间 7月17日–7月19日"_qs);
        // 31 days, a week on with the arrow past the last day, and back to today.
        auto *count = screen->findChild<QComboBox *>(u"dayCount"_qs);
        count->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which stands for a choice made by the user,
        // so the signal is sent by hand.
        emit count->activated(1);
        QCOMPARE(chart->dayCount(), 31);
        // Day 30 counted from zero is the last of the 31 shown. One step to the right of it moves
        // the chart a week on instead of stopping, so it begins on 24 July.
        chart->moveCursorTo(u"102"_qs, kToday.addDays(30));
        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(chart->firstDay(), kToday.addDays(7));
        // The waiting list follows the days shown: an arrival on 17 July lies before the 24th and
        // drops out.
        QVERIFY(screen->waitingList()->count() == 0);
        QTest::mouseClick(screen->findChild<QPushButton *>(u"today"_qs), Qt::LeftButton);
        QCOMPARE(chart->firstDay(), kToday);
        // A type's heading folds its rooms away.
        QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, chart->headingRect(u"标准间"_qs).center());
        // Folding removes the cells of the type's rooms, and a null rectangle is how the chart
        // reports that.
        QVERIFY(chart->cellRect(u"102"_qs, kToday).isNull());
    }

    void placesAReservationWithTheKeysAndRefusesATakenRoom()
    {
        screen->waitingList()->setCurrentRow(0);
        chart->setFocus();
        // Placing takes the reservation selected in the list and the room under the cursor, so
        // both are set before the button is pressed.
        chart->moveCursorTo(u"101"_qs, kToday);
        QTest::mouseClick(screen->findChild<QPushButton *>(u"place"_qs), Qt::LeftButton);
        // The stay was to leave on the 17th, yet the message says the room is taken until the
        // 18th: an open stay keeps its room up to the next day at least.
        QCOMPARE(host->messages().boxes().last(),
                 notice(u"操作失败！"_qs, u"房间101已由住宿2003-07-16ZSD0001（赵六）占用至2003-07-18，请重新排房！"_qs));
        // The refusal must leave no hold row behind, not even one without a room.
        QCOMPARE(holdOf(zhang), QString());
        QTest::keyClick(chart, Qt::Key_Down);
        QCOMPARE(chart->cursor().room, u"102"_qs);
        // The reservation is not selected again: the refusal left the list as it was.
        QTest::mouseClick(screen->findChild<QPushButton *>(u"place"_qs), Qt::LeftButton);
        QCOMPARE(holdOf(zhang), u"102 有效"_qs);
        QCOMPARE(chart->barAt(u"102"_qs, kToday.addDays(1))->name, u"张三"_qs);
        QCOMPARE(screen->waitingList()->count(), 0);
        // The menu key's menu gives it back to the list.
        QTest::keyClick(chart, Qt::Key_Menu);
        auto *menu = screen->findChild<QMenu *>(u"chartMenu"_qs);
        QVERIFY(chooseFrom(menu, u"退回待排(B)"_qs));
        settle();
        // The hold row stays and only its room is emptied, hence the blank in front. Before the
        // first placing there was no row at all.
        QCOMPARE(holdOf(zhang), u" 有效"_qs);
        QCOMPARE(screen->waitingList()->count(), 1);
    }

    void aDropFromTheListHoldsTheRoom()
    {
        auto *data = new QMimeData;
        // The drag data is the reservation's key written as decimal digits, under the chart's own
        // type.
        data->setData(ChartView::kReservationMime, QByteArray::number(zhang));
        const QPoint at = chart->cellRect(u"201"_qs, kToday.addDays(2)).center();
        // As the window system delivers a drop: entering, then letting go.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(chart->viewport(), &enter);
        // In a real drag Qt delivers the drop only where the drag was accepted; here both events
        // are sent by hand, so this has to be checked.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(chart->viewport(), &drop);
        // The drag events do not own the data they carry, so it is freed here, after the second
        // event is done with it.
        delete data;
        settle();
        QCOMPARE(holdOf(zhang), u"201 有效"_qs);
        // The day dropped on becomes the first night, whatever arrival was booked: let go on the
        // 19th, two nights cover the 19th and the 20th, and the 21st is free.
        QCOMPARE(chart->barAt(u"201"_qs, kToday.addDays(3))->name, u"张三"_qs);
        QVERIFY(!chart->barAt(u"201"_qs, kToday.addDays(4)));
    }

    void enterOnAHeldBarChecksItsGuestIn()
    {
        chart->moveCursorTo(u"102"_qs, kToday);
        screen->waitingList()->setCurrentRow(0);
        QTest::mouseClick(screen->findChild<QPushButton *>(u"place"_qs), Qt::LeftButton);
        chart->setFocus();
        // Return on a bar that holds a reservation opens the check-in screen with the guest's
        // details and the held room filled in.
        QTest::keyClick(chart, Qt::Key_Return);
        Screen *desk = screenNamed(u"zsdj"_qs);
        QVERIFY(desk);
        QCOMPARE(desk->findChild<QLineEdit *>(Stays::name)->text(), u"张三"_qs);
        QCOMPARE(desk->findChild<QLineEdit *>(Stays::idNumber)->text(), u"110101"_qs);
        QCOMPARE(desk->findChild<QComboBox *>(Stays::room)->currentText(), u"102"_qs);
        host->messages().yes();
        QTest::mouseClick(desk->findChild<DeskEntry *>()->saveButton(), Qt::LeftButton);
        QCOMPARE(host->messages().boxes().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        // Saving the check-in marks the hold as 已入住 and keeps its room, so the reservation does
        // not go back to waiting.
        QCOMPARE(holdOf(zhang), u"102 已入住"_qs);
    }

    void draggingAStayRunsTheRoomChange()
    {
        // Room 103 is under repair: the move is refused with a notice and the stay remains in 101.
        drag(u"101"_qs, kToday, u"103"_qs, kToday);
        QCOMPARE(host->messages().boxes().last(), notice(u"操作失败！"_qs, u"目标房间103已经不是空闲房间，请重新选择！"_qs));
        QCOMPARE(host->table(Stays::table).findByKey(Stays::voucher, kZhao)->text(Stays::room).trimmed(), u"101"_qs);
        // Remembers the number of boxes, since a move that is allowed should show none, neither a
        // question nor a notice of success.
        const qsizetype boxes = host->messages().boxes().size();
        drag(u"101"_qs, kToday, u"102"_qs, kToday);
        QCOMPARE(host->messages().boxes().size(), boxes);
        QCOMPARE(host->table(Stays::table).findByKey(Stays::voucher, kZhao)->text(Stays::room).trimmed(), u"102"_qs);
        QCOMPARE(chart->barAt(u"102"_qs, kToday)->name, u"赵六"_qs);
        // The room left is to be made up; with inspection on, an operator
        // without the right cannot end it.
        QCOMPARE(cleaningOf(u"101"_qs), CleanState::dirty);
        chart->moveCursorTo(u"101"_qs, kToday);
        // The first menu entry switches inspection on. With that set, 置净 leads to the inspect
        // state instead of straight to clean.
        QVERIFY(chooseFrom(rightClick(chart->viewport(), chart->cellRect(u"101"_qs, kToday).center()), u"置净后待查"_qs));
        QVERIFY(chooseFrom(rightClick(chart->viewport(), chart->cellRect(u"101"_qs, kToday).center()), u"置净(K)"_qs));
        QCOMPARE(cleaningOf(u"101"_qs), CleanState::inspect);
        // Changes the operator while the chart stays open, so the right has to be checked when the
        // entry is chosen, not when the window opens.
        host->loginAs(3, u"前台"_qs);
        QVERIFY(chooseFrom(rightClick(chart->viewport(), chart->cellRect(u"101"_qs, kToday).center()), u"查房通过(I)"_qs));
        QCOMPARE(host->messages().boxes().last(), notice(u"操作失败"_qs, u"您没有查房的权限，不能结束待查！"_qs));
        // The refused operator must leave the state alone; the same entry chosen by 管理员 then ends
        // the inspection.
        QCOMPARE(cleaningOf(u"101"_qs), CleanState::inspect);
        host->loginAs(1, u"管理员"_qs);
        QVERIFY(chooseFrom(rightClick(chart->viewport(), chart->cellRect(u"101"_qs, kToday).center()), u"查房通过(I)"_qs));
        QCOMPARE(cleaningOf(u"101"_qs), CleanState::clean);
    }

    void draggingAStaysEndExtendsIt()
    {
        // An open stay keeps its room up to tomorrow at least: the bar ends
        // at midday of the 18th, and its last pixels drag its end.
        const QRect bar = chart->cellRect(u"101"_qs, kToday.addDays(1));
        // Midday is the middle of the day's cell, so two pixels to its left is still on the end of
        // the bar. A press further in would drag the whole stay to another room.
        const QPoint end(bar.center().x() - 2, bar.center().y());
        const QPoint to = chart->cellRect(u"101"_qs, kToday.addDays(3)).center();
        QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, end);
        QTest::mouseMove(chart->viewport(), to);
        QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, to);
        settle();
        const Row stay = *host->table(Stays::table).findByKey(Stays::voucher, kZhao);
        // The day let go on becomes the day of leaving: 20 July instead of the 17th.
        QCOMPARE(stay.date(Stays::leaveDate), kToday.addDays(3));
        // The reminder moves along and stays one day ahead of leaving, here 19 July.
        QCOMPARE(stay.date(Stays::reminderDate), kToday.addDays(2));
        QCOMPARE(chart->barAt(u"101"_qs, kToday.addDays(2))->name, u"赵六"_qs);
    }

    // The days shown, a row per room: Ctrl+P on A4 turned on its side,
    // Ctrl+E into a file of the clerk's choice.
    void printsAndExportsTheDaysShown()
    {
        // Puts 张三 into 102 first, so that the print and both exports contain a reservation as well
        // as a stay.
        screen->waitingList()->setCurrentRow(0);
        chart->moveCursorTo(u"102"_qs, kToday);
        QTest::mouseClick(screen->findChild<QPushButton *>(u"place"_qs), Qt::LeftButton);
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_P, Qt::ControlModifier);
        const QString pdf = host->output().lastPreview();
        QVERIFY(!pdf.isEmpty());
        const QSizeF page = pdfPageSize(pdf);
        // A4 on its side is 297 by 210 mm; the bounds leave some room for rounding and still fail
        // an upright page.
        QVERIFY2(page.width() > 290 && page.height() < 215, qPrintable(u"%1 x %2"_qs.arg(page.width()).arg(page.height())));
        // Fourteen days from 17 July end on the 30th.
        QVERIFY(compact(pdfText(pdf)).contains(u"房态图2003-07-17至2003-07-30"_qs));

        const QString csv = host->filesFolder() + u"/房态图.csv"_qs;
        // The answer to the file dialog is queued before the key that opens it. The name proposed
        // ends in .xlsx, and the .csv chosen here makes the export write text instead.
        host->output().answerFiles({csv});
        QTest::keyClick(chart, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(host->output().requests().last().filters, (QStringList{u"Excel 工作簿 (*.xlsx)"_qs, u"CSV 文件 (*.csv)"_qs}));
        QVERIFY(host->output().requests().last().proposed.endsWith(u"/房态图-20030717.xlsx"_qs));
        QCOMPARE(host->messages().boxes().last(),
                 notice(u"操作成功！"_qs, u"数据导出完毕，共4条记录：%1"_qs.arg(QDir::toNativeSeparators(csv))));
        const std::vector<QStringList> records = csvRecords(csv);
        // The four records of the notice are the rooms; the file has the heading line on top of
        // them.
        QCOMPARE(records.size(), size_t(5));
        QCOMPARE(records[0].mid(0, 4), (QStringList{u"房间号"_qs, u"客房类型"_qs, u"7/17"_qs, u"7/18"_qs}));
        QCOMPARE(records[0].size(), 2 + 14);
        // Room 102 fills two of the fourteen days, which leaves twelve blank.
        const QStringList empty(12, QString());
        // In the chart's order (types, then numbers); a stay's name on its
        // first day shown, a reservation marked, a dash after.
        QCOMPARE(records[2], QStringList({u"101"_qs, u"标准间"_qs, u"赵六"_qs}) + QStringList(13, QString()));
        QCOMPARE(records[3], QStringList({u"102"_qs, u"标准间"_qs, u"张三（预定）"_qs, u"—"_qs}) + empty);
        // A room under repair shows its state on each of the days, not only on the first.
        QCOMPARE(records[4], QStringList({u"103"_qs, u"标准间"_qs}) + QStringList(14, RoomState::repair));
        QCOMPARE(records[1], QStringList({u"201"_qs, u"单人间"_qs}) + QStringList(14, QString()));
        // The workbook holds the same texts.
        const QString xlsx = host->filesFolder() + u"/房态图.xlsx"_qs;
        host->output().answerFiles({xlsx});
        QTest::keyClick(chart, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(xlsxSheetNames(xlsx), QStringList{u"房态图"_qs});
        const QMap<QString, XlsxCell> cells = xlsxSheet(xlsx);
        // Column P is the sixteenth: room number and type take A and B, and the fourteen days run
        // from C to P.
        QCOMPARE(cells.value(u"P1"_qs).value, u"7/30"_qs);
        QCOMPARE(cells.value(u"A2"_qs).value, u"201"_qs);
        QCOMPARE(cells.value(u"C3"_qs).value, u"赵六"_qs);
        // Row 4 is room 102, below the heading, 201 and 101; column D is the second day, where the
        // reservation goes on as a dash.
        QCOMPARE(cells.value(u"D4"_qs).value, u"—"_qs);
    }
};

QTEST_MAIN(RoomChartTest)
#include "tst_roomchart.moc"
