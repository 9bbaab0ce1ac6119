// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The front-desk entry buttons on a small screen of their own: the two
// states, and the outcomes and questions through which each front-desk
// screen states its own deviations.
#include "screens/patterns/deskentry.h"
#include "store/sql/storeerror.h"
#include "testhost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// A screen with one box and one list, configured by each test.
class EntryScreen : public Screen {
public:
    // The configuration is taken by value because the title and the inputs are filled in here.
    // Whatever a test sets for those two is overwritten; its callbacks are kept.
    explicit EntryScreen(DeskEntry::Config config) : Screen(u"entrytest"_qs, u"测试"_qs)
    {
        box = new QLineEdit;
        list = new QComboBox;
        list->addItems({u"甲"_qs, u"乙"_qs});
        config.title = u"测试"_qs;
        // Both widgets must exist by now, since the entry receives pointers to them and locks and
        // opens them through these.
        config.inputs = {box, list};
        entry = new DeskEntry(config);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(list);
        layout->addWidget(entry);
        // Called last, once the inputs and the buttons are in place. It gives the locked state the
        // tests expect before the first click.
        entry->goIdle();
    }
    QLineEdit *box;
    QComboBox *list;
    DeskEntry *entry;
};
} // namespace

// Each test fills a configuration with callbacks, shows the screen through make(), queues the
// answers to coming questions, clicks, and compares state() with the idle or entry pattern.
class DeskEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    EntryScreen *screen = nullptr;

    // The callbacks are written before the screen exists, but they read the member when they run,
    // so they see the screen assigned here.
    void make(const DeskEntry::Config &config)
    {
        screen = new EntryScreen(config);
        Screen::present(screen, screen->traits());
        settle();
    }
    // Which of 登记 保存 取消 退出 are enabled, and whether the inputs are open.
    QString state()
    {
        // One digit for each button in the order listed, then the inputs: "1001 locked" means that
        // 登记 and 退出 can be pressed and both inputs are closed.
        QString s;
        for (const QString &caption : {u"登记"_qs, u"保存"_qs, u"取消"_qs, u"退出"_qs})
            s += button(screen, caption)->isEnabled() ? u'1' : u'0';
        // The text box is closed by making it read-only, the list by disabling it, so each needs
        // its own check. If they disagree the state is "mixed", which matches no expected value.
        const bool boxOpen = !screen->box->isReadOnly();
        const bool listOpen = screen->list->isEnabled();
        return s + (boxOpen && listOpen ? u" open"_qs : !boxOpen && !listOpen ? u" locked"_qs : u" mixed"_qs);
    }
    const QString idle = u"1001 locked"_qs;
    const QString entry = u"0110 open"_qs;

private slots:
    void init() { host = std::make_unique<TestHost>(); }
    void cleanup()
    {
        // Checked before the host goes, because the messages belong to it.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theStartButtonOpensTheEntryAndTheSaveEndsIt_data()
    {
        // The outcome travels as an int and is turned back into the enum inside the save callback.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("focus"); // the button that then has the keyboard
        QTest::newRow("refused input keeps the entry") << int(DeskEntry::Outcome::KeepEntry) << entry << u"保存"_qs;
        QTest::newRow("a save ends it") << int(DeskEntry::Outcome::Idle) << idle << u"登记"_qs;
        QTest::newRow("idle buttons, inputs left open") << int(DeskEntry::Outcome::IdleButtons) << u"1001 open"_qs << u"登记"_qs;
    }
    void theStartButtonOpensTheEntryAndTheSaveEndsIt()
    {
        QFETCH(int, outcome);
        QFETCH(QString, after);
        QFETCH(QString, focus);
        int saves = 0;
        DeskEntry::Config config;
        config.start = [&] {
            // The start callback may fill the boxes; the text must still be there when the entry
            // is open.
            screen->box->setText(u"新"_qs);
            return true;
        };
        config.save = [&] {
            ++saves;
            return DeskEntry::Outcome(outcome);
        };
        make(config);
        QCOMPARE(state(), idle);
        click(button(screen, u"登记"_qs));
        QCOMPARE(state(), entry);
        QCOMPARE(screen->box->text(), u"新"_qs);
        // Answers are queued before the click, because the question is asked and answered while
        // the click is handled.
        host->messages().no();
        click(button(screen, u"保存"_qs));
        QCOMPARE(saves, 0); // No: the entry goes on
        QCOMPARE(state(), entry);
        host->messages().yes();
        click(button(screen, u"保存"_qs));
        QCOMPARE(saves, 1);
        QCOMPARE(state(), after);
        QVERIFY(button(screen, focus)->hasFocus()); // never "退出", which one stray Enter would press
        QCOMPARE(host->messages().boxes(),
                 (QList<Box>{question(u"测试"_qs, u"确定要保存吗？"_qs), question(u"测试"_qs, u"确定要保存吗？"_qs)}));
    }

    void aRefusedStartStaysIdle()
    {
        DeskEntry::Config config;
        // A start that returns false leaves the buttons and inputs as they were.
        config.start = [] { return false; };
        make(config);
        click(button(screen, u"登记"_qs));
        QCOMPARE(state(), idle);
    }

    void aFailingSaveIsReportedAndKeepsTheEntry()
    {
        DeskEntry::Config config;
        // The return type has to be written out: a lambda that only throws would otherwise be
        // deduced as returning void.
        config.save = []() -> DeskEntry::Outcome { throw StoreError(u"数据库操作失败：disk full"_qs); };
        make(config);
        click(button(screen, u"登记"_qs));
        host->messages().yes();
        click(button(screen, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, u"数据库操作失败：disk full"_qs));
        QCOMPARE(state(), entry);
    }

    void aDeclinedSaveAndACancelMayAskAndEnd()
    {
        // As a screen that answers No with a notice and asks before cancelling.
        DeskEntry::Config config;
        // Replaces what happens after No to the save question. Its outcome decides the next state,
        // so this entry ends, whereas without the callback it goes on.
        config.declined = [&] {
            Messages::notice(screen, u"测试"_qs, u"返回"_qs);
            return DeskEntry::Outcome::Idle;
        };
        // The answer is returned as it is: No keeps the entry open and does not run the cancelled
        // callback, Yes ends it and runs the callback once.
        config.confirmCancel = [&] { return Messages::question(screen, u"测试"_qs, u"数据没有保存，要取消操作吗？"_qs); };
        int cancels = 0;
        config.cancelled = [&] { ++cancels; };
        make(config);
        click(button(screen, u"登记"_qs));
        host->messages().no();
        click(button(screen, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"测试"_qs, u"返回"_qs));
        QCOMPARE(state(), idle);

        click(button(screen, u"登记"_qs));
        host->messages().no();
        click(button(screen, u"取消"_qs));
        QCOMPARE(state(), entry);
        QCOMPARE(cancels, 0);
        host->messages().yes();
        click(button(screen, u"取消"_qs));
        QCOMPARE(state(), idle);
        QCOMPARE(cancels, 1);
        QVERIFY(button(screen, u"登记"_qs)->hasFocus());
    }

    void exitClosesTheScreen()
    {
        make({});
        click(button(screen, u"退出"_qs));
        // Closing finishes in the event loop, so the screen can be looked for only after that has
        // run.
        settle();
        QVERIFY(!screenNamed(u"entrytest"_qs));
    }
};

QTEST_MAIN(DeskEntryTest)
#include "tst_deskentry.moc"
