// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The room types screen: numbered LX keys, the type name as the value a save
// requires, remarks stored as typed, "退出" off while editing, navigation
// while adding, and the refill whenever the window becomes active.
#include "shell/mainwindow.h"
#include "testhost.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Works the room types screen through its buttons and boxes and compares the stored table as lines
// of text. Each test starts with an empty type table, inserts the rows it needs and then opens the
// screen, whose pointer the small helpers use. The tests follow one edit at a time from its start
// to a save, a refusal, a cancel or a change of window, and check which row the page shows
// afterwards and whether it is locked again.
class RoomTypeInfoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    Screen *screen = nullptr;
    const QString title = u"客房类型管理"_qs;

    // The caller picks the key, so a test can store rows out of key order, which the screen's own
    // numbering would not do in an empty table.
    void addType(const QString &key, const QString &name, qint64 price, const QString &remark = {})
    {
        host->insert(Tables::roomTypes, Row()
                                            .set(u"类型编号"_qs, key)
                                            .set(u"客房类型"_qs, name)
                                            .set(u"价格"_qs, Fixed2::fromUnits(price))
                                            .set(u"备注"_qs, remark));
    }
    void open() { screen = host->open(u"kflxmanage"_qs); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    QString shown(const QString &column) { return box(column)->text(); }
    void press(const QString &caption) { click(button(screen, caption)); }
    bool can(const QString &caption) { return button(screen, caption)->isEnabled(); }
    // Gives one line per row in stored order, such as "LX00001 标准间 120.00 []". The brackets make
    // blanks at either end of a remark visible in the comparison.
    QStringList stored()
    {
        QStringList rows;
        for (const Row &r : host->rows(Tables::roomTypes))
            rows << QStringList{r.text(u"类型编号"_qs), r.text(u"客房类型"_qs), r.fixed(u"价格"_qs).toString(),
                                u'[' + r.text(u"备注"_qs) + u']'}
                        .join(u' ');
        return rows;
    }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void openedFromItsMenuEntryOnTheFirstStoredRow()
    {
        // The higher key is stored first, so a page that opened on the lowest key would show
        // LX00001 and fail the check for LX00002 below.
        addType(u"LX00002"_qs, u"单人间"_qs, 90);
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        host->loginAs(2);
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"基础信息设置"_qs);
        pad->popup(QPoint(0, 0));
        settle();
        pad->hide();
        QAction *entry = pad->findChild<QAction *>(u"kflxmanage"_qs);
        // Compares the first six characters alone; whatever follows them in the entry's text does
        // not matter here.
        QCOMPARE(entry->text().left(6), u"客房类型信息"_qs);
        entry->trigger();
        settle();
        screen = screenNamed(u"kflxmanage"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), title);
        auto *sub = qobject_cast<QMdiSubWindow *>(screen->frame());
        QVERIFY(sub);
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(shown(u"类型编号"_qs), u"LX00002"_qs);
        QCOMPARE(shown(u"价格"_qs), u"90.00"_qs);
        QVERIFY(box(u"客房类型"_qs)->isReadOnly());
        QVERIFY(!can(u"保存"_qs) && !can(u"取消"_qs));
    }

    void anEmptyTableStartsAtLX00001AndKeepsRemarksAsTyped()
    {
        open();
        press(u"添加"_qs);
        // The key is handed out as soon as adding starts, not on saving, and the box stays
        // read-only so that it cannot be changed by hand.
        QCOMPARE(shown(u"类型编号"_qs), u"LX00001"_qs);
        QVERIFY(box(u"类型编号"_qs)->isReadOnly());
        QVERIFY(box(u"客房类型"_qs)->hasFocus());
        QVERIFY(!can(u"退出"_qs));
        QVERIFY(can(u"|<"_qs) && can(u">"_qs)); // navigation stays on while adding
        // The name and the remark below are both typed with blanks around them: the name is stored
        // trimmed, the remark keeps its two blanks in front and one behind.
        typeInto(box(u"客房类型"_qs), u" 标准间 "_qs);
        typeInto(box(u"价格"_qs), u"180"_qs);
        typeInto(box(u"备注"_qs), u"  含早餐 "_qs);
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        QCOMPARE(stored(), QStringList{u"LX00001 标准间 180.00 [  含早餐 ]"_qs});
        QCOMPARE(shown(u"客房类型"_qs), u"标准间"_qs);
        QVERIFY(box(u"客房类型"_qs)->isReadOnly());
        QVERIFY(can(u"退出"_qs) && can(u"添加"_qs) && !can(u"保存"_qs));
    }

    void aTypeWithoutANameIsRefused()
    {
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        open();
        press(u"添加"_qs);
        typeInto(box(u"价格"_qs), u"99"_qs);
        // Three blanks count as no name, because the name is trimmed before it is checked.
        typeInto(box(u"客房类型"_qs), u"   "_qs);
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要保存吗？"_qs), notice(u"操作失败！"_qs, u"客房类型不能为空"_qs)}));
        QCOMPARE(stored(), QStringList{u"LX00001 标准间 120.00 []"_qs});
        // A refused save ends the edit as well: the page goes back to the stored row and the price
        // typed for the new type is lost.
        QCOMPARE(shown(u"类型编号"_qs), u"LX00001"_qs);
        QCOMPARE(shown(u"客房类型"_qs), u"标准间"_qs);
        QVERIFY(box(u"价格"_qs)->isReadOnly());
    }

    void exitIsOffWhileEditingUntilCancel()
    {
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        open();
        press(u"修改"_qs);
        QVERIFY(!can(u"退出"_qs));
        // Clicking the disabled button must do nothing; the window is looked up to show that it is
        // still there.
        press(u"退出"_qs);
        QVERIFY(screenNamed(u"kflxmanage"_qs));
        press(u"取消"_qs);
        QVERIFY(can(u"退出"_qs));
        press(u"退出"_qs);
        settle();
        QVERIFY(!screenNamed(u"kflxmanage"_qs));
    }

    void movingWhileAddingTurnsTheSaveIntoAnUpdateOfThatRow()
    {
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        addType(u"LX00002"_qs, u"单人间"_qs, 90);
        open();
        press(u"添加"_qs);
        // The next key follows the highest one stored: after LX00002 comes LX00003.
        QCOMPARE(shown(u"类型编号"_qs), u"LX00003"_qs);
        // Moves on from LX00001, the row shown before adding began, and the boxes stay open for
        // editing on the row reached.
        press(u">"_qs);
        QCOMPARE(shown(u"类型编号"_qs), u"LX00002"_qs);
        QCOMPARE(shown(u"客房类型"_qs), u"单人间"_qs);
        QVERIFY(!box(u"价格"_qs)->isReadOnly());
        typeInto(box(u"价格"_qs), u"95.5"_qs);
        // The page now carries the key of a stored row, so the save asks a second question before
        // it updates that row.
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要保存吗？"_qs), question(title, u"该客房类型已经存在，要修改吗？"_qs),
                             notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        // The key LX00003 offered at the start of adding was never stored; LX00002 has the new
        // price and there are still two rows.
        QCOMPARE(stored(), (QStringList{u"LX00001 标准间 120.00 []"_qs, u"LX00002 单人间 95.50 []"_qs}));
    }

    void whatWasTypedIsStoredThoughTheQuestionsRefillThePage()
    {
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        open();
        press(u"修改"_qs);
        typeInto(box(u"价格"_qs), u"150"_qs);
        QStringList shownDuringQuestions;
        // Called while a box is up, to record what the page behind it shows at that moment. It
        // refers to a local list, so it may be used only while this test runs.
        host->messages().whileShown = [&](const Box &) { shownDuringQuestions << shown(u"价格"_qs); };
        host->messages().answer({true, true});
        press(u"保存"_qs);
        // Back from the first question the page shows the stored row again.
        QCOMPARE(shownDuringQuestions.mid(0, 2), (QStringList{u"150.00"_qs, u"120.00"_qs}));
        // The page showed 120.00 again by the second question, yet 150.00 is stored: the save has
        // to take the typed values before it asks anything, not read them from the boxes
        // afterwards.
        QCOMPARE(stored(), QStringList{u"LX00001 标准间 150.00 []"_qs});
        QCOMPARE(shown(u"价格"_qs), u"150.00"_qs);
    }

    void comingBackToTheWindowRefillsItAndEndsTheEdit()
    {
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        open();
        // Keeps the types window at hand while the rooms screen is opened over it.
        Screen *types = screen;
        press(u"修改"_qs);
        typeInto(box(u"客房类型"_qs), u"豪华间"_qs);
        host->open(u"kfmanage"_qs);
        // Becoming active again refills the page from the table. That throws away 豪华间 and locks
        // the boxes, and no question is asked about the lost edit.
        bringToFront(types);
        screen = types;
        QCOMPARE(shown(u"客房类型"_qs), u"标准间"_qs);
        QVERIFY(!can(u"保存"_qs) && !can(u"取消"_qs));
        QVERIFY(box(u"客房类型"_qs)->isReadOnly());
        QVERIFY(can(u"退出"_qs) && can(u"修改"_qs));
        QCOMPARE(stored(), QStringList{u"LX00001 标准间 120.00 []"_qs});
        QCOMPARE(host->messages().boxes().size(), 0);
    }

    void twoTypesMayShareAName()
    {
        open();
        // Both passes type the same name and queue a single yes: a type is told apart by its key,
        // so a repeated name does not raise the question about an existing type.
        for (const QString &price : {u"100"_qs, u"200"_qs}) {
            press(u"添加"_qs);
            typeInto(box(u"客房类型"_qs), u"标准间"_qs);
            typeInto(box(u"价格"_qs), price);
            host->messages().yes();
            press(u"保存"_qs);
        }
        QCOMPARE(stored(), (QStringList{u"LX00001 标准间 100.00 []"_qs, u"LX00002 标准间 200.00 []"_qs}));
    }

    void deletingATypeLeavesTheRoomsThatUseIt()
    {
        addType(u"LX00001"_qs, u"标准间"_qs, 120);
        // The room holds the type's name and price rather than its key, so it still reads the same
        // once the type row is gone.
        host->insert(
            Tables::rooms,
            Row().set(u"房间号"_qs, u"101"_qs).set(u"房间类型"_qs, u"标准间"_qs).set(u"价格"_qs, Fixed2::fromUnits(120)));
        open();
        host->messages().yes();
        press(u"删除"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要删除吗？"_qs), notice(u"操作成功！"_qs, u"删除完毕"_qs)}));
        QCOMPARE(stored(), QStringList());
        QCOMPARE(shown(u"类型编号"_qs), QString());
        // With no row left the key box is blank, but the price box shows a zero amount.
        QCOMPARE(shown(u"价格"_qs), u"0.00"_qs);
        const Row room = host->rows(Tables::rooms).front();
        QCOMPARE(room.text(u"房间类型"_qs), u"标准间"_qs);
        QCOMPARE(room.fixed(u"价格"_qs), Fixed2::fromUnits(120));
    }
};

QTEST_MAIN(RoomTypeInfoTest)
#include "tst_roomtypeinfo.moc"
