// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record maintenance screen, on a small member of its own over the
// departments: numbered keys, navigation and its order, the edit states,
// save and delete. Its search and list page: tst_recordsearch.cpp.
#include "departmentsrecords.h"
#include "house/numberedkey.h"
#include "testhost.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// QObject has to be the first base for moc. The driver is a private base that supplies the helpers
// for opening the screen, pressing buttons, filling boxes and reading the table, so the tests read
// as a clerk's steps.
class RecordMaintenanceTest : public QObject, RecordScreenDriver {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void emptyTableProposesTheFirstNumberAndAddStateLocksTheRest()
    {
        open();
        // With no row to show the key box is blank, yet the buttons are those of ordinary
        // browsing.
        QCOMPARE(shown(), QString());
        QCOMPARE(enabled(), browsing);
        press(u"添加"_qs);
        // The number is only proposed in the locked key box; the row is written at the save.
        QCOMPARE(shown(), u"BM00001"_qs);
        QVERIFY(box(kKey)->isReadOnly());
        QVERIFY(!box(kName)->isReadOnly());
        QVERIFY(box(kName)->hasFocus());
        QCOMPARE(enabled(), (QStringList{u"保存"_qs, u"取消"_qs, u"退出"_qs}));
        // The list page cannot be chosen while a row is being added.
        QVERIFY(!chooseTab(pages(), 1));
        // The blanks at both ends are dropped on the way to the table, as the stored value below
        // shows.
        typeInto(box(kName), u"  销售部  "_qs);
        // One answer is enough: the key is new, so the question about an existing row is not
        // asked.
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        QCOMPARE(stored(), QStringList{u"BM00001:销售部"_qs});
        QCOMPARE(shown(kName), u"销售部"_qs);
        QVERIFY(box(kName)->isReadOnly());
        QCOMPARE(enabled(), browsing);
    }

    void theNextNumberFollowsTheHighestAndComesBackAfterItsDeletion()
    {
        // Neither the row stored last nor the number of rows would give the right answer: after 2,
        // 9 and 4 the next number is 10.
        addDepartment(u"BM00002"_qs, u"甲"_qs);
        addDepartment(u"BM00009"_qs, u"乙"_qs);
        addDepartment(u"BM00004"_qs, u"丙"_qs);
        open();
        press(u"添加"_qs);
        QCOMPARE(shown(), u"BM00010"_qs);
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(shown(), u"BM00010"_qs);
        // With BM00010 gone the highest is BM00009 again, so the same number is proposed a second
        // time. Numbers given out earlier are not remembered.
        host->messages().yes();
        press(u"删除"_qs);
        press(u"添加"_qs);
        QCOMPARE(shown(), u"BM00010"_qs);
    }

