// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The departments screen: BM numbers from BM00001, the prefix search in
// stored order, and the record page refilled whenever the window becomes
// active again, from another window or from one of its message boxes, with
// the buttons left as they were.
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

namespace {
// The title of the questions the screen asks; its window title is a different text.
const QString kTitle = u"部门管理系统"_qs;
// The column names are also the object names of the edits on the record page, so the same constant
// names a stored value and its box.
const QString kKey = u"部门编号"_qs;
const QString kName = u"部门名称"_qs;
const QString kPhone = u"部门电话"_qs;
const QString kHead = u"负责人"_qs;
} // namespace

// Works the departments screen through its buttons and compares three things: the edits on the
// record page, the list page, and the rows in the table. The screen pointer is set when the window
// opens, and the small helpers all go through it. Answers to questions are queued before the
// button is pressed, because the boxes come up while the press is still being handled. Two tests
// concern the refill on activation, which replaces what was typed on the page but leaves the
// editing state alone.
class DepartmentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Has to be set by open(), or by hand as in the menu test, before any helper below is used.
    Screen *screen = nullptr;

    void addDepartment(const QString &key, const QString &name, const QString &head = {})
    {
        host->insert(Tables::departments, Row().set(kKey, key).set(kName, name).set(kHead, head));
    }
    void open() { screen = host->open(u"bmdy"_qs); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    QString shown(const QString &column = kKey) { return box(column)->text(); }
    void press(const QString &caption) { click(button(screen, caption)); }
    bool can(const QString &caption) { return button(screen, caption)->isEnabled(); }
    // Whole rows in the table's column order, which is number, name, phone and head, so a change
    // to a column not meant to change shows as well.
    QList<QStringList> stored()
    {
        QList<QStringList> rows;
        for (const Row &row : host->rows(Tables::departments))
            rows << valuesOf(row, Tables::departments);
        return rows;
    }
    QStringList listed() { return gridColumn(screen, u"list"_qs); }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup()
    {
        // A question that a test had no answer ready for fails it here. The count is kept in the
        // host, so it is read before the reset.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void anEmptyTableFromTheMenuProposesBM00001()
    {
        host->loginAs(1, u"管理员"_qs);
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"系统初始化"_qs);
        pad->popup(QPoint(0, 0));
        settle();
        pad->hide();
        QAction *entry = pad->findChild<QAction *>(u"bmdy"_qs);
        // Only the six characters of the caption are compared; anything the entry carries after
        // them is left open.
        QCOMPARE(entry->text().left(6), u"业务部门定义"_qs);
        entry->trigger();
        settle();
        screen = screenNamed(u"bmdy"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"业务部门定义管理"_qs);
        QVERIFY(qobject_cast<QMdiSubWindow *>(screen->frame()));
        auto *pages = find<QTabWidget>(screen, u"pages"_qs);
        QCOMPARE(pages->tabText(0), u"业务部门基本信息"_qs);
        QCOMPARE(pages->tabText(1), u"业务部门信息列表"_qs);
        QCOMPARE(items(find<QComboBox>(screen, u"field"_qs)), (QStringList{kKey, kName}));
        // With no department stored the record page is blank until 添加 proposes a number.
        QCOMPARE(shown(), QString());

        press(u"添加"_qs);
        QCOMPARE(shown(), u"BM00001"_qs);
        // The number is given by the screen and cannot be typed over, so the focus goes to the
        // name.
        QVERIFY(box(kKey)->isReadOnly());
        QVERIFY(box(kName)->hasFocus());
        // The blanks around the name are gone in the stored row below.
        typeInto(box(kName), u" 客房部 "_qs);
        typeInto(box(kPhone), u"8001"_qs);
        typeInto(box(kHead), u"周经理"_qs);
        // Must be queued before the press, which does not return until the question is answered.
        host->messages().yes();
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        QCOMPARE(stored(), (QList<QStringList>{{u"BM00001"_qs, u"客房部"_qs, u"8001"_qs, u"周经理"_qs}}));
        QCOMPARE(shown(kName), u"客房部"_qs);
        // After the save the page is closed for editing again.
        QVERIFY(box(kName)->isReadOnly());
    }

    void searchingTheFirstCharactersOfANameListsThemInStoredOrder()
    {
        // Stored as 3, 1, 2, 4, so the result shows whether the list was sorted by number.
        addDepartment(u"BM00003"_qs, u"客房二部"_qs);
        addDepartment(u"BM00001"_qs, u"财务部"_qs);
        addDepartment(u"BM00002"_qs, u"客房部"_qs);
        addDepartment(u"BM00004"_qs, u"总经理室客房"_qs);
        open();
        choose(find<QComboBox>(screen, u"field"_qs), kName);
        choose(find<QComboBox>(screen, u"comparison"_qs), u"="_qs);
        typeInto(find<QLineEdit>(screen, u"value"_qs), u"客房"_qs);
        press(u"查询"_qs);
        // BM00004 also holds 客房, but at its end, and only the beginning of the name counts.
        QCOMPARE(listed(), (QStringList{u"BM00003"_qs, u"BM00002"_qs}));
        // The record page follows the first department found.
        QCOMPARE(shown(), u"BM00003"_qs);
        typeInto(find<QLineEdit>(screen, u"value"_qs), u"人事"_qs);
        press(u"查询"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"部门不存在"_qs)});
        QCOMPARE(listed(), QStringList());
        // A search without result empties the list but leaves the record page on the department it
        // had.
        QCOMPARE(shown(), u"BM00003"_qs);
    }

    // Adding, the clerk looks at another window: back on this one the
    // stored row is shown again, still editable, and a save asks whether
    // to change that row.
    void comingBackWhileAddingShowsTheStoredRowForTheExistsQuestion()
    {
        addDepartment(u"BM00001"_qs, u"客房部"_qs, u"周经理"_qs);
        open();
        Screen *departments = screen;
        press(u"添加"_qs);
        // The next number after the highest stored one: BM00001 gives BM00002.
        QCOMPARE(shown(), u"BM00002"_qs);
        typeInto(box(kName), u"餐饮部"_qs);
        host->open(u"gzdwmanage"_qs);
        // Activating the window again is what refills the page; the typed 餐饮部 and the proposed
        // number are lost.
        bringToFront(departments);
        QCOMPARE(shown(), u"BM00001"_qs);
        QCOMPARE(shown(kName), u"客房部"_qs);
        QCOMPARE(shown(kHead), u"周经理"_qs);
        QVERIFY(!box(kName)->isReadOnly());
        // The buttons still stand as while adding, although the page now shows a row that exists.
        QVERIFY(can(u"保存"_qs) && can(u"取消"_qs) && !can(u"添加"_qs));
        typeInto(box(kHead), u"吴经理"_qs);
        // One answer for each question, in order: to save, and to change the existing department.
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), question(kTitle, u"部门已经存在，要修改吗？"_qs),
                             notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        // Still a single row: the save went by the number on the page, BM00001, and changed the
        // head there.
        QCOMPARE(stored(), (QList<QStringList>{{u"BM00001"_qs, u"客房部"_qs, {}, u"吴经理"_qs}}));
        QCOMPARE(shown(kHead), u"吴经理"_qs);
    }

    // Coming back from the save question refills the record page too: the
    // exists question is asked over the stored row, and what is stored is
    // what had been typed, taken before the first question.
    void comingBackFromItsMessageBoxRefillsTheRecordPage()
    {
        addDepartment(u"BM00001"_qs, u"客房部"_qs);
        open();
        press(u"修改"_qs);
        typeInto(box(kName), u"客房中心"_qs);
        QStringList behindTheExistsQuestion;
        // Runs while a box is up, the one moment at which the page behind the question can be
        // read.
        host->messages().whileShown = [&](const Box &shownBox) {
            if (shownBox.text == u"部门已经存在，要修改吗？")
                behindTheExistsQuestion << shown(kName);
        };
        host->messages().answer({true, true});
        press(u"保存"_qs);
        // The callback refers to a local of this test, so it is taken out before that goes.
        host->messages().whileShown = nullptr;
        QCOMPARE(behindTheExistsQuestion, QStringList{u"客房部"_qs});
        // The typed name is stored although the page showed the old one when the second question
        // was answered.
        QCOMPARE(stored(), (QList<QStringList>{{u"BM00001"_qs, u"客房中心"_qs, {}, {}}}));
        QCOMPARE(shown(kName), u"客房中心"_qs);
    }
};

QTEST_MAIN(DepartmentsTest)
#include "tst_departments.moc"
