// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The login screen: names and passwords against the operators, the failure
// counter, the first-run path.
#include "shell/login.h"
#include "store/runstate.h"
#include "testhost.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Types names and passwords into the login screen, which is opened by its form name "admin", and
// judges the outcome by the message boxes shown, the level and name left in RunState, and the
// screens open afterwards. A new TestHost with three operators is made before each test and
// dropped after it, so failures and logins do not carry over. Answers to the questions have to be
// queued before the click that raises them. Where nobody got in, the tests expect the level 5.
class LoginTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    Login *openLogin() { return qobject_cast<Login *>(host->open(u"admin"_qs)); }
    static QComboBox *operatorBox(QWidget *login) { return find<QComboBox>(login, u"操作员姓名"_qs); }
    static QLineEdit *passwordBox(QWidget *login) { return find<QLineEdit>(login, u"密码"_qs); }
    // Types into both boxes on each call, so whatever an earlier attempt left there does not
    // matter. The callers look at messages, RunState and open screens straight afterwards, which
    // is why settle() comes last.
    void attempt(QWidget *login, const QString &name, const QString &password)
    {
        typeInto(operatorBox(login), name);
        typeInto(passwordBox(login), password);
        click(button(login, u"确定"_qs));
        settle();
    }
    // Looks the screen up by form name at the moment of the call, so no pointer to a login that
    // may have closed is needed.
    static bool isOpen(const QString &form) { return screenNamed(form) != nullptr; }
    const QString title = u"系统登录"_qs;

