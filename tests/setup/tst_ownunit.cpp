// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The own unit window: the eight boxes filled from the one row of
// `tabbdwdy`, a save that changes that row in place (and makes it should it
// be missing), and "否", "取消" and "退出" that drop what was typed.
#include "shell/mainwindow.h"
#include "store/sql/schema.h"
#include "testhost.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Fills, saves, cancels and closes the own unit window, and compares what its boxes show with the
// row in the table and with the message boxes raised. Values travel as lists of eight texts in the
// order of kColumns, so storeHouse(), stored() and shown() can be set against each other directly.
// A test prepares the table first and then opens the window, since the boxes take their values
// from the row on opening. Questions are answered through host->messages(), set before the button
// is pressed.
const QString kTitle = u"本单位信息"_qs;
// Each entry is both a column of the table and the name of its box. The value lists below rely on
// this order; index 1, for example, is the telephone.
const QStringList kColumns{u"单位名称"_qs, u"电话"_qs, u"传真"_qs,     u"地址"_qs,
                           u"电子邮件"_qs, u"网址"_qs, u"邮政编码"_qs, u"财务主管"_qs};
const QStringList kHouse{u"青山宾馆"_qs,         u"0571-8888"_qs,       u"0571-8889"_qs, u"杭州市西湖路1号"_qs,
                         u"desk@qingshan.cn"_qs, u"www.qingshan.cn"_qs, u"310000"_qs,    u"孙会计"_qs};
} // namespace

class OwnUnitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by open() or by the menu test. After a window is closed the tests ask screenNamed()
    // instead of using this pointer, and call open() again for a new one.
    Screen *screen = nullptr;

    // Updates under Condition::all() and inserts nothing, so it relies on the row that a fresh
    // host already has. The list needs a value for each of the eight columns.
    void storeHouse(const QStringList &values)
    {
        Row row;
        for (qsizetype i = 0; i < kColumns.size(); ++i)
            row.set(kColumns[i], values[i]);
        host->table(Tables::ownUnit).update(Condition::all(), row);
    }
    // Every stored row, its values in the order of the boxes.
    QList<QStringList> stored()
    {
        QList<QStringList> rows;
        for (const Row &row : host->rows(Tables::ownUnit)) {
            QStringList values;
            for (const QString &column : kColumns)
                values << row.text(column);
            rows << values;
        }
        return rows;
    }
    void open() { screen = host->open(u"bdwdy"_qs); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    QStringList shown()
    {
        QStringList values;
        for (const QString &column : kColumns)
            values << box(column)->text();
        return values;
    }
    void press(const QString &caption) { click(button(screen, caption)); }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup()
    {
        // Catches a question left unanswered, even in a test that does not look at its boxes. A
        // failing QCOMPARE returns before the reset; init() then replaces the host anyway.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void openedFromItsMenuEntryWithTheStoredDetails()
    {
        storeHouse(kHouse);
        host->loginAs(1, u"管理员"_qs);
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"系统初始化"_qs);
        // popup() returns at once, whereas exec() would wait for a choice and hold up the test.
        pad->popup(QPoint(0, 0));
        settle();
        pad->hide();
        QAction *entry = pad->findChild<QAction *>(u"bdwdy"_qs);
        // Compares only the first five characters, the length of the caption itself, so anything
        // after it in the menu text does not matter.
        QCOMPARE(entry->text().left(5), u"本单位定义"_qs);
        entry->trigger();
        settle();
        screen = screenNamed(u"bdwdy"_qs);
        QVERIFY(screen);
        // The window title differs from kTitle, which the questions of the same window carry.
        QCOMPARE(screen->windowTitle(), u"本单位定义"_qs);
        auto *sub = qobject_cast<QMdiSubWindow *>(screen->frame());
        QVERIFY(sub);
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(shown(), kHouse);
        for (const QString &column : kColumns) {
            QVERIFY(!box(column)->isReadOnly() && box(column)->isEnabled());
            // The limit of each box comes from the width of its column, so no longer text can be
            // typed than the column takes.
            QCOMPARE(box(column)->maxLength(), Schema::width(Tables::ownUnit, column));
        }
        for (const QString &caption : {u"保存"_qs, u"取消"_qs, u"退出"_qs})
            QVERIFY(button(screen, caption)->isEnabled());
        QVERIFY(box(u"单位名称"_qs)->hasFocus());
    }

    // Whatever the boxes hold, trimmed, emptied boxes included: no value is
    // required. The one row stays the only one.
    void aSaveChangesTheOneRowInPlace_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("kept");
        // The address holds quotes, a semicolon and a double dash, which must arrive as plain text
        // in the store. Only outer spaces are cut: the text ends at the dashes, while the space
        // before them stays.
        QTest::newRow("every box")
            << QStringList{u" 青山宾馆 "_qs,       u"0571-8888 "_qs,      u" 0571-8889"_qs, u" 西湖路'1号'; -- "_qs,
                           u"desk@qingshan.cn"_qs, u"www.qingshan.cn"_qs, u"310000"_qs,     u"  孙会计"_qs}
            << QStringList{u"青山宾馆"_qs,         u"0571-8888"_qs,       u"0571-8889"_qs, u"西湖路'1号'; --"_qs,
                           u"desk@qingshan.cn"_qs, u"www.qingshan.cn"_qs, u"310000"_qs,    u"孙会计"_qs};
        QTest::newRow("every box emptied") << QStringList(8, QString()) << QStringList(8, QString());
    }
    void aSaveChangesTheOneRowInPlace()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, kept);
        // Starts every column from the same old value, so a box that the save left out would show
        // up as 旧.
        storeHouse(QStringList(8, u"旧"_qs));
        open();
        for (qsizetype i = 0; i < kColumns.size(); ++i) {
            if (typed[i].isEmpty())
                box(kColumns[i])->clear();
            else
                typeInto(box(kColumns[i]), typed[i]);
        }
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        // One list within the list: this checks the values and also that no second row was added.
        // The boxes must show the trimmed text as well.
        QCOMPARE(stored(), QList<QStringList>{kept});
        QCOMPARE(shown(), kept);
        QVERIFY(box(kColumns[0])->hasFocus()); // ready for the next change, not on a button
    }

    void aDeclinedSaveShowsTheStoredTelephoneAgain()
    {
        storeHouse(kHouse);
        open();
        typeInto(box(u"电话"_qs), u"0571-0000"_qs);
        host->messages().no();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{question(kTitle, u"确定要保存吗？"_qs)});
        // All eight boxes are compared, so a reload that brought back the telephone but disturbed
        // another box would fail.
        QCOMPARE(shown(), kHouse);
        QCOMPARE(stored(), QList<QStringList>{kHouse});
    }

    void cancelShowsTheStoredRowAndGoesToTheName()
    {
        storeHouse(kHouse);
        open();
        typeInto(box(u"地址"_qs), u"别处"_qs);
        typeInto(box(u"财务主管"_qs), u"钱会计"_qs);
        // Makes sure the focus is elsewhere beforehand; otherwise finding it on the name after
        // "取消" would prove nothing.
        QVERIFY(box(u"财务主管"_qs)->hasFocus());
        press(u"取消"_qs);
        QCOMPARE(shown(), kHouse);
        QVERIFY(box(u"单位名称"_qs)->hasFocus());
        QCOMPARE(host->messages().boxes(), QList<Box>());
    }

    void exitAndTheCloseBoxDropWhatWasTyped()
    {
        storeHouse(kHouse);
        open();
        typeInto(box(u"单位名称"_qs), u"不存"_qs);
        press(u"退出"_qs);
        settle();
        QVERIFY(!screenNamed(u"bdwdy"_qs));
        open();
        typeInto(box(u"单位名称"_qs), u"也不存"_qs);
        // Closes the frame around the screen, as its close box does. Like "退出", this neither asks
        // nor saves.
        screen->frame()->close();
        settle();
        QVERIFY(!screenNamed(u"bdwdy"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>());
        QCOMPARE(stored(), QList<QStringList>{kHouse});
    }

    // Without its row (lost outside the application) the window shows empty
    // boxes, and a confirmed save makes the row rather than keeping nothing.
    void aSaveWithoutTheRowMakesIt()
    {
        // With the table empty, a plain update would match no row and the typed values would be
        // lost without a sign.
        host->table(Tables::ownUnit).empty();
        open();
        QCOMPARE(shown(), QStringList(8, QString()));
        for (qsizetype i = 0; i < kColumns.size(); ++i)
            typeInto(box(kColumns[i]), kHouse[i]);
        host->messages().yes();
        press(u"保存"_qs);
        // The notice speaks of a change even though the row has just been made.
        QCOMPARE(host->messages().boxes().last(), notice(u"操作成功！"_qs, u"数据修改完毕"_qs));
        QCOMPARE(stored(), QList<QStringList>{kHouse});
        // Saved again, it stays one row.
        typeInto(box(u"电话"_qs), u"0571-7777"_qs);
        host->messages().yes();
        press(u"保存"_qs);
        // The second save must find the row made by the first and change it, not add another.
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored().front().at(1), u"0571-7777"_qs);
    }
};

QTEST_MAIN(OwnUnitTest)
#include "tst_ownunit.moc"
