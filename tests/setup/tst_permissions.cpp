// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The permissions screen: levels and area flags within the rules of the
// levels.
#include "house/cleaning.h"
#include "shell/mainwindow.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/extrarights.h"
#include "stubscreen.h"
#include "testhost.h"
#include "widgets/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

using Flags = std::array<bool, 7>;

// Chooses operators on the permissions screen, changes their level, area ticks and inspection
// right, and checks both the widgets and the store. init() adds one operator of each level, logs
// the administrator in and opens the screen, so each test starts with nobody chosen. tickPattern()
// reads the check boxes and stored() the table in the same T and F notation, which makes shown and
// saved rights easy to set side by side. The inspection right lives in a table of its own,
// ExtraRights::table, and is therefore checked separately through mayInspect().
class PermissionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    Screen *screen = nullptr;
    const QString title = u"权限管理"_qs;

    QComboBox *operators() { return find<QComboBox>(screen, u"操作员姓名"_qs); }
    QLineEdit *level() { return find<QLineEdit>(screen, u"权限级别"_qs); }
    // The order is that of RunState::areaFlagNames(). tick() and the patterns count on it: index 0
    // is the first letter of a pattern and index 6 the last.
    QList<QCheckBox *> ticks()
    {
        QList<QCheckBox *> boxes;
        for (const QString &flag : RunState::areaFlagNames())
            boxes << find<QCheckBox>(screen, flag);
        return boxes;
    }
    QString tickPattern()
    {
        QString pattern;
        for (QCheckBox *box : ticks())
            pattern += box->isChecked() ? u'T' : u'F';
        return pattern;
    }
    // True only if every box is enabled. A mixed state also returns false, which a test expecting
    // locked boxes would accept; the warning makes it visible in the output.
    bool ticksEnabled()
    {
        bool all = true, none = true;
        for (QCheckBox *box : ticks()) {
            all = all && box->isEnabled();
            none = none && !box->isEnabled();
        }
        if (!all && !none)
            qWarning("some check boxes enabled, some not");
        return all;
    }
    // Reads the level and flags from the table, giving 4:FFTFFFT for 王五 as set up in init(). The
    // name must exist, because the result of the lookup is dereferenced untested.
    QString stored(const QString &name)
    {
        const Row row = *host->table(Tables::purview).findByKey(u"操作员姓名"_qs, name);
        QString pattern = row.text(u"权限级别"_qs) + u':';
        for (const QString &flag : RunState::areaFlagNames())
            pattern += row.logical(flag) ? u'T' : u'F';
        return pattern;
    }
    void tick(int index) { click(ticks().at(index)); }
    QCheckBox *inspect() { return find<QCheckBox>(screen, ExtraRights::inspect); }
    // Asks the store whether the operator has the right, independent of what the check box shows.
    bool mayInspect(const QString &name) { return House::mayInspect(Store::current(), name); }
    // The answer is set before the click, since the question comes up while the click is being
    // handled.
    void saveAnswering(bool yes)
    {
        yes ? host->messages().yes() : host->messages().no();
        click(button(screen, u"确 定"_qs));
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->addOperator(u"CZY00001"_qs, u"管理员"_qs, u"a"_qs, 1);
        host->addOperator(u"CZY00002"_qs, u"张"_qs, u"b"_qs, 2);
        host->addOperator(u"CZY00003"_qs, u"张三"_qs, u"c"_qs, 3);
        // The only operator with flags of his own: the third and the seventh, read back as
        // FFTFFFT. The others get the fixed flags of their levels.
        host->addOperator(u"CZY00004"_qs, u"王五"_qs, u"d"_qs, 4, Flags{false, false, true, false, false, false, true});
        host->loginAs(1, u"管理员"_qs);
        screen = host->open(u"fpurview"_qs);
        // If this fails, Qt Test skips the test function, so no test works with a null screen.
        QVERIFY(screen);
    }
    void cleanup() { host.reset(); }

    void opensWithNothingChosen()
    {
        QCOMPARE(screen->windowTitle(), title);
        QCOMPARE(items(operators()), (QStringList{u"管理员"_qs, u"张"_qs, u"张三"_qs, u"王五"_qs}));
        QCOMPARE(operators()->currentText(), QString());
        QVERIFY(!operators()->isEditable());
        // The level box is open even with nobody chosen, which is what makes the refusal in
        // saveWithoutAnOperatorIsRefused() necessary.
        QVERIFY(level()->isEnabled());
        QCOMPARE(level()->text(), QString());
        QVERIFY(!ticksEnabled());
        QVERIFY(!button(screen, u"确 定"_qs)->isEnabled());
        QVERIFY(!button(screen, u"取 消"_qs)->isEnabled());
        QStringList captions;
        for (QCheckBox *box : ticks())
            captions << box->text();
        QCOMPARE(captions, (QStringList{u"前台管理"_qs, u"客房管理"_qs, u"查询统计"_qs, u"挂帐管理"_qs, u"基础信息设置"_qs,
                                        u"系统初使化"_qs, u"系统维护"_qs}));
    }

    // One row for each kind of operator: for the administrator nothing can be changed, for a fixed
    // level the level but not the ticks, and for level 4 both. The notice comes wherever the ticks
    // are locked.
    void choosingShowsTheRightsAndWhatMayChange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<bool>("levelEnabled");
        QTest::addColumn<bool>("ticksEditable");
        QTest::addColumn<bool>("notice");
        QTest::newRow("administrator") << u"管理员"_qs << u"TTTTTTT"_qs << false << false << true;
        QTest::newRow("senior") << u"张"_qs << u"TTTTTFF"_qs << true << false << true;
        QTest::newRow("custom") << u"王五"_qs << u"FFTFFFT"_qs << true << true << false;
    }
    void choosingShowsTheRightsAndWhatMayChange()
    {
        QFETCH(QString, name);
        QFETCH(QString, ticks);
        QFETCH(bool, levelEnabled);
        QFETCH(bool, ticksEditable);
        QFETCH(bool, notice);
        QVERIFY(choose(operators(), name));
        QCOMPARE(tickPattern(), ticks);
        QCOMPARE(level()->isEnabled(), levelEnabled);
        QCOMPARE(ticksEnabled(), ticksEditable);
        // The function needs its full name here, because the local bool fetched above hides it.
        QCOMPARE(host->messages().boxes(), notice ? QList<Box>{vestrolo::test::notice(title, u"权限不可修改"_qs)} : QList<Box>{});
        // Choosing alone is no change, so there is nothing to save yet.
        QVERIFY(!button(screen, u"确 定"_qs)->isEnabled());
    }

    void anOrdinaryOperatorMadeCustomGetsExactlyTheTicks()
    {
        choose(operators(), u"张三"_qs);
        typeInto(level(), u"4"_qs);
        QVERIFY(ticksEnabled());
        QCOMPARE(tickPattern(), u"TTTTFFF"_qs); // the level changes no tick
        // Three clicks turn TTTTFFF into FTTTFTT: the first area goes off, the sixth and seventh
        // go on.
        tick(0);
        tick(5);
        tick(6);
        host->messages().yes();
        click(button(screen, u"确 定"_qs));
        // Leaves out the one box raised before the save and compares the save question and its
        // notice.
        QCOMPARE(host->messages().boxes().mid(1),
                 (QList<Box>{question(title, u"确定要保存吗？"_qs), notice(u"操作成功！"_qs, u"数据保存完毕"_qs)}));
        QCOMPARE(stored(u"张三"_qs), u"4:FTTTFTT"_qs);
        QCOMPARE(stored(u"张"_qs), u"2:TTTTTFF"_qs); // a name that only begins alike is not touched
        QVERIFY(!button(screen, u"确 定"_qs)->isEnabled());
        QVERIFY(ticksEnabled());
        QVERIFY(operators()->hasFocus()); // on to the next operator
    }

    void aCustomOperatorSavedAsSeniorGetsTheFixedFlags()
    {
        choose(operators(), u"王五"_qs);
        // Turns the first flag on, giving TFTFFFT. Typing level 2 locks the ticks, and the save
        // must store the fixed TTTTTFF, not this hand-made pattern.
        tick(0);
        typeInto(level(), u"2"_qs);
        QVERIFY(!ticksEnabled());
        host->messages().yes();
        click(button(screen, u"确 定"_qs));
        QCOMPARE(stored(u"王五"_qs), u"2:TTTTTFF"_qs);
        QCOMPARE(tickPattern(), u"TTTTTFF"_qs);
    }

    void noToTheQuestionStoresNothing()
    {
        choose(operators(), u"王五"_qs);
        // The box now shows FTTFFFT, while the table must keep FFTFFFT.
        tick(1);
        host->messages().no();
        click(button(screen, u"确 定"_qs));
        QCOMPARE(stored(u"王五"_qs), u"4:FFTFFFT"_qs);
    }

    void levelsAboveFourAndOneAreRefused()
    {
        choose(operators(), u"张"_qs);
        // Choosing 张 has raised the notice about locked rights; it is dropped so that the next
        // comparison sees only the refusal.
        host->messages().clear();
        typeInto(level(), u"9"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, u"级别不能大于4，请重新输入"_qs)});
        // A level above 4 is refused as it is typed and the box goes back to the stored 2. Level
        // 1, tried next, empties the box instead, and its notice has a different title.
        QCOMPARE(level()->text(), u"2"_qs);
        QVERIFY(level()->hasFocus());
        typeInto(level(), u"1"_qs);
        QCOMPARE(host->messages().last(), notice(title, u"级别1为系统管理员，不能有多个，请重新输入！"_qs));
        QCOMPARE(level()->text(), QString());
        // An emptied level cannot be saved: the screen says why and stores nothing.
        QVERIFY(button(screen, u"确 定"_qs)->isEnabled());
        click(button(screen, u"确 定"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"级别只能是2、3或4，请重新输入！"_qs));
        // The empty level is refused before any question is asked; no answer was queued for one.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        QCOMPARE(stored(u"张"_qs), u"2:TTTTTFF"_qs);
    }

    void saveWithoutAnOperatorIsRefused()
    {
        // Typing a level enables the save button although no operator is chosen, so the save
        // itself has to refuse.
        typeInto(level(), u"3"_qs);
        click(button(screen, u"确 定"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, u"请先选择操作员！"_qs)});
        QCOMPARE(stored(u"王五"_qs), u"4:FFTFFFT"_qs);
    }

    void cancelShowsTheStoredRightsAgain()
    {
        choose(operators(), u"王五"_qs);
        tick(0);
        typeInto(level(), u"3"_qs);
        click(button(screen, u"取 消"_qs));
        // Cancel undoes both changes: the first tick goes off again and the level returns to 4,
        // whose ticks are open. The save button goes off with them, but "取 消" stays enabled.
        QCOMPARE(tickPattern(), u"FFTFFFT"_qs);
        QCOMPARE(level()->text(), u"4"_qs);
        QVERIFY(ticksEnabled());
        QVERIFY(!button(screen, u"确 定"_qs)->isEnabled());
        QVERIFY(button(screen, u"取 消"_qs)->isEnabled());
    }

    void comingBackFromAnotherWindowUnticksAll()
    {
        choose(operators(), u"王五"_qs);
        tick(0);
        QVERIFY(button(screen, u"确 定"_qs)->isEnabled());
        QMdiArea *area = host->shell().window()->ncover();
        // Taken before the other window opens, because that one then becomes the active window and
        // this one could no longer be found in this way.
        QMdiSubWindow *own = area->activeSubWindow();
        // A stub screen is enough here: it only has to take the activation away so that it can
        // come back.
        ScreenRegistry::instance().add(u"other"_qs, [] { return new StubScreen(u"other"_qs); });
        host->open(u"other"_qs);
        area->setActiveSubWindow(own);
        settle();
        // Returning clears even the stored ticks, not just the unsaved one, and turns both buttons
        // off. Name and level stay as they were.
        QCOMPARE(tickPattern(), u"FFFFFFF"_qs);
        QVERIFY(!button(screen, u"确 定"_qs)->isEnabled());
        QVERIFY(!button(screen, u"取 消"_qs)->isEnabled());
        QCOMPARE(operators()->currentText(), u"王五"_qs);
        QCOMPARE(level()->text(), u"4"_qs);
    }

    void theInspectionRightFollowsEveryLevelButTheAdministrators()
    {
        // After the seven areas, in the same group.
        QCOMPARE(inspect()->text(), u"查房"_qs);
        QCOMPARE(inspect()->parentWidget(), ticks().last()->parentWidget());
        QVERIFY(!inspect()->isEnabled());
        // His box is ticked and locked, so the right cannot be taken from him here. For the other
        // levels it starts unticked and can be changed, even for 张, whose area ticks are locked.
        choose(operators(), u"管理员"_qs);
        QVERIFY(inspect()->isChecked());
        QVERIFY(!inspect()->isEnabled());
        for (const QString &name : {u"张"_qs, u"张三"_qs, u"王五"_qs}) {
            choose(operators(), name);
            QVERIFY2(!inspect()->isChecked(), qPrintable(name)); // existing operators lack it
            QVERIFY(inspect()->isEnabled());
            QVERIFY(!mayInspect(name));
        }
    }

    void theInspectionRightIsStoredWithTheLevelAndTakenBack()
    {
        choose(operators(), u"张"_qs); // a fixed level may have it too
        click(inspect());
        QVERIFY(button(screen, u"确 定"_qs)->isEnabled());
        // Declining stores nothing but leaves the tick in the box, so the second save needs no new
        // click.
        saveAnswering(false);
        QVERIFY(!mayInspect(u"张"_qs));
        saveAnswering(true);
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        QVERIFY(mayInspect(u"张"_qs));
        QVERIFY(!mayInspect(u"张三"_qs));
        // The right is kept apart from the area flags, so level and flags must read as before.
        QCOMPARE(stored(u"张"_qs), u"2:TTTTTFF"_qs);
        QVERIFY(inspect()->isChecked());

        // Going to another operator and back shows that the box follows the operator chosen and
        // does not just keep its last state.
        choose(operators(), u"王五"_qs);
        QVERIFY(!inspect()->isChecked());
        choose(operators(), u"张"_qs);
        QVERIFY(inspect()->isChecked());
        click(inspect());
        click(button(screen, u"取 消"_qs));
        QVERIFY(inspect()->isChecked()); // cancel shows the stored right again
        click(inspect());
        saveAnswering(true);
        QVERIFY(!mayInspect(u"张"_qs));
        // Taking the right back sets the flag to false and keeps the row, which is found by the
        // operator's number, not his name. The count of one shows that the second save changed the
        // first one's row and that the operators merely looked at got none.
        const std::optional<Row> row = host->table(ExtraRights::table).findByKey(ExtraRights::operatorNumber, u"CZY00002"_qs);
        QVERIFY(row && !row->logical(ExtraRights::inspect));
        QCOMPARE(host->table(ExtraRights::table).count(), qint64(1));
    }
};

QTEST_MAIN(PermissionsTest)
#include "tst_permissions.moc"
