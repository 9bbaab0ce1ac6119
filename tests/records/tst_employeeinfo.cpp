// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The employees screen: every field stored in its column, four-digit years
// from the first employee ever, "返回" after a declined save, all four
// navigation buttons back with the group, and the whole-value search with
// its results in employee number order.
#include "shell/mainwindow.h"
#include "store/runstate.h"
#include "testhost.h"
#include "widgets/boxes.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// Title of the question boxes and, on this screen, of the window too.
const QString kTitle = u"员工管理系统"_qs;
// Column names, used also as the object names of the boxes on the screen, so one constant both
// fills a Row and finds its box.
const QString kKey = u"员工编号"_qs;
const QString kName = u"员工姓名"_qs;
const QString kSex = u"员工性别"_qs;
const QString kCategory = u"员工类别"_qs;
const QString kPost = u"职务"_qs;
const QString kHired = u"聘用日期"_qs;
const QString kSalary = u"薪金"_qs;
const QString kRemarks = u"备注"_qs;
} // namespace

// Works the employees screen through its boxes and buttons, then compares message boxes, stored
// rows and the state of the buttons. The date tests also depend on RunState, which is shared by
// all screens: the number of digits in a year is a state of the whole run and not of this screen.
class EmployeeInfoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Set by open(), or by screenNamed() in the menu test, before the helpers below look anything
    // up through it.
    Screen *screen = nullptr;

    // Sex, hiring date, salary and remarks stay unset. When such a row is read back, the salary is
    // "0.00" and the other three are empty.
    void addEmployee(const QString &key, const QString &name, const QString &category = {}, const QString &post = {})
    {
        host->insert(Tables::employees, Row().set(kKey, key).set(kName, name).set(kCategory, category).set(kPost, post));
    }
    void open() { screen = host->open(u"ygmanage"_qs); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    // The remarks are a multi-line editor and not a QLineEdit, so box() cannot find them.
    QPlainTextEdit *remarks() { return find<QPlainTextEdit>(screen, kRemarks); }
    QString shown(const QString &column = kKey) { return box(column)->text(); }
    void press(const QString &caption) { click(button(screen, caption)); }
    // Returns the captions in a fixed order, from first to last, so the result can be compared
    // directly with allFour or with an empty list.
    QStringList navigationEnabled()
    {
        QStringList captions;
        for (const QString &c : {u"|<"_qs, u"<"_qs, u">"_qs, u">|"_qs})
            if (button(screen, c)->isEnabled())
                captions << c;
        return captions;
    }
    QStringList listed() { return gridColumn(screen, u"list"_qs); }
    // One row as text: number, name, sex, category, post, hiring date, salary, remarks. A number
    // that is not in the table gives an empty list, so the comparison fails and nothing is read
    // out of range.
    QStringList stored(const QString &key)
    {
        for (const Row &row : host->rows(Tables::employees))
            if (row.text(kKey) == key)
                return valuesOf(row, Tables::employees);
        return {};
    }
    void search(const QString &field, const QString &comparison, const QString &value)
    {
        choose(find<QComboBox>(screen, u"field"_qs), field);
        choose(find<QComboBox>(screen, u"comparison"_qs), comparison);
        // "All" takes no value, so the value box is not touched.
        if (comparison != u"All")
            typeInto(find<QLineEdit>(screen, u"value"_qs), value);
        press(u"查询"_qs);
    }
    const QStringList allFour{u"|<"_qs, u"<"_qs, u">"_qs, u">|"_qs};

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup()
    {
        // A question without a prepared answer fails the test. The check comes first because the
        // messages go away with the host.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void openedFromItsMenuEntry()
    {
        // Stored with the higher number first, so that opening on YG00002 shows stored order and
        // not number order.
        addEmployee(u"YG00002"_qs, u"李四"_qs);
        addEmployee(u"YG00001"_qs, u"张三"_qs);
        host->loginAs(2);
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"基础信息设置"_qs);
        pad->popup(QPoint(0, 0));
        settle();
        pad->hide();
        QAction *entry = pad->findChild<QAction *>(u"ygmanage"_qs);
        // Compares the four characters that name the entry, whatever the caption has after them.
        QCOMPARE(entry->text().left(4), u"员工信息"_qs);
        entry->trigger();
        settle();
        screen = screenNamed(u"ygmanage"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), kTitle);
        QVERIFY(qobject_cast<QMdiSubWindow *>(screen->frame()));
        auto *pages = find<QTabWidget>(screen, u"pages"_qs);
        QCOMPARE(pages->tabText(0), u"员工基本信息"_qs);
        QCOMPARE(pages->tabText(1), u"员工列表"_qs);
        QCOMPARE(items(find<QComboBox>(screen, u"field"_qs)), (QStringList{kKey, kName, kCategory, kPost}));
        QCOMPARE(find<QComboBox>(screen, u"field"_qs)->currentText(), kKey);
        // The first row in stored order, read-only.
        QCOMPARE(shown(), u"YG00002"_qs);
        QCOMPARE(shown(kName), u"李四"_qs);
        // Until "添加" or "修改" is pressed nothing on the record page can be edited.
        QVERIFY(box(kName)->isReadOnly() && remarks()->isReadOnly());
        QCOMPARE(listed(), (QStringList{u"YG00002"_qs, u"YG00001"_qs}));
    }

    // Adding the first employee ever switches every screen's dates to
    // four-digit years; a later one changes nothing.
    void theFirstEmployeeSwitchesToFourDigitYears_data()
    {
        QTest::addColumn<bool>("firstEver");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << true << u"YG00001"_qs;
        // With YG00007 in the table the proposal is one higher, YG00008.
        QTest::newRow("employees there") << false << u"YG00008"_qs;
    }
    // Watches a second screen that is already open, since the switch has to reach dates displayed
    // elsewhere and not just those of the employees screen.
    void theFirstEmployeeSwitchesToFourDigitYears()
    {
        QFETCH(bool, firstEver);
        QFETCH(QString, proposed);
        if (!firstEver)
            addEmployee(u"YG00007"_qs, u"老员工"_qs);
        // A room with a date and a time, as a witness on another screen: 03.07.18 09:30:00 turns
        // into 2003.07.18 09:30:00 and the time part stays as it is.
        host->insert(
            Tables::rooms,
            Row().set(u"房间号"_qs, u"101"_qs).set(u"营业时间"_qs, QVariant(QDateTime(QDate(2003, 7, 18), QTime(9, 30)))));
        Screen *rooms = host->open(u"kfmanage"_qs);
        // Makes sure the run starts with two-digit years; otherwise the comparison after the
        // switch would show no change.
        QCOMPARE(find<QLineEdit>(rooms, u"营业时间"_qs)->text(), u"03.07.18 09:30:00"_qs);
        open();
        // The switch comes with "添加" itself. Nothing has been saved when the checks below run.
        press(u"添加"_qs);
        QCOMPARE(shown(), proposed);
        QCOMPARE(RunState::instance().fourDigitYears(), firstEver);
        QCOMPARE(find<QLineEdit>(rooms, u"营业时间"_qs)->text(), firstEver ? u"2003.07.18 09:30:00"_qs : u"03.07.18 09:30:00"_qs);
        // Cancelling does not switch back.
        press(u"取消"_qs);
        QCOMPARE(RunState::instance().fourDigitYears(), firstEver);
    }

    // Shown with two-digit years, a hiring date of another century is saved
    // as it was when the clerk passes its box without typing in it.
    void aDateOfAnotherCenturySurvivesAModify()
    {
        // 1968 is shown as 68, which no longer says which century is meant. Reading the text back
        // could give another year, so a box passed without typing has to keep its stored date.
        host->insert(Tables::employees, Row().set(kKey, u"YG00001"_qs).set(kName, u"老王"_qs).set(kHired, QDate(1968, 5, 1)));
        open();
        QCOMPARE(shown(kHired), u"68.05.01"_qs);
        press(u"修改"_qs);
        // Some other column is changed, so that there is a real modification to save while the
        // date is merely passed.
        typeInto(box(kPost), u"顾问"_qs);
        leave(box(kPost));
        leave(box(kHired)); // the clerk Tabs through the date
        leave(box(kSalary));
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据修改完毕"_qs));
        // Checks the stored date, because the text alone proves nothing: 68.05.01 would look the
        // same for another century.
        QCOMPARE(host->table(Tables::employees).findByKey(kKey, u"YG00001"_qs)->date(kHired), QDate(1968, 5, 1));
        QCOMPARE(shown(kHired), u"68.05.01"_qs);
    }

    // Saves two new employees, one with every box filled and one with just a name, to compare a
    // full row with its defaults.
    void aNewEmployeeIsStoredWithEveryField()
    {
        // Switched beforehand, so the date is typed with eight digits and shown with a four-digit
        // year whatever "添加" does.
        RunState::instance().switchToFourDigitYears();
        open();
        press(u"添加"_qs);
        QVERIFY(box(kSex)->hasFocus());
        QVERIFY(box(kKey)->isReadOnly());
        // A new record starts with a salary of 0.00 and no hiring date, not with today's.
        QCOMPARE(shown(kSalary), u"0.00"_qs);
        QVERIFY(find<DateBox>(screen, kHired)->isEmpty());
        typeInto(box(kSex), u" 女 "_qs);
        typeInto(box(kName), u"  王小红 "_qs);
        typeInto(box(kCategory), u"正式工"_qs);
        typeInto(box(kPost), u"前台接待"_qs);
        typeInto(box(kHired), u"20030701"_qs);
        // The mask takes six digits before the point and two after it. Of the typed 9999999.999
        // the seventh 9 and the third decimal are refused, which leaves 999999.99 and makes two
        // notices.
        typeInto(box(kSalary), u"9999999.999"_qs); // no more than the mask admits
        QCOMPARE(shown(kSalary), u"999999.99"_qs);
        typeInto(remarks(), u"会英语"_qs);
        // Return starts a new line inside the remarks, so it cannot serve to leave them. Page Down
        // does that and goes to "保存".
        pressKey(remarks(), Qt::Key_Return);
        typeText(remarks(), u"夜班"_qs);
        pressKey(remarks(), Qt::Key_PageDown);
        QVERIFY(button(screen, u"保存"_qs)->hasFocus());
        host->messages().yes();
        press(u"保存"_qs);
        // The digits beyond the mask are refused aloud, the shown amount is saved.
        const Box refused = notice(u"操作失败！"_qs, u"不能输入“9”：金额只能由数字和一个小数点组成，最多6位整数、2位小数。"_qs);
        // The two refusals come first because they were raised while typing, before the save
        // question.
        QCOMPARE(host->messages().boxes(), (QList<Box>{refused, refused, question(kTitle, u"确定要保存吗？"_qs),
                                                       notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        // The blanks typed around sex and name are gone, the date is read back in ISO form, and
        // the line break in the remarks is kept.
        QCOMPARE(stored(u"YG00001"_qs), (QStringList{u"YG00001"_qs, u"王小红"_qs, u"女"_qs, u"正式工"_qs, u"前台接待"_qs,
                                                     u"2003-07-01"_qs, u"999999.99"_qs, u"会英语\n夜班"_qs}));
        QCOMPARE(shown(kHired), u"2003.07.01"_qs);
        QVERIFY(box(kName)->isReadOnly());

        // Without a hire date the date stays empty.
        press(u"添加"_qs);
        typeInto(box(kName), u"赵六"_qs);
        host->messages().yes();
        press(u"保存"_qs);
        // Boxes left alone are stored empty, except the salary, which is stored as 0.00.
        QCOMPARE(stored(u"YG00002"_qs), (QStringList{u"YG00002"_qs, u"赵六"_qs, {}, {}, {}, {}, u"0.00"_qs, {}}));
        QVERIFY(find<DateBox>(screen, kHired)->isEmpty());
    }

    // Changes everything but the number on the second of two rows, then checks that the first is
    // untouched.
    void modifyingSetsEveryColumnOfTheRowShown()
    {
        addEmployee(u"YG00001"_qs, u"张三"_qs);
        addEmployee(u"YG00002"_qs, u"李四"_qs, u"临时工"_qs, u"保安"_qs);
        open();
        press(u">"_qs);
        press(u"修改"_qs);
        QVERIFY(box(kKey)->isReadOnly());
        typeInto(box(kSex), u"男"_qs);
        typeInto(box(kName), u"李四光"_qs);
        typeInto(box(kCategory), u"正式工"_qs);
        typeInto(box(kPost), u"领班"_qs);
        // Years have two digits here, since an employee was in the table from the start and no
        // switch took place. 030102 therefore means 2003-01-02.
        typeInto(box(kHired), u"030102"_qs);
        // One decimal is enough when typing; 1500.5 is stored as 1500.50.
        typeInto(box(kSalary), u"1500.5"_qs);
        typeInto(remarks(), u"转正"_qs);
        host->messages().answer({true, true});
        press(u"保存"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(kTitle, u"确定要保存吗？"_qs), question(kTitle, u"员工已经存在，要修改吗？"_qs),
                             notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        QCOMPARE(stored(u"YG00002"_qs), (QStringList{u"YG00002"_qs, u"李四光"_qs, u"男"_qs, u"正式工"_qs, u"领班"_qs,
                                                     u"2003-01-02"_qs, u"1500.50"_qs, u"转正"_qs}));
        QCOMPARE(stored(u"YG00001"_qs), (QStringList{u"YG00001"_qs, u"张三"_qs, {}, {}, {}, {}, u"0.00"_qs, {}}));
    }

    void aDeclinedSaveSaysReturnAndShowsTheStoredRow_data()
    {
        QTest::addColumn<bool>("atExistsQuestion");
        QTest::newRow("at the save question") << false;
        QTest::newRow("at the exists question") << true;
    }
    // Refusing either question has the same outcome: the notice "返回", nothing stored, and the
    // record page back on the stored values.
    void aDeclinedSaveSaysReturnAndShowsTheStoredRow()
    {
        QFETCH(bool, atExistsQuestion);
        addEmployee(u"YG00001"_qs, u"张三"_qs, u"正式工"_qs);
        open();
        press(u"修改"_qs);
        typeInto(box(kName), u"张三改"_qs);
        typeInto(box(kSalary), u"800"_qs);
        // The second question comes up only after a yes to the first, so that case needs two
        // answers and the other needs one.
        if (atExistsQuestion)
            host->messages().answer({true, false});
        else
            host->messages().no();
        press(u"保存"_qs);
        QList<Box> expected{question(kTitle, u"确定要保存吗？"_qs)};
        if (atExistsQuestion)
            expected << question(kTitle, u"员工已经存在，要修改吗？"_qs);
        expected << notice(kTitle, u"返回"_qs);
        QCOMPARE(host->messages().boxes(), expected);
        QCOMPARE(stored(u"YG00001"_qs), (QStringList{u"YG00001"_qs, u"张三"_qs, {}, u"正式工"_qs, {}, {}, u"0.00"_qs, {}}));
        // The typed 张三改 and 800 are gone, replaced from the table. Left in the boxes, they would
        // look like saved values.
        QCOMPARE(shown(kName), u"张三"_qs);
        QCOMPARE(shown(kSalary), u"0.00"_qs);
        QVERIFY(box(kName)->isReadOnly());
        // The screen is out of editing again: "修改" can be pressed and "保存" cannot.
        QVERIFY(button(screen, u"修改"_qs)->isEnabled() && !button(screen, u"保存"_qs)->isEnabled());
    }

    // Each time the group is switched on again, all four are on, even at
    // the first or the last row.
    void theNavigationButtonsComeBackAllFour()
    {
        addEmployee(u"YG00001"_qs, u"张三"_qs);
        addEmployee(u"YG00002"_qs, u"李四"_qs);
        open();
        // Pressing "|<" turns the two backward buttons off, which gives the tab change below
        // something to undo.
        press(u"|<"_qs);
        QCOMPARE(navigationEnabled(), (QStringList{u">"_qs, u">|"_qs}));
        auto *pages = find<QTabWidget>(screen, u"pages"_qs);
        QVERIFY(chooseTab(pages, 1));
        QCOMPARE(navigationEnabled(), QStringList());
        QVERIFY(chooseTab(pages, 0));
        QCOMPARE(navigationEnabled(), allFour);
        // Goes to the last row first, where ">" and ">|" are off. "修改" then has to bring all four
        // back.
        press(u">|"_qs);
        press(u"修改"_qs);
        QCOMPARE(navigationEnabled(), allFour);
        // Navigation works during a modify as well. It is used here to reach the limit again
        // before cancelling.
        press(u">|"_qs);
        press(u"取消"_qs);
        QCOMPARE(navigationEnabled(), allFour);
        // Adding is different: there is no row to move from, so the group is off until "取消".
        press(u"添加"_qs);
        QCOMPARE(navigationEnabled(), QStringList());
        press(u"取消"_qs);
        QCOMPARE(navigationEnabled(), allFour);
    }

    // Whole-value rules: "=" is the whole value, ">" and "<" compare with
    // the typed text followed by "*"; every result in employee number order.
    void theSearchComparesWholeValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        // 张三 finds YG00004 and leaves out 张三丰, YG00002, which merely begins with the typed name.
        QTest::newRow("= full name, not longer ones") << kName << u"="_qs << u"张三"_qs << QStringList{u"YG00004"_qs};
        QTest::newRow("= needs the whole name") << kName << u"="_qs << u"张"_qs << QStringList();
        // Finds 经理 and 前台经理. YG00004 was stored first, but the result is in number order.
        QTest::newRow("like part of a post") << kPost << u"like"_qs << u"经理"_qs << QStringList{u"YG00001"_qs, u"YG00004"_qs};
        QTest::newRow("= category") << kCategory << u"="_qs << u"正式工"_qs
                                    << QStringList{u"YG00001"_qs, u"YG00002"_qs, u"YG00004"_qs};
        // YG00003 sorts before "YG00003*", so it counts as smaller and is included. For the same
        // reason ">" in the next row leaves it out.
        QTest::newRow("< number includes it")
            << kKey << u"<"_qs << u"YG00003"_qs << QStringList{u"YG00001"_qs, u"YG00002"_qs, u"YG00003"_qs};
        QTest::newRow("> number excludes it") << kKey << u">"_qs << u"YG00003"_qs << QStringList{u"YG00004"_qs, u"YG00005"_qs};
        // All five numbers begin with this text, so "=" taken as a prefix would find every
        // employee.
        QTest::newRow("= part of a number") << kKey << u"="_qs << u"YG0000"_qs << QStringList();
        QTest::newRow("All in number order")
            << kKey << u"All"_qs << QString()
            << QStringList{u"YG00001"_qs, u"YG00002"_qs, u"YG00003"_qs, u"YG00004"_qs, u"YG00005"_qs};
    }
    void theSearchComparesWholeValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, comparison);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        // Stored out of number order.
        addEmployee(u"YG00004"_qs, u"张三"_qs, u"正式工"_qs, u"前台经理"_qs);
        addEmployee(u"YG00002"_qs, u"张三丰"_qs, u"正式工"_qs, u"客房服务员"_qs);
        addEmployee(u"YG00005"_qs, u"李四"_qs, u"临时工"_qs, u"前台"_qs);
        addEmployee(u"YG00001"_qs, u"王五"_qs, u"正式工"_qs, u"经理"_qs);
        addEmployee(u"YG00003"_qs, u"赵六"_qs, u"临时工"_qs, u"保安"_qs);
        open();
        press(u">"_qs); // YG00002 on the record page
        // The step before moved off the first stored row, YG00004. If nothing is found, YG00002 on
        // the page therefore shows that the row was kept and the screen did not go back to the
        // start.
        search(field, comparison, value);
        QCOMPARE(listed(), found);
        // A search without a result gives a notice and keeps the row in view, but switches off
        // navigation, "修改" and "删除", so that row cannot be changed or deleted from here. A result
        // switches all four navigation buttons on and shows its first row.
        if (found.isEmpty()) {
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"员工不存在"_qs)});
            QCOMPARE(shown(), u"YG00002"_qs);
            QCOMPARE(navigationEnabled(), QStringList());
            QVERIFY(!button(screen, u"修改"_qs)->isEnabled() && !button(screen, u"删除"_qs)->isEnabled());
        } else {
            QCOMPARE(host->messages().boxes(), QList<Box>());
            QCOMPARE(shown(), found.front());
            QCOMPARE(navigationEnabled(), allFour);
        }
    }
};

QTEST_MAIN(EmployeeInfoTest)
#include "tst_employeeinfo.moc"
