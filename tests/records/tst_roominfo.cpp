// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rooms screen: typed room numbers, the price that follows the type
// chosen, the status list, the descriptive fields, the exists question for a
// number already there, and the room search.
#include "shell/mainwindow.h"
#include "testhost.h"
#include "widgets/boxes.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Drives the rooms screen through its own widgets and checks both what it shows and what ends up
// in the rooms table. init() builds a fresh host with four room types before each test and
// cleanup() drops it, so no rows carry over. Rooms a test needs are inserted before open(), which
// sets the screen pointer that the widget helpers work on. Answers to message boxes are queued
// before the press that raises the boxes, and the boxes are compared afterwards.
class RoomInfoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Not owned here. It is set by open(), or by a test that looks the window up itself, and must
    // be set again in each test because Qt Test runs all the slots on one object.
    Screen *screen = nullptr;
    // Caption of the question boxes; notices carry a heading of their own, such as 操作成功！.
    const QString title = u"Vestrolo"_qs;
    // Serves as column name and widget name at once: Row, box() and list() are all given the same
    // string, so a widget has to be named after the column it edits.
    const QString number = u"房间号"_qs;
    const QString type = u"房间类型"_qs;
    const QString price = u"价格"_qs;
    const QString status = u"房态"_qs;

    // The price is in whole units: 150 appears on the screen as 150.00.
    void addType(const QString &key, const QString &name, qint64 units)
    {
        host->insert(Tables::roomTypes,
                     Row().set(u"类型编号"_qs, key).set(u"客房类型"_qs, name).set(u"价格"_qs, Fixed2::fromUnits(units)));
    }
    // Writes to the table directly, past the screen's questions and checks, so a test can store a
    // room whose type is in no type row. With the defaults a room has a number and a zero price.
    void addRoom(const QString &room, const QString &roomType = {}, qint64 units = 0, const QString &state = {})
    {
        host->insert(Tables::rooms,
                     Row().set(number, room).set(type, roomType).set(price, Fixed2::fromUnits(units)).set(status, state));
    }
    void open() { screen = host->open(u"kfmanage"_qs); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    QComboBox *list(const QString &column) { return find<QComboBox>(screen, column); }
    QPlainTextEdit *equipment() { return find<QPlainTextEdit>(screen, u"配置"_qs); }
    QString shown(const QString &column) { return box(column)->text(); }
    void press(const QString &caption) { click(button(screen, caption)); }
    // Compares the whole number, so "10" does not find "101". Without a match the result is an
    // empty Row, not a failure.
    Row room(const QString &room)
    {
        for (const Row &r : host->rows(Tables::rooms))
            if (r.text(number) == room)
                return r;
        return Row();
    }
    QStringList listed() { return gridColumn(screen, u"list"_qs); }
    void search(const QString &field, const QString &comparison, const QString &value)
    {
        choose(find<QComboBox>(screen, u"field"_qs), field);
        choose(find<QComboBox>(screen, u"comparison"_qs), comparison);
        // "All" compares with nothing, so the value box is left alone and the callers pass {}.
        if (comparison != u"All")
            typeInto(find<QLineEdit>(screen, u"value"_qs), value);
        press(u"查询"_qs);
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        // Two types are named 标准; the lower number gives the price.
        addType(u"LX00004"_qs, u"标准"_qs, 120);
        // Stored order and number order differ here, so each wrong way of finding 标准 gives itself
        // away: the first row stored would give 120 and a match on the beginning could give 150.
        // An exact match with the lowest number gives 100.
        addType(u"LX00002"_qs, u"标准间"_qs, 150);
        addType(u"LX00001"_qs, u"标准"_qs, 100);
        addType(u"LX00003"_qs, u"单人间"_qs, 90);
    }
    void cleanup()
    {
        // QCOMPARE returns from the function on a mismatch, so the reset below is then skipped and
        // the host lives until the next init() assigns over it.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void openedByItsMenuEntryAndTheToolbarButton()
    {
        host->loginAs(2);
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"基础信息设置"_qs);
        // popup() returns at once, unlike exec(), which would block the test until the menu
        // closed.
        pad->popup(QPoint(0, 0));
        settle();
        pad->hide();
        pad->findChild<QAction *>(u"kfmanage"_qs)->trigger();
        settle();
        host->open(u"fdesktop"_qs);
        click(host->shell().window()->findChild<QToolButton *>(u"kfinfo"_qs));
        settle();
        // One window came from the menu entry and one from the toolbar button: opening the screen
        // again adds a second window instead of raising the first.
        QCOMPARE(screensNamed(u"kfmanage"_qs).size(), 2);
        screen = screenNamed(u"kfmanage"_qs);
        QCOMPARE(screen->windowTitle(), u"客房管理"_qs);
        QVERIFY(qobject_cast<QMdiSubWindow *>(screen->frame()));
        auto *pages = find<QTabWidget>(screen, u"pages"_qs);
        QCOMPARE(pages->tabText(0), u"客房基本信息"_qs);
        QCOMPARE(pages->tabText(1), u"客房基本信息列表"_qs);
        QCOMPARE(items(find<QComboBox>(screen, u"field"_qs)), (QStringList{number, type, status}));
        QCOMPARE(find<QComboBox>(screen, u"field"_qs)->currentText(), number);
        // No comparison is chosen at the start, while the field already stands on the room number.
        // search() therefore sets both.
        QCOMPARE(find<QComboBox>(screen, u"comparison"_qs)->currentIndex(), -1);
    }

    void aNewRoomTakesThePriceOfTheTypeChosenWithAllItsFields()
    {
        open();
        press(u"添加"_qs);
        QVERIFY(box(number)->hasFocus());
        QVERIFY(!box(number)->isReadOnly());
        QVERIFY(box(price)->isReadOnly());
        QCOMPARE(shown(price), u"0.00"_qs);
        QCOMPARE(list(type)->currentText(), QString());
        // The list follows the stored order (LX00004, LX00002, LX00001, LX00003) and keeps both
        // types named 标准; the price is looked up separately, by the lower number.
        QCOMPARE(items(list(type)), (QStringList{u"标准"_qs, u"标准间"_qs, u"标准"_qs, u"单人间"_qs}));
        QCOMPARE(items(list(status)), (QStringList{u"空闲"_qs, u"入住"_qs, u"维修"_qs}));
        // The blanks around the number are dropped on saving: the row is found below as exactly
        // "301".
        typeInto(box(number), u" 301 "_qs);
        QVERIFY(choose(list(type), u"标准间"_qs));
        QCOMPARE(shown(price), u"150.00"_qs);
        QVERIFY(choose(list(type), u"标准"_qs));
        QCOMPARE(shown(price), u"100.00"_qs); // 标准, never 标准间; the lower number
        typeInto(box(price), u"5"_qs);
        QCOMPARE(shown(price), u"100.00"_qs); // read-only while adding
        QVERIFY(choose(list(status), u"维修"_qs));
        // Two digits each for year, month, day, hour, minute and second: this reads back as 18
        // July 2003, 09:30:00.
        typeInto(box(u"营业时间"_qs), u"030718093000"_qs);
        typeInto(box(u"使用设置"_qs), u"可住两人"_qs);
        typeInto(box(u"备注"_qs), u"朝南"_qs);
        typeInto(equipment(), u"空调"_qs);
        // Return has to start a new line inside this box rather than move on to the next field;
        // the stored text is checked for the line break between the two words.
        pressKey(equipment(), Qt::Key_Return);
        typeText(equipment(), u"电视"_qs);
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        const Row r = room(u"301"_qs);
        QCOMPARE(r.text(type), u"标准"_qs);
        QCOMPARE(r.fixed(price), Fixed2::fromUnits(100));
        QCOMPARE(r.text(status), u"维修"_qs);
        QCOMPARE(r.dateTime(u"营业时间"_qs), QDateTime(QDate(2003, 7, 18), QTime(9, 30)));
        QCOMPARE(r.text(u"使用设置"_qs), u"可住两人"_qs);
        QCOMPARE(r.text(u"备注"_qs), u"朝南"_qs);
        QCOMPARE(r.text(u"配置"_qs), u"空调\n电视"_qs);
        QCOMPARE(list(status)->currentText(), u"维修"_qs);
        QVERIFY(!list(status)->isEnabled()); // read-only again
    }

    void aRoomMayBeSavedWithoutTypeOrStatusButNotWithoutNumber()
    {
        open();
        press(u"添加"_qs);
        // The save question comes before the check for a number, so it needs its answer even
        // though the save is then refused.
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes().last(), notice(u"操作失败！"_qs, u"房间号不能为空"_qs));
        QCOMPARE(host->rows(Tables::rooms).size(), size_t(0));
        press(u"添加"_qs);
        typeInto(box(number), u"302"_qs);
        host->messages().yes();
        press(u"保存"_qs);
        const Row r = room(u"302"_qs);
        QCOMPARE(r.text(type), QString());
        QCOMPARE(r.fixed(price), Fixed2());
        QCOMPARE(r.text(status), QString());
        // A time left blank is stored as no time at all, not as some default date.
        QVERIFY(!r.dateTime(u"营业时间"_qs).isValid());
    }

    void addingANumberThatExistsAsksBeforeOverwriting()
    {
        addRoom(u"101"_qs, u"标准间"_qs, 150, u"空闲"_qs);
        open();
        // Declining has to come first: it leaves the row as it was for the second pass. After an
        // overwrite the type would be 单人间 and the values expected for a refusal would no longer
        // hold.
        for (bool overwrite : {false, true}) {
            // Drops the boxes of the previous pass, so that the first two compared below belong to
            // this one.
            host->messages().clear();
            press(u"添加"_qs);
            typeInto(box(number), u"101"_qs);
            choose(list(type), u"单人间"_qs);
            // Answers are used in order: yes to saving, then the value under test to changing the
            // existing room.
            host->messages().answer({true, overwrite});
            press(u"保存"_qs);
            QCOMPARE(host->messages().boxes().mid(0, 2),
                     (QList<Box>{question(title, u"确定要保存吗？"_qs), question(title, u"客房已经存在，要修改吗？"_qs)}));
            QCOMPARE(host->rows(Tables::rooms).size(), size_t(1));
            QCOMPARE(room(u"101"_qs).text(type), overwrite ? u"单人间"_qs : u"标准间"_qs);
            QCOMPARE(room(u"101"_qs).fixed(price), Fixed2::fromUnits(overwrite ? 90 : 150));
            // Overwriting replaces the whole row instead of merging it: no status was chosen while
            // adding, so the stored 空闲 gives way to an empty one.
            QCOMPARE(room(u"101"_qs).text(status), overwrite ? QString() : u"空闲"_qs);
            QCOMPARE(list(type)->currentText(), room(u"101"_qs).text(type)); // the stored row is shown
        }
        QCOMPARE(host->messages().boxes().last(), notice(u"操作成功！"_qs, u"数据修改完毕"_qs));
    }

    void modifyKeepsAPriceTypedAfterTheType()
    {
        addRoom(u"101"_qs, u"标准间"_qs, 150, u"空闲"_qs);
        open();
        press(u"修改"_qs);
        QVERIFY(box(number)->isReadOnly());
        QVERIFY(choose(list(type), u"单人间"_qs));
        QCOMPARE(shown(price), u"90.00"_qs);
        // Choosing a type sets the price to 90.00, but a price typed afterwards wins. 88.5 is
        // stored as 8850 hundredths, so the save must not look the type's price up again.
        typeInto(box(price), u"88.5"_qs);
        // Saving a modified room asks both questions too, since its number is already stored.
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(room(u"101"_qs).text(type), u"单人间"_qs);
        QCOMPARE(room(u"101"_qs).fixed(price), Fixed2::fromHundredths(8850));
        QCOMPARE(room(u"101"_qs).text(status), u"空闲"_qs);
    }

    void aTypeNoLongerListedStaysWithTheRoom()
    {
        addRoom(u"101"_qs, u"旧房型"_qs, 66, u"入住"_qs);
        open();
        // 旧房型 is not among the four types of init(), so the list has no entry to select and shows
        // the stored name as placeholder text. Saving without a choice must write that name back,
        // not an empty one.
        QCOMPARE(list(type)->placeholderText(), u"旧房型"_qs);
        press(u"修改"_qs);
        typeInto(box(u"备注"_qs), u"改了备注"_qs);
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(room(u"101"_qs).text(type), u"旧房型"_qs);
        QCOMPARE(room(u"101"_qs).text(u"备注"_qs), u"改了备注"_qs);
    }

    void searchingListsRoomsByStatusAndAllByNumber()
    {
        addRoom(u"104"_qs, {}, 0, u"维修"_qs);
        addRoom(u"102"_qs, {}, 0, u"空闲"_qs);
        addRoom(u"101"_qs, {}, 0, u"维修"_qs);
        addRoom(u"103"_qs, {}, 0, u"入住"_qs);
        open();
        // On opening, the list is in stored order; a search with "All" sorts it by number instead.
        QCOMPARE(listed(), (QStringList{u"104"_qs, u"102"_qs, u"101"_qs, u"103"_qs}));
        search(status, u"="_qs, u"维修"_qs);
        QCOMPARE(listed(), (QStringList{u"104"_qs, u"101"_qs})); // stored order
        // A search also moves the page to the first room it lists.
        QCOMPARE(shown(number), u"104"_qs);
        search(number, u"All"_qs, {});
        QCOMPARE(listed(), (QStringList{u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs}));
        QCOMPARE(shown(number), u"101"_qs);
        // None of the four rooms has a type, and even a lone % finds none of them.
        search(type, u"like"_qs, u"%"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"客房不存在"_qs)});
        QCOMPARE(listed(), QStringList());
        // A search without a result empties the list but leaves the page on the room it showed
        // before.
        QCOMPARE(shown(number), u"101"_qs);
    }

    void deletingRoom10LeavesTheRoomsBeginningWith10()
    {
        addRoom(u"10"_qs, u"标准"_qs, 100, u"入住"_qs);
        // Nine rooms whose numbers begin with 10: a delete that matched the beginning of the
        // number would take them along with room 10.
        for (int n = 101; n <= 109; ++n)
            addRoom(QString::number(n));
        open();
        QCOMPARE(shown(number), u"10"_qs);
        host->messages().yes();
        press(u"删除"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要删除吗？"_qs), notice(u"操作成功！"_qs, u"删除完毕"_qs)}));
        QCOMPARE(host->rows(Tables::rooms).size(), size_t(9));
        // After the delete the page shows the row that followed the deleted one.
        QCOMPARE(shown(number), u"101"_qs);
        QCOMPARE(listed().size(), 9);
    }

    void leavingTheEquipmentBoxOrPageDownMovesOnToSave()
    {
        addRoom(u"101"_qs);
        open();
        press(u"修改"_qs);
        typeInto(equipment(), u"空调"_qs);
        leave(equipment());
        QVERIFY(button(screen, u"保存"_qs)->hasFocus());
        typeInto(equipment(), u"电视"_qs);
        pressKey(equipment(), Qt::Key_PageDown);
        QVERIFY(button(screen, u"保存"_qs)->hasFocus());
        // typeInto() replaced the first word, and Page Down moved the focus without changing the
        // text.
        QCOMPARE(equipment()->toPlainText(), u"电视"_qs);
    }

    void theRoomNumberBoxAdmitsItsColumnWidth()
    {
        open();
        press(u"添加"_qs);
        // Thirteen digits are typed and the first ten stay; the box drops the rest while typing,
        // before any save.
        typeInto(box(number), u"1234567890123"_qs);
        QCOMPARE(shown(number), u"1234567890"_qs);
    }
};

// Supplies main() with an application object and runs the private slots. The moc file has to be
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(RoomInfoTest)
#include "tst_roominfo.moc"
