// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The initialisation screen: what each data item clears, the two ways of
// clearing, and that base data, operators and a failed clearing stay whole.
#include "anotherdesk.h"
#include "smallhouse.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QtTest>
#include <functional>

using namespace vestrolo;
using namespace vestrolo::test;

// Runs `shown` on the progress window as soon as it appears (the clearing
// waits in it, inside the press of the button that started it).
class OnProgressWindow : public QObject {
public:
    // The progress window exists only while a button press is still running, so a test has no
    // pointer to it beforehand. Construct this object before the click; `shown` is then called
    // from inside that click.
    explicit OnProgressWindow(std::function<void(QWidget *)> shown) : m_shown(std::move(shown))
    {
        // A filter on the application object sees the events of every widget in this thread, so it
        // catches a window that has not been created yet.
        qApp->installEventFilter(this);
    }
    ~OnProgressWindow() override { qApp->removeEventFilter(this); }
    // Counts the Show events, so a test can check that one clearing opened the window once.
    int times = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The isWidgetType() test is what makes the static_cast below valid, since an event can be
        // meant for any QObject.
        if (event->type() == QEvent::Show && watched->objectName() == u"progress" && watched->isWidgetType()) {
            ++times;
            m_shown(static_cast<QWidget *>(watched));
        }
        // False lets the event go on to the window, which therefore shows as usual.
        return false;
    }

private:
    // Tests pass lambdas that capture their locals by reference, so the OnProgressWindow has to be
    // declared after those locals and go out of scope first.
    std::function<void(QWidget *)> m_shown;
};