private slots:
    // Qt Test runs this before each test function and again before each data row, so the page key
    // rows do not see each other's state.
    void init()
    {
        host = std::make_unique<TestHost>();
        // The order of these three calls is the table order the tests rely on, for the list in the
        // box as well as for the steps of the page keys. The last argument is the level a login
        // leaves in RunState: 李四 gives 2.
        host->addOperator(u"CZY00001"_qs, u"张三丰"_qs, u"admin"_qs, 1);
        host->addOperator(u"CZY00002"_qs, u"李四"_qs, u"4444"_qs, 2);
        // The empty password is deliberate: anEmptyPasswordLogsInWithAnEmptyBox() needs an
        // operator who has none.
        host->addOperator(u"CZY00003"_qs, u"王五"_qs, QString(), 3);
    }
    void cleanup() { host.reset(); }

    void listsOperatorsInTableOrderAndStepsWithPageKeys()
    {
        Login *login = openLogin();
        QComboBox *box = operatorBox(login);
        QCOMPARE(items(box), (QStringList{u"张三丰"_qs, u"李四"_qs, u"王五"_qs}));
        QCOMPARE(box->currentText(), QString());
        // The box is still empty here, so Page Up has to choose the first operator. The two Page
        // Down presses then go through 李四 to 王五.
        pressKey(box, Qt::Key_PageUp);
        QCOMPARE(box->currentText(), u"张三丰"_qs); // stays on the first
        pressKey(box, Qt::Key_PageDown);
        pressKey(box, Qt::Key_PageDown);
        QCOMPARE(box->currentText(), u"王五"_qs);
        pressKey(box, Qt::Key_PageDown);
        QCOMPARE(box->currentText(), u"王五"_qs); // stays on the last
        pressKey(box, Qt::Key_PageUp);
        QCOMPARE(box->currentText(), u"李四"_qs);
        QCOMPARE(login->windowTitle(), title);
    }

    // The password window's operator box steps as the login's does.
    void pageKeysStepFromATypedName_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        // The key travels as an int, because the type named here, the type streamed into each row
        // and the type in QFETCH must be the same. The test turns it back into a Qt::Key.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        for (const QString &form : {u"admin"_qs, u"modifypassword"_qs}) {
            // Kept in a variable so that the bytes constData() points to live until the rows are
            // named. Six rows for each of two forms make twelve.
            const QByteArray f = form.toUtf8();
            QTest::addRow("%s down from the first", f.constData()) << form << u"张三丰"_qs << int(Qt::Key_PageDown) << u"李四"_qs;
            QTest::addRow("%s down from the second", f.constData()) << form << u"李四"_qs << int(Qt::Key_PageDown) << u"王五"_qs;
            QTest::addRow("%s up from the third", f.constData()) << form << u"王五"_qs << int(Qt::Key_PageUp) << u"李四"_qs;
            QTest::addRow("%s down from the last", f.constData()) << form << u"王五"_qs << int(Qt::Key_PageDown) << u"王五"_qs;
            QTest::addRow("%s up from the first", f.constData()) << form << u"张三丰"_qs << int(Qt::Key_PageUp) << u"张三丰"_qs;
            // 张 only begins a name and matches no operator, so the step starts from nowhere and
            // lands on the first one.
            QTest::addRow("%s down from no operator", f.constData()) << form << u"张"_qs << int(Qt::Key_PageDown) << u"张三丰"_qs;
        }
    }
    void pageKeysStepFromATypedName()
    {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        host->loginAs(1);
        Screen *screen = host->open(form);
        QComboBox *box = operatorBox(screen);
        // Stepped somewhere first, then a name typed over it.
        pressKey(box, Qt::Key_PageDown);
        pressKey(box, Qt::Key_PageDown);
        // The text now differs from the row last stepped to. A step must start from the text: with
        // 李四 chosen before and 张三丰 typed, Page Down has to show 李四, while counting from the old
        // row would give 王五.
        typeInto(box, typed);
        pressKey(box, Qt::Key(key));
        QCOMPARE(box->currentText(), shown);
    }

    // A window of its own with a close box and a minimise box, and no
    // maximise box: the window system is asked for none (its hints and
    // allowed actions follow these flags).
    void theLoginWindowCannotBeMaximised()
    {
        Login *login = openLogin();
        QVERIFY(login->isWindow());
        const Qt::WindowFlags flags = login->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
        // Equal minimum and maximum sizes fix the window's size, so it cannot be enlarged by
        // dragging its edges either.
        QCOMPARE(login->minimumSize(), login->maximumSize());
    }

    void enterOnTheOperatorMovesToThePassword()
    {
        Login *login = openLogin();
        typeInto(operatorBox(login), u"李四"_qs);
        // Enter in this box moves on and does not submit: the password box is still empty at this
        // point.
        pressKey(operatorBox(login), Qt::Key_Return);
        QVERIFY(passwordBox(login)->hasFocus());
    }

    void rightNameAndPasswordLogIn()
    {
        Login *login = openLogin();
        // Typed once ahead of the attempt just to see the masking, one star for each of the four
        // characters. attempt() then types its own text over it.
        typeInto(passwordBox(login), u"4444"_qs);
        QCOMPARE(passwordBox(login)->displayText(), u"****"_qs);
        attempt(login, u"李四"_qs, u" 4444 "_qs); // surrounding blanks do not count
        QCOMPARE(host->messages().boxes().size(), 0);
        const RunState &state = RunState::instance();
        QCOMPARE(state.purview(), 2);
        QCOMPARE(state.manager(), u"李四"_qs);
        // Level 2 reaches the basic settings but neither of the two system areas.
        QVERIFY(state.flag(u"基础信息设置"_qs));
        QVERIFY(!state.flag(u"系统初始化"_qs));
        QVERIFY(!state.flag(u"系统维护"_qs));
        QVERIFY(!isOpen(u"admin"_qs));
        QVERIFY(isOpen(u"fdesktop"_qs));
    }

    void anEmptyPasswordLogsInWithAnEmptyBox()
    {
        Login *login = openLogin();
        attempt(login, u"王五"_qs, QString());
        QCOMPARE(RunState::instance().purview(), 3);
        QVERIFY(isOpen(u"fdesktop"_qs));
    }

    void twoWrongNamesAndOneWrongPasswordCloseAfterTheThirdQuestion()
    {
        Login *login = openLogin();
        // All three answers are yes, so it is the count of failures and not a refusal that closes
        // the login.
        host->messages().answer({true, true, true});
        attempt(login, u"张三"_qs, u"admin"_qs); // a prefix of a name is a wrong name
        // After a wrong name the name box is emptied and gets the keys back, ready for another
        // name.
        QCOMPARE(operatorBox(login)->currentText(), QString());
        QVERIFY(operatorBox(login)->lineEdit()->hasFocus());
        attempt(login, u"nobody"_qs, u"x"_qs);
        QVERIFY(isOpen(u"admin"_qs));
        // Wrong names and wrong passwords share one counter: two names and one password make
        // three. The third question is still asked, but its yes no longer keeps the login open.
        attempt(login, u"张三丰"_qs, u"wrong"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"操作员错误，请重新输入！"_qs), question(title, u"操作员错误，请重新输入！"_qs),
                             question(title, u"密码错误，请重新输入！"_qs)}));
        QVERIFY(!isOpen(u"admin"_qs));
        QCOMPARE(RunState::instance().purview(), 5);
        QVERIFY(!isOpen(u"fdesktop"_qs));
    }

    void yesAfterAWrongPasswordEmptiesOnlyThePasswordBox()
    {
        Login *login = openLogin();
        host->messages().yes();
        attempt(login, u"张三丰"_qs, u"wrong"_qs);
        QCOMPARE(operatorBox(login)->currentText(), u"张三丰"_qs);
        QCOMPARE(passwordBox(login)->text(), QString());
        QVERIFY(passwordBox(login)->hasFocus());
        // The password alone is typed here. attempt() would enter the name again and so hide a
        // name box that had been emptied by mistake.
        typeInto(passwordBox(login), u"admin"_qs);
        click(button(login, u"确定"_qs));
        QCOMPARE(RunState::instance().purview(), 1);
    }

    void noAtTheFirstFailureEndsTheLogin()
    {
        Login *login = openLogin();
        // A no ends the login at the first failure, without waiting for the third. A notice
        // follows the question, which makes two boxes in all.
        host->messages().no();
        attempt(login, u"张三丰"_qs, u"bad"_qs);
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"密码错误，请重新输入！"_qs), notice(title, u"不要乱来！"_qs)}));
        QVERIFY(!isOpen(u"admin"_qs));
        QCOMPARE(RunState::instance().purview(), 5);
    }

    void namesAndPasswordsOfAnyLengthNeverShowUp()
    {
        Login *login = openLogin();
        // Thousands of characters, then quotes and SQL wildcards, so that both length and special
        // characters are tried. The check below looks for the doubled 密密, since a single 密 also
        // stands in the ordinary wrong password message.
        const QString longPassword = QString(3000, u'密') + u"'%_\"";
        // Two failures stay below the limit of three, so the login is still open when its password
        // box is read.
        host->messages().answer({true, true});
        attempt(login, QString(500, u'名') + u"'; --"_qs, longPassword);
        attempt(login, u"张三丰"_qs, longPassword);
        for (const Box &box : host->messages().boxes())
            QVERIFY(!box.text.contains(u"密密"_qs));
        QVERIFY(passwordBox(login)->displayText().count(u'*') == passwordBox(login)->displayText().size());
        // Passwords are stored as Argon2id hashes, and this holds for the empty one of 王五 too.
        for (const Row &row : host->rows(Tables::purview))
            QVERIFY(row.text(u"密码"_qs).startsWith(u"$argon2id$"_qs));
    }

    void theOperatorEnteredFirstIsCheckedWhenTwoShareAName()
    {
        // The same name as CZY00002, but with another password and level. The name finds the
        // earlier row, so "second" is compared with the password of that row and fails, and 4444
        // logs in with level 2, not 4.
        host->addOperator(u"CZY00004"_qs, u"李四"_qs, u"second"_qs, 4);
        Login *login = openLogin();
        host->messages().yes();
        attempt(login, u"李四"_qs, u"second"_qs);
        QCOMPARE(host->messages().last().text, u"密码错误，请重新输入！"_qs);
        attempt(login, u"李四"_qs, u"4444"_qs);
        QCOMPARE(RunState::instance().purview(), 2);
    }

    void exitAsksFirst()
    {
        Login *login = openLogin();
        // The first click is answered no and leaves the login open; the second is answered yes and
        // closes it.
        host->messages().answer({false, true});
        click(button(login, u"退出"_qs));
        QVERIFY(isOpen(u"admin"_qs));
        click(button(login, u"退出"_qs));
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(title, u"真的想要退出吗？"_qs), question(title, u"真的想要退出吗？"_qs)}));
        QVERIFY(!isOpen(u"admin"_qs));
        QVERIFY(!host->shell().hasQuit()); // closing the login does not end the run
    }

    void firstRunOpensTheOperatorScreenAndLogsNobodyIn()
    {
        // Takes out the operators init() added. It is done before the login opens, so the screen
        // never sees them.
        host->table(Tables::purview).empty();
        Login *login = openLogin();
        // Drops what was requested up to now, so the list compared below holds just what the
        // attempt asks for.
        ScreenRegistry::instance().clearRequests();
        attempt(login, u"谁"_qs, u"x"_qs);
        QCOMPARE(ScreenRegistry::instance().requests(), QStringList{u"modifypassword"_qs});
        QCOMPARE(host->messages().boxes().size(), 0);
        // With no operators there is nothing to check a name against, so the attempt counts as no
        // failure and raises no question. The login stays open behind the operator screen.
        QCOMPARE(login->failures(), 0);
        QVERIFY(isOpen(u"admin"_qs));
        QCOMPARE(RunState::instance().purview(), 5);
        QCOMPARE(RunState::instance().manager(), QString());
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