    void noNumberPastTheLastIsProposed()
    {
        // The numbers have five digits, so nothing follows 99999. Adding is refused with a notice,
        // and the shown row and the browsing state stay.
        addDepartment(u"BM99999"_qs, u"满"_qs);
        open();
        press(u"添加"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, NumberedKey::exhaustedMessage(u"BM"_qs))});
        QCOMPARE(shown(), u"BM99999"_qs);
        QVERIFY(box(kName)->isReadOnly());
        QCOMPARE(enabled(), browsing);
    }

    void navigationStopsAtBothEndsWithItsNotices()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        addDepartment(u"BM00002"_qs, u"二"_qs);
        addDepartment(u"BM00003"_qs, u"三"_qs);
        open();
        // Opening the screen does not switch the back buttons off at the first row. The first
        // attempt to go back tells the clerk and then disables both.
        press(u"<"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"已是第一个记录"_qs)});
        QCOMPARE(shown(), u"BM00001"_qs);
        QVERIFY(!enabled().contains(u"|<"_qs) && !enabled().contains(u"<"_qs));
        QVERIFY(enabled().contains(u">"_qs) && enabled().contains(u">|"_qs));
        // Moving away from the first row switches the two back buttons on again.
        press(u">"_qs);
        QCOMPARE(shown(kName), u"二"_qs);
        QVERIFY(enabled().contains(u"|<"_qs) && enabled().contains(u"<"_qs));
        press(u">"_qs);
        // Drops the notice from the start of the list, so that only the one from the next step
        // past the end is counted.
        host->messages().clear();
        press(u">"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"管理窗口"_qs, u"已经是最后一条记录"_qs)});
        // The last row, not an empty page.
        QCOMPARE(shown(), u"BM00003"_qs);
        QCOMPARE(shown(kName), u"三"_qs);
        QVERIFY(!enabled().contains(u">"_qs) && !enabled().contains(u">|"_qs));
        press(u"|<"_qs);
        QCOMPARE(shown(), u"BM00001"_qs);
        QVERIFY(!enabled().contains(u"<"_qs));
        // Jumping to an end disables the buttons in that direction at once, without a step past
        // the end being needed.
        press(u">|"_qs);
        QCOMPARE(shown(), u"BM00003"_qs);
        QVERIFY(!enabled().contains(u">"_qs) && enabled().contains(u"<"_qs));
    }

    void navigationOverAnEmptyTableOnlyTellsTheEnds()
    {
        open();
        for (const QString &c : {u"|<"_qs, u">|"_qs, u"<"_qs, u">"_qs})
            press(c);
        // Four presses give just two notices, one for each end, and the boxes stay blank.
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{notice(u"信息窗口"_qs, u"已是第一个记录"_qs), notice(u"管理窗口"_qs, u"已经是最后一条记录"_qs)}));
        QCOMPARE(shown(), QString());
    }

    void navigationRunsInStoredOrderThenKeyOrderThenStoredOrderAgain()
    {
        // Stored as 3, 1, 2, so that stored order and key order can be told apart.
        addDepartment(u"BM00003"_qs, u"三"_qs);
        addDepartment(u"BM00001"_qs, u"一"_qs);
        addDepartment(u"BM00002"_qs, u"二"_qs);
        open();
        QCOMPARE(shown(), u"BM00003"_qs);
        press(u">"_qs);
        QCOMPARE(shown(), u"BM00001"_qs);
        // The first save that looks a key up puts the keys in order.
        press(u"修改"_qs);
        // The first answer confirms the save, the second the change to the row that already has
        // this key.
        host->messages().answer({true, true});
        press(u"保存"_qs);
        press(u">"_qs);
        QCOMPARE(shown(), u"BM00002"_qs);
        // This step tells the orders apart: in stored order BM00002 would be the last row, in key
        // order BM00003 follows it.
        press(u">"_qs);
        QCOMPARE(shown(), u"BM00003"_qs);
        press(u"<"_qs);
        host->messages().yes();
        press(u"删除"_qs); // BM00002
        QCOMPARE(stored(), (QStringList{u"BM00003:三"_qs, u"BM00001:一"_qs}));
        QCOMPARE(shown(), u"BM00003"_qs); // first in stored order
        // Back in stored order BM00001 follows BM00003; in key order BM00003 would have been the
        // end.
        press(u">"_qs);
        QCOMPARE(shown(), u"BM00001"_qs);
    }

    void aSaveAnsweredNoWritesNothing()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open();
        press(u"修改"_qs);
        QVERIFY(box(kKey)->isReadOnly());
        typeInto(box(kName), u"改过"_qs);
        // No to the save also ends the edit: the boxes are filled from the stored row again and
        // locked.
        host->messages().no();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{question(kTitle, u"确定要保存吗？"_qs)});
        QCOMPARE(stored(), QStringList{u"BM00001:一"_qs});
        QCOMPARE(shown(kName), u"一"_qs);
        QVERIFY(box(kName)->isReadOnly());
        QCOMPARE(enabled(), browsing);
    }

    void modifyMoveChangeSaveStoresOnTheRowMovedTo()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        addDepartment(u"BM00002"_qs, u"二"_qs);
        open();
        press(u"修改"_qs);
        typeInto(box(kName), u"丢掉"_qs);
        // Moving is allowed during a change. The boxes are refilled from the next row, but they
        // stay open, so the save belongs to the row now shown.
        press(u">"_qs);
        QCOMPARE(shown(kName), u"二"_qs); // what was typed is gone
        QVERIFY(!box(kName)->isReadOnly());
        typeInto(box(kName), u"第二"_qs);
        // The key in the box is BM00002, which is stored, so a second question follows and both
        // need a Yes.
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), question(kTitle, u"部门已经存在，要修改吗？"_qs),
                             notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        QCOMPARE(stored(), (QStringList{u"BM00001:一"_qs, u"BM00002:第二"_qs}));
        QCOMPARE(shown(), u"BM00002"_qs);
    }

    void declinedExistsQuestionRefillsFromTheStoredRow()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open();
        press(u"修改"_qs);
        typeInto(box(kName), u"不要"_qs);
        // The save is confirmed but the change to the existing row is declined. Nothing is
        // written, and the typed name gives way to the stored one.
        host->messages().answer({true, false});
        press(u"保存"_qs);
        QCOMPARE(stored(), QStringList{u"BM00001:一"_qs});
        QCOMPARE(shown(kName), u"一"_qs);
        QCOMPARE(enabled(), browsing);
    }

    void deleteTakesTheShownRowAndEveryRowWithoutKey()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        // A row without a key is removed along with the next confirmed delete, whichever row is
        // shown.
        addDepartment(QString(), u"无号"_qs);
        addDepartment(u"BM00002"_qs, u"二"_qs);
        // This key begins with BM00002. It must survive, which shows that the delete compares the
        // complete key and not a beginning.
        addDepartment(u"BM000021"_qs, u"长"_qs);
        open();
        // The last stored row is BM000021, so one step back arrives at BM00002.
        press(u">|"_qs);
        press(u"<"_qs);
        QCOMPARE(shown(), u"BM00002"_qs);
        host->messages().no();
        press(u"删除"_qs);
        QCOMPARE(stored().size(), 4);
        host->messages().yes();
        press(u"删除"_qs);
        QCOMPARE(host->messages().boxes().last(), notice(u"操作成功！"_qs, u"删除完毕"_qs));
        // Four rows less the shown one and the one without a key leave two, and the form goes to
        // the first of them.
        QCOMPARE(stored(), (QStringList{u"BM00001:一"_qs, u"BM000021:长"_qs}));
        QCOMPARE(shown(), u"BM00001"_qs);
        QCOMPARE(list()->model()->rowCount(), 2); // the list shows the whole table again
    }

    void deleteWithABlankKeyTouchesOnlyRowsWithoutKey()
    {
        open(); // the table is empty: the key box is blank
        // Added after the screen was opened, so the form does not know the rows and its key box is
        // still blank when the delete is pressed.
        addDepartment(u"BM00001"_qs, u"一"_qs);
        // A key of one blank counts as no key, so this row goes and BM00001 stays.
        addDepartment(u" "_qs, u"空"_qs);
        host->messages().yes();
        press(u"删除"_qs);
        QCOMPARE(stored(), QStringList{u"BM00001:一"_qs});
        QCOMPARE(shown(), u"BM00001"_qs);
    }

    void aMemberCanHaveAllFourBackOnWithTheGroup()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        // A second member, registered under its own name, whose settings differ in the behaviour
        // tested here.
        open(u"fixtureswitches"_qs);
        press(u"|<"_qs);
        // Going to the list page and back switches the navigation buttons on as a group, including
        // those for the end where the form stands.
        chooseTab(pages(), 1);
        chooseTab(pages(), 0);
        QCOMPARE(enabled(), browsing);
        press(u">|"_qs);
        press(u"修改"_qs); // modify switches the group on too
        QVERIFY(button(screen, u">"_qs)->isEnabled());
    }

    void aMemberCanSayReturnWhenASaveIsDeclined()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open(u"fixtureswitches"_qs);
        press(u"修改"_qs);
        typeInto(box(kName), u"改"_qs);
        // Only the first question is answered, with No; the exists question is never reached. The
        // second round confirms the save and declines the exists question instead.
        host->messages().answer({false});
        press(u"保存"_qs);
        press(u"修改"_qs);
        host->messages().answer({true, false});
        press(u"保存"_qs);
        // Either refusal is followed by the same 返回 notice, giving five boxes in the order the
        // clerk sees them.
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), notice(kTitle, u"返回"_qs),
                             question(kTitle, u"确定要保存吗？"_qs), question(kTitle, u"部门已经存在，要修改吗？"_qs),
                             notice(kTitle, u"返回"_qs)}));
        QCOMPARE(stored(), QStringList{u"BM00001:一"_qs});
        QCOMPARE(enabled(), browsing);
    }

    // Refilled on coming back, the buttons untouched: an add turns into
    // the exists question for the row shown.
    void aRefillOnActivationKeepsTheEditGoing()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open(u"fixtureswitches"_qs);
        Screen *departments = screen;
        press(u"添加"_qs);
        typeInto(box(kName), u"新部门"_qs);
        // Opening another screen takes the activation away. Bringing the first one back to the
        // front is what triggers the refill.
        host->open(u"fixture"_qs);
        bringToFront(departments);
        screen = departments;
        // The proposed number and the typed name have given way to the stored row, but the name
        // box is still open for typing.
        QCOMPARE(shown(), u"BM00001"_qs);
        QCOMPARE(shown(kName), u"一"_qs);
        QVERIFY(!box(kName)->isReadOnly());
        typeInto(box(kName), u"第一"_qs);
        host->messages().answer({true, true});
        press(u"保存"_qs);
        // Only the two questions are compared; what follows them is left out.
        QCOMPARE(host->messages().boxes().mid(0, 2),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), question(kTitle, u"部门已经存在，要修改吗？"_qs)}));
        QCOMPARE(stored(), QStringList{u"BM00001:第一"_qs});
    }

    // Another program (on a server: another desk) holding the table for
    // writing: nothing is deleted, and the clerk is told.
    void aDeleteThatCannotHaveTheTableChangesNothing()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open();
        {
            // The connection and its queries live in this block because removeDatabase() needs
            // them gone before it is called.
            QSqlDatabase other = host->connectAnotherDesk(u"other"_qs);
            QVERIFY(other.isOpen());
            if (host->onServer()) {
                // LOCK TABLE holds only until its transaction ends, so one has to be begun first.
                QSqlQuery(other).exec(u"BEGIN"_qs);
                QVERIFY(QSqlQuery(other).exec(u"LOCK TABLE tabbmdy IN EXCLUSIVE MODE"_qs));
            } else {
                // SQLite takes its write lock with this statement, without waiting for a first
                // write.
                QSqlQuery(other).exec(u"BEGIN IMMEDIATE"_qs);
            }
            // The delete is confirmed, so the refusal comes from the lock and not from the answer.
            host->messages().yes();
            press(u"删除"_qs);
            // Gives the lock back before the table is read and the connection closed.
            QSqlQuery(other).exec(u"ROLLBACK"_qs);
            other.close();
        }
        QSqlDatabase::removeDatabase(u"other"_qs);
        QCOMPARE(host->messages().boxes().last(),
                 notice(u"操作失败！"_qs, u"数据表正被其他程序使用，现在不能删除，请稍后再试！"_qs));
        QCOMPARE(stored(), QStringList{u"BM00001:一"_qs});
        QCOMPARE(shown(), u"BM00001"_qs);
    }

    // The number 添加 proposed went to a row that another desk (or window)
    // stored meanwhile: the new row takes the next free number, the other
    // row stays as it is, and the clerk is told the number used.
    void aProposedNumberTakenMeanwhileGivesTheNextFreeOne()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open();
        press(u"添加"_qs);
        QCOMPARE(shown(), u"BM00002"_qs);
        // Written straight to the table after the proposal, so the form still shows BM00002 as
        // free.
        addDepartment(u"BM00002"_qs, u"别处的"_qs);
        typeInto(box(kName), u"新"_qs);
        // One Yes is enough: although the number is stored by now, this is still an add, so the
        // clerk is not asked about changing the other row.
        host->messages().yes();
        press(u"保存"_qs);
        // The notice with the new number comes before the usual one about the save, and both
        // follow the question.
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs),
                             notice(u"操作成功！"_qs, u"编号BM00002已被其他用户使用，这条记录的编号是BM00003。"_qs),
                             notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        QCOMPARE(stored(), (QStringList{u"BM00001:一"_qs, u"BM00002:别处的"_qs, u"BM00003:新"_qs}));
        QCOMPARE(shown(), u"BM00003"_qs);
        QCOMPARE(shown(kName), u"新"_qs);
        QCOMPARE(enabled(), browsing);
    }

    void afterASaveOrACancelTheNextEntryStartsWithAdd()
    {
        open();
        press(u"添加"_qs);
        typeInto(box(kName), u"一"_qs);
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(stored(), QStringList{u"BM00001:一"_qs});
        QVERIFY(button(screen, u"添加"_qs)->hasFocus());
        // A stray Enter then starts the next row instead of closing the screen.
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(shown(), u"BM00002"_qs);
        QVERIFY(box(kName)->hasFocus());
        press(u"取消"_qs);
        QVERIFY(button(screen, u"添加"_qs)->hasFocus());
        QVERIFY(screenNamed(u"fixture"_qs));
    }

    void cancelDropsWhatWasTyped()
    {
        addDepartment(u"BM00001"_qs, u"一"_qs);
        open();
        press(u"添加"_qs);
        typeInto(box(kName), u"新"_qs);
        press(u"取消"_qs);
        // The form returns to the row shown before the add. The proposed number was never written,
        // so one row remains.
        QCOMPARE(shown(), u"BM00001"_qs);
        QCOMPARE(shown(kName), u"一"_qs);
        QCOMPARE(stored().size(), 1);
        QCOMPARE(host->messages().boxes().size(), 0);
        QCOMPARE(enabled(), browsing);
    }

    void exitAndTheCloseBoxCloseAtOnce()
    {
        open();
        press(u"添加"_qs);
        typeInto(box(kName), u"不存"_qs);
        // Leaving in the middle of an add asks nothing and stores nothing, although text has been
        // typed.
        press(u"退出"_qs);
        settle();
        QVERIFY(!screenNamed(u"fixture"_qs));
        open();
        // Closes the window through its frame instead of the button, and must end the same way.
        screen->frame()->close();
        settle();
        QVERIFY(!screenNamed(u"fixture"_qs));
        QCOMPARE(stored(), QStringList());
        QCOMPARE(host->messages().boxes().size(), 0);
    }

    void boxesAdmitNoMoreThanTheirColumn()
    {
        open();
        press(u"添加"_qs);
        // Forty characters are typed, and the box keeps only as many as the column is wide.
        typeInto(box(kName), QString(40, u'长'));
        QCOMPARE(shown(kName).size(), Schema::width(Tables::departments, kName));
        // Text with a quote and SQL in it must arrive in the row as plain text, cut to the
        // column's width like other input.
        const QString hostile = u"O'Brien'); DROP TABLE tabbmdy; --"_qs;
        typeInto(box(u"负责人"_qs), hostile);
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->rows(Tables::departments).front().text(u"负责人"_qs),
                 hostile.left(Schema::width(Tables::departments, u"负责人"_qs)));
    }
};

// Supplies main() with the application object and runs the private slots as tests, calling init()
// before and cleanup() after each one.
QTEST_MAIN(RecordMaintenanceTest)
#include "tst_recordmaintenance.moc"