// Each test works through the screen's own controls: 开始 unlocks it, ticks choose the items, and 建账
// or 清空所有数据 clears. The outcome is then read from three places: the tables, the message boxes the
// host collected and the enabled state of the controls.
class SystemInitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // A QPointer turns null when the screen is deleted, so the tests can ask whether it has
    // closed. Check it before calling state() or item(), which look inside it.
    QPointer<Screen> screen;
    // The captions serve both to find the check boxes and to order the second group of state(), so
    // changing this order changes what each position there means.
    const QStringList captions{u"客房预定"_qs, u"住宿登记"_qs, u"退宿结帐"_qs, u"房态"_qs, u"挂帐数据"_qs};
    // Tables that no clearing may touch. The tests compare full snapshots of them, so a changed
    // value is noticed as well as a lost row.
    const QStringList baseTables{Tables::purview,     Tables::employees,   Tables::roomTypes,
                                 Tables::creditUnits, Tables::departments, Tables::ownUnit};

    QCheckBox *item(const QString &caption) { return find<QCheckBox>(screen, caption); }
    QPushButton *start() { return button(screen, u"开始"_qs); }
    QPushButton *clearTicked() { return button(screen, u"建账"_qs); }
    QPushButton *clearAll() { return button(screen, u"清空所有数据"_qs); }
    // "开始", "建账", "清空所有数据", check boxes: E enabled, - disabled.
    QString state()
    {
        // For example, "E-- -----" is the locked screen, where only 开始 works, and "-EE EEEEE" the
        // unlocked one, where everything but 开始 does.
        QString s;
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(start()), static_cast<QAbstractButton *>(clearTicked()),
                                   static_cast<QAbstractButton *>(clearAll())})
            s += b->isEnabled() ? u'E' : u'-';
        s += u' ';
        for (const QString &caption : captions)
            s += item(caption)->isEnabled() ? u'E' : u'-';
        return s;
    }
    QStringList roomStatus()
    {
        QStringList status;
        for (const Row &room : host->rows(Tables::rooms))
            status << room.text(u"房态"_qs);
        return status;
    }
    qint64 count(const QString &table) { return host->table(table).count(); }
    // Stays enough for the clearing to take several steps.
    void manyStays(int n)
    {
        // The recursive query counts from 1 to n, the first bound value, so n = 3 adds V1, V2 and
        // V3, all in room 101. The second bound value is the 是否结帐 flag, passed through toStored()
        // so that it has the form the store keeps for that column.
        Store::current().exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"房间号\", \"是否结帐\") "
                              "SELECT 'V' || i, '客人' || i, '101', ? FROM n"_qs,
                              {n, Store::toStored(*Schema::table(Tables::stays).column(u"是否结帐"_qs), true)});
    }
    QStringList indexes()
    {
        QStringList names;
        // The two databases list their indexes in different catalogues. Both queries sort by name,
        // so lists taken before and after a clearing can be compared directly.
        QSqlQuery q = Store::current().exec(
            host->onServer() ? u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1"_qs
                             : u"SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"_qs);
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

private slots:
    void init()
    {
        // Qt Test runs init() before each test function and again for each data row, so every case
        // starts from a newly filled house and a locked screen.
        host = std::make_unique<TestHost>();
        fillSmallHouse(*host);
        host->loginAs(1, u"管理员"_qs);
        screen = host->open(u"syscsh"_qs);
        QVERIFY(screen);
    }
    void cleanup() { host.reset(); }

    void opensLockedInAWindowOfItsOwn()
    {
        QCOMPARE(screen->windowTitle(), u"系统初始化"_qs);
        QVERIFY(screen->isWindow());
        QCOMPARE(screen->frame(), screen.data());
        QCOMPARE(find<QGroupBox>(screen, u"items"_qs)->title(), u" 基础数据"_qs);
        QCOMPARE(find<QLabel>(screen, u"hint"_qs)->text(), u"提示：建立新帐，所有数据将清空。"_qs);
        for (const QString &caption : captions)
            QVERIFY(!item(caption)->isChecked());
        QCOMPARE(state(), u"E-- -----"_qs);
        // A locked screen clears nothing, whatever is clicked.
        click(item(u"客房预定"_qs));
        click(clearTicked());
        QVERIFY(!item(u"客房预定"_qs)->isChecked());
        QCOMPARE(count(Tables::reservations), 2);
        click(start());
        // 开始 disables itself and enables everything else.
        QCOMPARE(state(), u"-EE EEEEE"_qs);
    }

    void clearsTheTickedItemsOnly_data()
    {
        QTest::addColumn<QStringList>("ticked");
        // The house starts with 2, 2, 1 and 2 rows in this order, so a 0 marks a table that was
        // emptied and any other number one that was left alone.
        QTest::addColumn<QList<qint64>>("counts"); // reservations, stays, check-outs, ledger lines
        QTest::addColumn<QStringList>("rooms");
        const QStringList untouched{u"入住"_qs, u"维修"_qs, u"空闲"_qs};
        const QStringList free{u"空闲"_qs, u"空闲"_qs, u"空闲"_qs};
        // Room 101 stays occupied with no registration left.
        QTest::newRow("registrations") << QStringList{u"住宿登记"_qs} << QList<qint64>{2, 0, 1, 2} << untouched;
        QTest::newRow("registrations and status") << QStringList{u"住宿登记"_qs, u"房态"_qs} << QList<qint64>{2, 0, 1, 2} << free;
        // With no data item ticked all four counts keep their starting values, yet the room under
        // 维修 becomes 空闲 like the occupied one.
        QTest::newRow("status only, repairs too") << QStringList{u"房态"_qs} << QList<qint64>{2, 2, 1, 2} << free;
        QTest::newRow("reservations, check-outs, ledger")
            << QStringList{u"客房预定"_qs, u"退宿结帐"_qs, u"挂帐数据"_qs} << QList<qint64>{0, 2, 0, 0} << untouched;
    }
    void clearsTheTickedItemsOnly()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QList<qint64>, counts);
        QFETCH(QStringList, rooms);
        // Both snapshots have to be taken before the first click, as they are the reference for
        // the comparisons below.
        const Snapshot base = snapshot(*host, baseTables);
        const QList<QStringList> roomRows = snapshot(*host, {Tables::rooms})[Tables::rooms];

        click(start());
        for (const QString &caption : ticked)
            click(item(caption));
        click(clearTicked());

        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"建帐成功！"_qs, u"数据已清空！"_qs)});
        QCOMPARE(
            (QList<qint64>{count(Tables::reservations), count(Tables::stays), count(Tables::checkouts), count(Tables::ledger)}),
            counts);
        QCOMPARE(roomStatus(), rooms);
        QCOMPARE(snapshot(*host, baseTables), base);
        // The rooms themselves stay, only their status may change.
        const QList<QStringList> roomsAfter = snapshot(*host, {Tables::rooms})[Tables::rooms];
        QCOMPARE(roomsAfter.size(), roomRows.size());
        for (qsizetype i = 0; i < roomRows.size(); ++i) {
            QStringList before = roomRows[i], after = roomsAfter[i];
            before.removeAt(4), after.removeAt(4); // 房态, after the place
            QCOMPARE(after, before);
        }
        // After a successful 建账 the screen stays open, but 建账 is disabled until 开始 is pressed
        // again. 清空所有数据 and the check boxes remain enabled.
        QCOMPARE(state(), u"E-E EEEEE"_qs);
        for (const QString &caption : captions)
            QCOMPARE(item(caption)->isChecked(), ticked.contains(caption));
    }

    void nothingTickedClearsNothing()
    {
        // All tables are compared here, not only those behind the five items.
        const Snapshot before = snapshot(*host, allTables());
        click(start());
        click(clearTicked());
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, u"请选择要清空的数据项！"_qs)});
        QCOMPARE(snapshot(*host, allTables()), before);
        // The refusal does not lock the screen, so the user can tick an item and press 建账 at once.
        QCOMPARE(state(), u"-EE EEEEE"_qs);
    }

    void startAgainClearsWithTheSameTicks()
    {
        click(start());
        click(item(u"客房预定"_qs));
        click(clearTicked());
        // Without a new row the table would already be empty, and the second clearing would pass
        // even if it did nothing.
        host->insert(Tables::reservations, reservation(u"孙八"_qs, u"1"_qs));
        QCOMPARE(count(Tables::reservations), 1);
        click(start());
        QCOMPARE(state(), u"-EE EEEEE"_qs);
        click(clearTicked());
        QCOMPARE(count(Tables::reservations), 0);
        // One success notice for each of the two clearings.
        QCOMPARE(host->messages().boxes().size(), 2);
        QCOMPARE(host->messages().unansweredQuestions(), 0);
    }

    void clearEverythingAsksOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void clearEverythingAsksOnce()
    {
        QFETCH(bool, yes);
        const Snapshot before = snapshot(*host, allTables());
        const Snapshot base = snapshot(*host, baseTables);
        click(start());
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        host->messages().answer({yes});
        click(clearAll());
        settle();
        const Box asked = question(u"系统初始化"_qs, u"真的想要清空数据吗？"_qs);
        // A refusal must leave the data, the screen and its unlocked state as they were, with the
        // question as the only box.
        if (!yes) {
            QCOMPARE(host->messages().boxes(), QList<Box>{asked});
            QCOMPARE(snapshot(*host, allTables()), before);
            QVERIFY(screen);
            QCOMPARE(state(), u"-EE EEEEE"_qs);
            return;
        }
        QCOMPARE(host->messages().boxes(), (QList<Box>{asked, notice(u"建帐成功！"_qs, u"数据已清空！"_qs)}));
        for (const QString &table : {Tables::reservations, Tables::stays, Tables::checkouts, Tables::ledger})
            QCOMPARE(count(table), 0);
        QCOMPARE(roomStatus(), (QStringList{u"空闲"_qs, u"空闲"_qs, u"空闲"_qs}));
        QCOMPARE(snapshot(*host, baseTables), base);
        // Unlike 建账, a completed 清空所有数据 closes the screen, so state() can't be called after it.
        QVERIFY(!screen);
    }

    // The clearing shows its window while it works: which item, how far in
    // percent, 取消 until the commit; the Part's box comes after it closes.
    void aProgressWindowTellsWhatItClearsAndHowFar()
    {
        manyStays(25000);
        QStringList texts;
        QList<int> percents;
        // Starts as true so that the check at the end also fails if the bar never reaches 100.
        bool cancellable = true;
        QPointer<QWidget> window;
        OnProgressWindow watch([&](QWidget *progress) {
            window = progress;
            QCOMPARE(progress->windowTitle(), u"系统初始化"_qs);
            QVERIFY(progress->isModal());
            QVERIFY(button(progress, u"取消"_qs)->isEnabled());
            // With the progress window as context object, the connection ends when that window is
            // destroyed.
            connect(find<QProgressBar>(progress, u"progressBar"_qs), &QProgressBar::valueChanged, progress,
                    [&, progress](int value) {
                        const QString text = find<QLabel>(progress, u"progressText"_qs)->text();
                        // Only a change of text is stored, so many steps within one item leave a
                        // single entry and first() and last() give the opening and closing stage.
                        if (texts.isEmpty() || texts.last() != text)
                            texts << text;
                        percents << value;
                        if (value == 100)
                            cancellable = button(progress, u"取消"_qs)->isEnabled();
                        // A failing QVERIFY leaves only this lambda, not the test function, but Qt
                        // Test still records the failure.
                        QVERIFY(host->messages().boxes().isEmpty()); // the box comes once the window has gone
                    });
        });
        click(start());
        click(item(u"住宿登记"_qs));
        click(item(u"房态"_qs));
        click(clearTicked());
        QCOMPARE(watch.times, 1);
        QVERIFY(!window); // gone with the clearing
        QCOMPARE(texts.first(), u"正在清空住宿登记……"_qs);
        QVERIFY(texts.contains(u"正在将所有客房设为空闲……"_qs));
        QCOMPARE(texts.last(), u"正在写入磁盘……"_qs);
        QVERIFY(!cancellable); // no 取消 once the commit has begun
        QVERIFY(percents.size() >= 3);
        // The bar may stand still or advance, but must not fall back when the clearing passes from
        // one item to the next.
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(percents.last(), 100);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"建帐成功！"_qs, u"数据已清空！"_qs)});
        QCOMPARE(count(Tables::stays), 0);
        QCOMPARE(roomStatus(), (QStringList{u"空闲"_qs, u"空闲"_qs, u"空闲"_qs}));
    }

    // 取消 part way leaves every table and index as it was, the screen open
    // and unlocked, and says so.
    void cancellingLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<bool>("everything");
        QTest::newRow("ticked") << false;
        QTest::newRow("everything") << true;
    }
    void cancellingLeavesEverythingAsBefore()
    {
        QFETCH(bool, everything);
        manyStays(25000);
        const Snapshot before = snapshot(*host, allTables());
        const QStringList indexesBefore = indexes();
        // Limits the click to one, and lets the test prove afterwards that the cancelling really
        // took place.
        bool pressed = false;
        OnProgressWindow watch([&](QWidget *progress) {
            // 取消 once the clearing has deleted its first rows.
            connect(find<QProgressBar>(progress, u"progressBar"_qs), &QProgressBar::valueChanged, progress,
                    [&, progress](int value) {
                        // With values such as 0, 4, 9 the click comes at 4: zero is skipped, and
                        // later changes find `pressed` already set.
                        if (value > 0 && !pressed) {
                            pressed = true;
                            click(button(progress, u"取消"_qs));
                        }
                    });
        });
        click(start());
        if (everything) {
            // Only 清空所有数据 asks for confirmation, so the ticked case queues no answer.
            host->messages().yes();
            click(clearAll());
        } else {
            for (const QString &caption : captions)
                click(item(caption));
            click(clearTicked());
        }
        settle();
        QVERIFY(pressed);
        // last() is used because the run that clears everything has the confirmation question
        // ahead of this notice.
        QCOMPARE(host->messages().last(), notice(u"系统初始化"_qs, u"数据没有清空，现有数据保持不变。"_qs));
        QCOMPARE(snapshot(*host, allTables()), before);
        QCOMPARE(indexes(), indexesBefore);
        QVERIFY(screen);
        QCOMPARE(state(), u"-EE EEEEE"_qs);
    }

    // Another program writing the tables: the clearing waits its turn a
    // while, then says so and clears nothing.
    void tablesHeldByAnotherProgramAreLeftAlone()
    {
        const Snapshot before = snapshot(*host, allTables());
        {
            // Another desk's save holds the reservations longer than the
            // clearing waits for them.
            AnotherDesk desk(*host, {u"UPDATE tabkfyd SET \"备注\" = 'x'"_qs}, 6500);
            click(start());
            click(item(u"客房预定"_qs));
            click(clearTicked());
            // Waits for the desk inside its scope, so its save is over before the tables are read
            // again below.
            QVERIFY(desk.finished());
        }
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(u"操作失败！"_qs, u"数据表正被其他程序使用，现在不能清空，请稍后再试！"_qs)});
        Snapshot after = snapshot(*host, allTables());
        // The other desk's save changes 备注 in the reservations, so only their number can be
        // compared. The remaining tables must match exactly.
        QCOMPARE(after[Tables::reservations].size(), before[Tables::reservations].size());
        after.remove(Tables::reservations); // the other desk's remark
        Snapshot rest = before;
        rest.remove(Tables::reservations);
        QCOMPARE(after, rest);
        QCOMPARE(state(), u"-EE EEEEE"_qs);
    }

    // A failure half way (here the ledger refuses to be emptied) leaves
    // every item as it was, also those cleared before it.
    void aFailedClearingChangesNothing_data()
    {
        QTest::addColumn<bool>("everything");
        QTest::newRow("ticked") << false;
        QTest::newRow("everything") << true;
    }
    void aFailedClearingChangesNothing()
    {
        QFETCH(bool, everything);
        // The ledger is the last of the captions. The refusal is set up before the snapshot and
        // stays in force through the clearing.
        host->refuse(Tables::ledger, u"DELETE"_qs, u"disk I/O error"_qs);
        const Snapshot before = snapshot(*host, allTables());
        click(start());
        if (everything) {
            host->messages().yes();
            click(clearAll());
        } else {
            for (const QString &caption : captions)
                click(item(caption));
            click(clearTicked());
        }
        settle();
        QCOMPARE(host->messages().last().title, u"操作失败！"_qs);
        // The database's own error text has to reach the details of the box.
        QVERIFY(host->messages().last().details.contains(u"disk I/O error"_qs));
        QCOMPARE(snapshot(*host, allTables()), before);
        QVERIFY(screen);
        QCOMPARE(state(), u"-EE EEEEE"_qs);
        // A transaction left open after the failure would take in later writes on this connection
        // and could keep the tables locked.
        QVERIFY(!Store::current().inTransaction());
    }
};

QTEST_MAIN(SystemInitTest)
#include "tst_systeminit.moc"
