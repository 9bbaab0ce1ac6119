// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The operator screen: proving one's password and setting a new one, the
// system administrator's operator list, and the first run of a fresh
// installation.
#include "screens/setup/operatorlist.h"
#include "screens/setup/operatormanagement.h"
#include "store/password.h"
#include "store/runstate.h"
#include "testhost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Works the operator screen through its widgets, as a user would, and compares the message boxes
// shown and the rows of the purview table with what should follow. Every test starts from the
// fresh TestHost of init(), so it first adds the operators it needs and then opens the screen,
// either directly or by way of the login. The helpers find boxes by name and buttons by caption,
// while hashOf() and levelAndFlags() read the table itself, so a result on the screen is never
// taken as proof that it was stored. Answers to questions are queued on host->messages() before
// the click that raises them.
class OperatorManagementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    const QString title = u"操作员管理"_qs;

    // The cast gives null if the screen registered under this name is of another class.
    OperatorManagement *openScreen()
    {
        auto *screen = qobject_cast<OperatorManagement *>(host->open(u"modifypassword"_qs));
        settle();
        return screen;
    }
    static QLineEdit *box(QWidget *window, const QString &name) { return find<QLineEdit>(window, name); }
    // The operator must exist, because the result of findByKey() is dereferenced without a test.
    // What comes back is a hash, to be handed to Password::verify() and not compared with a plain
    // password.
    QString hashOf(const QString &name)
    {
        return host->table(Tables::purview).findByKey(u"操作员姓名"_qs, name)->text(u"密码"_qs);
    }
    // Packs a whole row into one comparable text: the level, a colon and a T or F for each area
    // flag in the order of RunState::areaFlagNames(). Level 2 with its fixed rights reads
    // 2:TTTTTFF. The operator with this number must exist.
    QString levelAndFlags(const QString &number)
    {
        const Row row = *host->table(Tables::purview).findByKey(u"操作员编号"_qs, number);
        QString pattern = row.text(u"权限级别"_qs) + u':';
        for (const QString &flag : RunState::areaFlagNames())
            pattern += row.logical(flag) ? u'T' : u'F';
        return pattern;
    }
    // The first step of changing a password: name and old password have to be proved before the
    // boxes for the new one open. It does not judge the outcome, so it serves for good and bad
    // passwords alike. A failed check raises a question, whose answer must be queued before the
    // call.
    void check(OperatorManagement *screen, const QString &name, const QString &password)
    {
        typeInto(find<QComboBox>(screen, u"操作员姓名"_qs), name);
        typeInto(box(screen, u"oldpassword"_qs), password);
        click(button(screen, u"密码确定"_qs));
        settle();
    }
    // Needs at least one stored operator. On an empty table the level box is read-only and already
    // holds 1, so a level could not be typed. The save may ask for confirmation, and its answer
    // has to be queued before the call; whether the save succeeded is left to the caller.
    void addOperator(OperatorList *list, const QString &level, const QString &name, const QString &password)
    {
        click(button(list, u"添加"_qs));
        typeInto(box(list, u"权限级别"_qs), level);
        typeInto(box(list, u"操作员姓名"_qs), name);
        typeInto(box(list, u"密码"_qs), password);
        click(button(list, u"保存"_qs));
    }
    // Level 1 is needed because "增删用户" stays disabled for the others. The list is fetched only
    // after the click, as operatorList() is null on a screen where it was never opened.
    OperatorList *listOfAdministrator()
    {
        host->loginAs(1, u"管理员"_qs);
        OperatorManagement *screen = openScreen();
        click(button(screen, u"增删用户"_qs));
        return screen->operatorList();
    }

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup() { host.reset(); }

    void aFreshInstallationCreatesItsAdministratorFromTheLogin()
    {
        // The purview table is still empty, so the unknown name 谁 leads on to the operator screen.
        // Once a single operator is stored, the same name gets the error expected in
        // afterTheAdministratorIsDeletedNoOneBecomesLevelOne().
        Screen *login = host->open(u"admin"_qs);
        typeInto(find<QComboBox>(login, u"操作员姓名"_qs), u"谁"_qs);
        click(button(login, u"确定"_qs));
        settle();
        OperatorManagement *screen = qobject_cast<OperatorManagement *>(screenNamed(u"modifypassword"_qs));
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), title);
        OperatorList *list = screen->operatorList();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->windowTitle(), u"增删用户"_qs);
        QVERIFY(!button(screen, u"增删用户"_qs)->isEnabled()); // nobody is logged in

        click(button(list, u"添加"_qs));
        // Numbering starts at 1 on an empty table. The level is filled in and locked because the
        // first operator has to be the administrator.
        QCOMPARE(box(list, u"操作员编号"_qs)->text(), u"CZY00001"_qs);
        QCOMPARE(box(list, u"权限级别"_qs)->text(), u"1"_qs);
        QVERIFY(box(list, u"权限级别"_qs)->isReadOnly());
        QVERIFY(box(list, u"操作员姓名"_qs)->hasFocus());
        typeInto(box(list, u"操作员姓名"_qs), u"张三丰"_qs);
        // The spaces matter: the box keeps them, hence four asterisks for two spaces and two
        // characters, yet the stored hash must match 秘密 without them.
        typeInto(box(list, u"密码"_qs), u" 秘密 "_qs);
        QCOMPARE(box(list, u"密码"_qs)->displayText(), u"****"_qs);
        click(button(list, u"保存"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{}); // no question, no notice
        // Level 1 carries all seven area flags, although nothing on this list asked for them.
        QCOMPARE(levelAndFlags(u"CZY00001"_qs), u"1:TTTTTTT"_qs);
        QVERIFY(Password::verify(hashOf(u"张三丰"_qs), u"秘密"_qs));
        QVERIFY(box(list, u"操作员姓名"_qs)->isReadOnly());
        QCOMPARE(box(list, u"密码"_qs)->text(), QString()); // never shows the password or its hash
        // Nobody is logged in: no further operator can be made here.
        click(button(list, u"添加"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"只有系统管理员才能增删用户！"_qs));
        QCOMPARE(host->table(Tables::purview).count(), 1);

        click(button(screen, u"×退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"modifypassword"_qs));
        QVERIFY(login->isVisible());
        // The login screen was opened before this operator existed, so the name can appear only if
        // its list was filled again.
        QCOMPARE(items(find<QComboBox>(login, u"操作员姓名"_qs)), QStringList{u"张三丰"_qs});
        typeInto(find<QComboBox>(login, u"操作员姓名"_qs), u"张三丰"_qs);
        typeInto(find<QLineEdit>(login, u"密码"_qs), u"秘密"_qs);
        click(button(login, u"确定"_qs));
        // The login is complete: the level and the name of the new administrator have reached the
        // run state.
        QCOMPARE(RunState::instance().purview(), 1);
        QCOMPARE(RunState::instance().manager(), u"张三丰"_qs);
    }

    void enterWalksTheOperatorListAsOnEveryScreen()
    {
        // The list is a window of its own, outside every screen: Enter still
        // moves on from box to box and presses "保存" at the end.
        Screen *login = host->open(u"admin"_qs);
        // No name is typed at all. With no operator stored, an empty login starts the first run
        // too.
        click(button(login, u"确定"_qs));
        settle();
        OperatorList *list = qobject_cast<OperatorManagement *>(screenNamed(u"modifypassword"_qs))->operatorList();
        click(button(list, u"添加"_qs));
        QLineEdit *name = box(list, u"操作员姓名"_qs);
        typeInto(name, u"张三丰"_qs);
        pressKey(name, Qt::Key_Return);
        QLineEdit *password = box(list, u"密码"_qs);
        QCOMPARE(QApplication::focusWidget(), password);
        typeInto(password, u"秘密"_qs);
        pressKey(password, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(list, u"保存"_qs));
        pressKey(button(list, u"保存"_qs), Qt::Key_Return);
        // The row exists only if the last Return really pressed the button. No answer was queued,
        // since the first administrator is saved without a question.
        QVERIFY(Password::verify(hashOf(u"张三丰"_qs), u"秘密"_qs));
    }

    void theAdministratorAddsOperatorsOfEveryLevel()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        OperatorList *list = listOfAdministrator();
        QVERIFY(list && list->isVisible());
        // One answer for each of the three saves: each asks once, and the success notice that
        // follows takes no answer.
        host->messages().answer({true, true, true});
        addOperator(list, u"2"_qs, u"李四"_qs, u"2222"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        addOperator(list, u"3"_qs, u"王五"_qs, u"3333"_qs);
        addOperator(list, u"4"_qs, u"赵六"_qs, QString()); // an empty password is his password
        // The flags follow from the level alone: 2 opens the first five areas, 3 the first four,
        // and 4 none, since its areas are ticked one by one on the permissions screen.
        QCOMPARE(levelAndFlags(u"CZY00002"_qs), u"2:TTTTTFF"_qs);
        QCOMPARE(levelAndFlags(u"CZY00003"_qs), u"3:TTTTFFF"_qs);
        QCOMPARE(levelAndFlags(u"CZY00004"_qs), u"4:FFFFFFF"_qs);
        QVERIFY(Password::verify(hashOf(u"赵六"_qs), QString()));
        QVERIFY(Password::verify(hashOf(u"李四"_qs), u"2222"_qs));
    }

    void numbersFollowTheHighestOne()
    {
        // Pads the number to five digits, from CZY00001 to CZY00012. Going past nine makes sure
        // that the next number is worked out correctly with two digits, giving 13 after 12. Only
        // the first operator gets level 1.
        for (int i = 1; i <= 12; ++i)
            host->addOperator(u"CZY%1"_qs.arg(i, 5, 10, QLatin1Char('0')), u"操作员%1"_qs.arg(i), u"p"_qs, i == 1 ? 1 : 3);
        OperatorList *list = listOfAdministrator();
        host->messages().answer({true});
        addOperator(list, u"3"_qs, u"新人"_qs, u"x"_qs);
        QCOMPARE(host->table(Tables::purview).findByKey(u"操作员姓名"_qs, u"新人"_qs)->text(u"操作员编号"_qs), u"CZY00013"_qs);
        QCOMPARE(box(list, u"操作员编号"_qs)->text(), u"CZY00013"_qs);
        host->messages().answer({true});
        // After a save the list stands on the new operator, so this deletes CZY00013 and not the
        // row shown when the list opened.
        click(button(list, u"删除"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"删除完毕"_qs));
        click(button(list, u"添加"_qs));
        // The next number is one above the highest still stored. With 13 deleted that is 12 again,
        // so 13 is given out a second time; deleted numbers are not remembered.
        QCOMPARE(box(list, u"操作员编号"_qs)->text(), u"CZY00013"_qs);
    }

    // Qt Test runs the test of the same name once for each row, with init() and cleanup() around
    // each run. The rows cover three different refusals: 1 is reserved for the administrator, 7
    // and the letter A count as above 4, and 0 and an empty box are simply not among 2, 3 and 4.
    void levelsThatCannotBeGivenAreRefusedWithTheValuesKept_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("administrator") << u"1"_qs << u"级别1为系统管理员，不能有多个，请重新输入！"_qs;
        QTest::newRow("seven") << u"7"_qs << u"级别不能大于4，请重新输入"_qs;
        QTest::newRow("letter") << u"A"_qs << u"级别不能大于4，请重新输入"_qs;
        QTest::newRow("zero") << u"0"_qs << u"级别只能是2、3或4，请重新输入！"_qs;
        QTest::newRow("empty") << QString() << u"级别只能是2、3或4，请重新输入！"_qs;
    }
    void levelsThatCannotBeGivenAreRefusedWithTheValuesKept()
    {
        QFETCH(QString, level);
        QFETCH(QString, message);
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        OperatorList *list = listOfAdministrator();
        // Keeps a yes ready for any question on the way. Only the last box is compared, so the
        // test does not fix whether a question comes before the refusal.
        host->messages().yes();
        addOperator(list, level, u"钱七"_qs, u"7777"_qs);
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, message));
        QCOMPARE(host->table(Tables::purview).count(), 1);
        // A refusal must not cost the user his typing: the boxes keep their text, the list is
        // still adding, and the focus goes to the level, the one value to be corrected.
        QCOMPARE(box(list, u"权限级别"_qs)->text(), level);
        QCOMPARE(box(list, u"操作员姓名"_qs)->text(), u"钱七"_qs);
        QVERIFY(!box(list, u"操作员姓名"_qs)->isReadOnly()); // still adding
        QVERIFY(box(list, u"权限级别"_qs)->hasFocus());
        QVERIFY(button(list, u"保存"_qs)->isEnabled());
    }

    void renamingAnOperatorKeepsHisPassword()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        host->addOperator(u"CZY00002"_qs, u"李四"_qs, u"2222"_qs, 2);
        OperatorList *list = listOfAdministrator();
        // Goes to the last of the two rows, which is 李四.
        click(button(list, u">|"_qs));
        QCOMPARE(box(list, u"操作员姓名"_qs)->text(), u"李四"_qs);
        // The password box stays empty for a stored operator, so an untouched box cannot be told
        // from a cleared one. That is why a change saved with it empty has to keep the old hash.
        QCOMPARE(box(list, u"密码"_qs)->text(), QString());
        click(button(list, u"修改"_qs));
        QVERIFY(box(list, u"权限级别"_qs)->isReadOnly());
        typeInto(box(list, u"操作员姓名"_qs), u"李四光"_qs);
        host->messages().answer({true, true});
        click(button(list, u"保存"_qs));
        // Leaves out the first box and compares the two that follow, the question about the
        // existing operator and the notice.
        QCOMPARE(host->messages().boxes().mid(1),
                 (QList<Box>{question(title, u"该操作员已经存在，要修改吗？"_qs), notice(u"操作成功！"_qs, u"数据修改完毕"_qs)}));
        // Looked up under the new name, the old password still holds. When adding, by contrast, an
        // empty box is itself the password, as theAdministratorAddsOperatorsOfEveryLevel() shows.
        QVERIFY(Password::verify(hashOf(u"李四光"_qs), u"2222"_qs));
        QCOMPARE(levelAndFlags(u"CZY00002"_qs), u"2:TTTTTFF"_qs);
    }

    void theAdministratorsRowCannotBeChangedHere()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        OperatorList *list = listOfAdministrator();
        // The list opens on the first row, here the administrator's, so no move is needed.
        click(button(list, u"修改"_qs));
        typeInto(box(list, u"密码"_qs), u"new"_qs);
        host->messages().yes();
        click(button(list, u"保存"_qs));
        // The refusal for a second administrator also meets his own row, because its level is 1.
        // The old password must survive it.
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"级别1为系统管理员，不能有多个，请重新输入！"_qs));
        QVERIFY(Password::verify(hashOf(u"管理员"_qs), u"a"_qs));
        // The refused change is dropped with "取消", after which "退出" must be usable; otherwise the
        // user could not leave the list.
        click(button(list, u"取消"_qs));
        QVERIFY(button(list, u"退出"_qs)->isEnabled());
    }

    void afterTheAdministratorIsDeletedNoOneBecomesLevelOne()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        host->addOperator(u"CZY00002"_qs, u"李四"_qs, u"2222"_qs, 2);
        OperatorList *list = listOfAdministrator();
        host->messages().answer({true, true});
        click(button(list, u"删除"_qs));
        // Only 李四 is left. The run state still holds the level 1 login, so adding is open and the
        // refusal below comes from the level typed, not from missing rights.
        QCOMPARE(host->table(Tables::purview).count(), 1);
        addOperator(list, u"1"_qs, u"新管理员"_qs, u"x"_qs);
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"级别1为系统管理员，不能有多个，请重新输入！"_qs));
        QCOMPARE(host->table(Tables::purview).count(), 1);
        // The first run comes back only with no operator at all.
        RunState::instance().resetToStartup();
        // 李四 is still stored, so the login treats 谁 as a wrong name and does not start the first
        // run.
        Screen *login = host->open(u"admin"_qs);
        host->messages().yes();
        typeInto(find<QComboBox>(login, u"操作员姓名"_qs), u"谁"_qs);
        click(button(login, u"确定"_qs));
        QCOMPARE(host->messages().last().text, u"操作员错误，请重新输入！"_qs);
    }

    void exitHidesTheListAndItComesBackAsItWas()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        host->addOperator(u"CZY00002"_qs, u"李四"_qs, u"2222"_qs, 2);
        OperatorList *list = listOfAdministrator();
        // Moving to the end first leaves the buttons in unequal states, "|<" on and ">|" off. A
        // cancel that simply enabled all of them would then be noticed below.
        click(button(list, u">|"_qs));
        click(button(list, u"添加"_qs));
        QVERIFY(!button(list, u"退出"_qs)->isEnabled()); // not while adding
        QVERIFY(!button(list, u">"_qs)->isEnabled());
        click(button(list, u"取消"_qs));
        // Back as a group: each button as its last move left it (at the end).
        QVERIFY(button(list, u"|<"_qs)->isEnabled());
        QVERIFY(!button(list, u">|"_qs)->isEnabled());
        click(button(list, u"退出"_qs));
        // The window is only hidden, not destroyed: the same pointer is used again below and must
        // show the same row.
        QVERIFY(!list->isVisible());
        OperatorManagement *screen = qobject_cast<OperatorManagement *>(screenNamed(u"modifypassword"_qs));
        click(button(screen, u"增删用户"_qs));
        QVERIFY(list->isVisible());
        QCOMPARE(box(list, u"操作员姓名"_qs)->text(), u"李四"_qs);
        click(button(screen, u"×退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"modifypassword"_qs));
    }

    void anOperatorChangesHisOwnPassword()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        // Two names that begin alike, 张 and 张三, with the same password: a change that matched only
        // the beginning of a name would alter both rows, which the check on 张三 at the end would
        // reveal.
        host->addOperator(u"CZY00002"_qs, u"张"_qs, u"old"_qs, 4,
                          std::array<bool, 7>{false, false, false, false, false, true, false});
        host->addOperator(u"CZY00003"_qs, u"张三"_qs, u"old"_qs, 3);
        host->loginAs(4, u"张"_qs, {u"系统初始化"_qs});
        OperatorManagement *screen = openScreen();
        QVERIFY(!button(screen, u"增删用户"_qs)->isEnabled());
        QVERIFY(!button(screen, u"修改密码"_qs)->isEnabled());
        QVERIFY(!box(screen, u"newpassword"_qs)->isEnabled());
        check(screen, u"张"_qs, u"old"_qs);
        QVERIFY(box(screen, u"newpassword"_qs)->isEnabled());
        QVERIFY(box(screen, u"newpassword"_qs)->hasFocus());
        // The name is locked after the check, so the password changed next can only be that of the
        // operator who has just proved himself.
        QVERIFY(!find<QComboBox>(screen, u"操作员姓名"_qs)->isEnabled());
        QVERIFY(!button(screen, u"增删用户"_qs)->isEnabled()); // not for him, also after the check
        QVERIFY(!button(screen, u"密码确定"_qs)->isEnabled());

        typeInto(box(screen, u"newpassword"_qs), u"new1"_qs);
        typeInto(box(screen, u"confirmpassword"_qs), u"new"_qs); // only the beginning
        click(button(screen, u"修改密码"_qs));
        QCOMPARE(host->messages().last(), notice(title, u"新密码输入有误，请重新输入！"_qs));
        // After a mismatch both boxes are emptied, but the screen stays in the second step, so he
        // can try again without proving the old password anew.
        QCOMPARE(box(screen, u"newpassword"_qs)->text(), QString());
        QCOMPARE(box(screen, u"confirmpassword"_qs)->text(), QString());
        QVERIFY(box(screen, u"newpassword"_qs)->hasFocus());

        // Both boxes are still empty from the refusal. They agree with each other, yet an empty
        // new password is refused here, while the administrator's list accepts one.
        click(button(screen, u"修改密码"_qs));
        QCOMPARE(host->messages().last(), notice(title, u"请输入新密码！"_qs));

        typeInto(box(screen, u"newpassword"_qs), u"new1"_qs);
        typeInto(box(screen, u"confirmpassword"_qs), u"new1"_qs);
        click(button(screen, u"修改密码"_qs));
        QCOMPARE(host->messages().last(), notice(title, u"密码修改成功！"_qs));
        QVERIFY(Password::verify(hashOf(u"张"_qs), u"new1"_qs));
        QVERIFY(Password::verify(hashOf(u"张三"_qs), u"old"_qs)); // 张三 keeps his
        // A successful change takes the screen back to its first step: another change has to begin
        // with name and old password again.
        QVERIFY(!box(screen, u"newpassword"_qs)->isEnabled());
        QVERIFY(find<QComboBox>(screen, u"操作员姓名"_qs)->isEnabled());
        QVERIFY(box(screen, u"oldpassword"_qs)->isEnabled());
        QCOMPARE(box(screen, u"oldpassword"_qs)->text(), QString());
        // A non-administrator cannot reach the list by any way.
        click(button(screen, u"增删用户"_qs));
        // Null, not merely hidden: for him the list window is never made.
        QVERIFY(!screen->operatorList());
    }

    // Neither row fails three times in the same way, so both kinds of failure must share one
    // count. The last failure decides the end: a wrong password brings the refusal notice, a wrong
    // name closes the screen without it.
    void threeFailedChecksCloseTheScreen_data()
    {
        QTest::addColumn<QStringList>("attempts"); // "name" or "password" failures, in order
        QTest::addColumn<bool>("refusal");
        QTest::newRow("name, name, password") << QStringList{u"name"_qs, u"name"_qs, u"password"_qs} << true;
        QTest::newRow("password, password, name") << QStringList{u"password"_qs, u"password"_qs, u"name"_qs} << false;
    }
    void threeFailedChecksCloseTheScreen()
    {
        QFETCH(QStringList, attempts);
        QFETCH(bool, refusal);
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        OperatorManagement *screen = openScreen();
        // Yes to each question asks for another try. The third yes does not help, as the screen
        // closes all the same.
        host->messages().answer({true, true, true});
        QList<Box> expected;
        for (const QString &kind : attempts) {
            if (kind == u"name") {
                check(screen, u"管理"_qs, u"a"_qs); // a prefix is no name
                expected << question(title, u"操作员错误，请重新输入！"_qs);
            } else {
                check(screen, u"管理员"_qs, u"b"_qs);
                expected << question(title, u"原密码错误，请重新输入！"_qs);
            }
        }
        if (refusal)
            expected << notice(u"操作失败！"_qs, u"对不起，您无权修改密码！"_qs);
        // Compares the full list, so an extra question or a missing notice fails the test as well.
        QCOMPARE(host->messages().boxes(), expected);
        settle();
        QVERIFY(!screenNamed(u"modifypassword"_qs));
    }

    void noAtAFailedCheckClosesTheScreen()
    {
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        OperatorManagement *screen = openScreen();
        // No ends it at the first failure, without waiting for the third, and no refusal notice
        // follows although the password was wrong.
        host->messages().no();
        check(screen, u"管理员"_qs, u"wrong"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{question(title, u"原密码错误，请重新输入！"_qs)});
        settle();
        QVERIFY(!screenNamed(u"modifypassword"_qs));
    }
};

QTEST_MAIN(OperatorManagementTest)
#include "tst_operatormanagement.moc"
