// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trail of every write: each window's and each operation's write leaves
// its entry (who, from where, what before and after), a write that fails
// leaves none, passwords never show, an entry changed, removed or put in
// behind the program is found where it is, initialisation and restore keep
// the trail and record themselves, and 操作日志 shows it to the
// administrator alone.
#include "anotherdesk.h"
#include "backupscreens.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"
#include "store/trail/trailcheck.h"
#include "store/trail/trailkeep.h"
#include "store/trail/trailwatch.h"
#include "testhost.h"
#include "testserver.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace T = TrailTable;

class TrailTest : public QObject, public BackupFixture {
    Q_OBJECT

    std::vector<Trail::Entry> entries()
    {
        std::vector<Trail::Entry> all;
        for (const Row &row : host->table(Tables::trail).select(Condition::all(), Order::by(T::sequence)))
            all.push_back(Trail::fromRow(row));
        return all;
    }
    std::vector<Trail::Entry> entriesAfter(qint64 sequence)
    {
        std::vector<Trail::Entry> later;
        for (const Trail::Entry &e : entries())
            if (e.sequence > sequence)
                later.push_back(e);
        return later;
    }
    qint64 lastSequence() { return entries().empty() ? 0 : entries().back().sequence; }
    // "操作 数据表 记录 | 修改前 | 修改后" of an entry.
    static QString said(const Trail::Entry &e)
    {
        return QStringList{e.action + u' ' + e.table + u' ' + e.rowKey, e.before, e.after}.join(u" | "_qs);
    }
    void addRoom(const QString &number, qint64 price)
    {
        host->table(Tables::rooms).insert(Row()
                                              .set(u"房间号"_qs, number)
                                              .set(u"房间类型"_qs, u"标准间"_qs)
                                              .set(u"价格"_qs, Fixed2::fromUnits(price))
                                              .set(u"房态"_qs, u"空闲"_qs));
    }
    // A statement of another program on the trail, behind this one.
    // Written past the program: with sqlite3, or with psql as the server's
    // administrator (a desk's role may not change the trail at all).
    void behindTheProgram(const QString &sql)
    {
        if (host->onServer()) {
            TestServer::administer(host->serverDatabase(), sql);
            return;
        }
        QCOMPARE(AnotherDesk::save(*host, {sql}), QString());
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A record screen's save and deletion, as a clerk makes them: the
    // operator, the window, the row and only the values that changed.
    void aRecordScreenLeavesWhoWhatAndFromWhere()
    {
        addRoom(u"101"_qs, 150);
        const qint64 before = lastSequence();
        Screen *screen = host->open(u"kfmanage"_qs);
        QVERIFY(screen);
        click(button(screen, u"修改"_qs));
        typeInto(find<QLineEdit>(screen, u"价格"_qs), u"88.5"_qs);
        host->messages().answer({true, true});
        click(button(screen, u"保存"_qs));
        host->messages().answer({true});
        click(button(screen, u"删除"_qs));
        settle();
        const std::vector<Trail::Entry> written = entriesAfter(before);
        QCOMPARE(written.size(), size_t(2));
        QCOMPARE(said(written[0]), u"修改 tabkfinfo 房间号=101；行号=1 | 价格=150.00 | 价格=88.50"_qs);
        QCOMPARE(written[1].action, Trail::Action::removed);
        QVERIFY(written[1].before.contains(u"房间号=101\n"_qs));
        QVERIFY(written[1].before.contains(u"价格=88.50"_qs));
        QVERIFY(written[1].after.isEmpty());
        for (const Trail::Entry &e : written) {
            QCOMPARE(e.operatorName, u"管理员"_qs);
            QCOMPARE(e.window, screen->windowTitle());
            QCOMPARE(e.desk, QSysInfo::machineHostName());
            QVERIFY(e.byProgram);
        }
    }

    // The entry is written in the write's transaction: a write the database
    // refuses leaves none, and one whose values do not change leaves none.
    void aWriteThatFailsOrChangesNothingLeavesNoEntry()
    {
        addRoom(u"101"_qs, 150);
        const qint64 before = lastSequence();
        host->table(Tables::rooms).update(Condition::all(), Row().set(u"价格"_qs, Fixed2::fromUnits(150)));
        QCOMPARE(lastSequence(), before);
        host->refuse(Tables::rooms, u"UPDATE"_qs, u"disk full"_qs);
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 host->table(Tables::rooms).update(Condition::all(), Row().set(u"价格"_qs, Fixed2::fromUnits(99))));
        host->stopRefusing(Tables::rooms);
        QCOMPARE(lastSequence(), before);
    }

    // A login, a login refused and an operator's password changed: the
    // name typed is kept, the password and its hash never.
    void loginsAreRecordedAndPasswordsNeverShow()
    {
        host->addOperator(u"CZY00002"_qs, u"李四"_qs, u"4444"_qs, 2);
        const QString hash = host->table(Tables::purview).findByKey(u"操作员姓名"_qs, u"李四"_qs)->text(u"密码"_qs);
        RunState::instance().resetToStartup();
        const qint64 before = lastSequence();
        Screen *login = host->open(u"admin"_qs);
        QVERIFY(login);
        auto attempt = [&](const QString &password) {
            typeInto(find<QComboBox>(login, u"操作员姓名"_qs), u"李四"_qs);
            typeInto(find<QLineEdit>(login, u"密码"_qs), password);
            click(button(login, u"确定"_qs));
            settle();
        };
        host->messages().answer({true});
        attempt(u"1234"_qs);
        attempt(u"4444"_qs);
        host->table(Tables::purview).updateByKey(u"操作员姓名"_qs, u"李四"_qs, Row().set(u"密码"_qs, u"$argon2id$other"_qs));
        const std::vector<Trail::Entry> written = entriesAfter(before);
        QCOMPARE(written.size(), size_t(3));
        QCOMPARE(written[0].action + u' ' + written[0].operatorName, u"登录失败 李四"_qs);
        QCOMPARE(written[1].action + u' ' + written[1].operatorName, u"登录 李四"_qs);
        QCOMPARE(said(written[2]), u"修改 tabpurview 操作员编号=CZY00002；行号=1 | 密码=（已更改） | 密码=（已更改）"_qs);
        for (const Trail::Entry &e : entries())
            for (const QString &secret : {hash, u"4444"_qs, u"1234"_qs, u"$argon2id$other"_qs})
                QVERIFY2(!said(e).contains(secret), qPrintable(said(e)));
    }

    // What another program did to the trail is found, and where.
    void anEntryChangedRemovedOrPutInIsFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("at");
        const QString trail = u"vestrolo_trail"_qs;
        QTest::newRow("value changed") << u"UPDATE vestrolo_trail SET \"修改后\" = '价格=1.00' WHERE \"序号\" = 3"_qs
                                       << int(Trail::ChainState::Kind::Changed) << qint64(3);
        QTest::newRow("operator changed") << u"UPDATE vestrolo_trail SET \"操作员\" = '别人' WHERE \"序号\" = 2"_qs
                                          << int(Trail::ChainState::Kind::Changed) << qint64(2);
        QTest::newRow("one removed") << u"DELETE FROM vestrolo_trail WHERE \"序号\" = 2"_qs
                                     << int(Trail::ChainState::Kind::Removed) << qint64(2);
        QTest::newRow("the first removed") << u"DELETE FROM vestrolo_trail WHERE \"序号\" = 1"_qs
                                           << int(Trail::ChainState::Kind::Removed) << qint64(1);
        QTest::newRow("a copy put in") << u"INSERT INTO vestrolo_trail SELECT * FROM vestrolo_trail WHERE \"序号\" = 2"_qs
                                       << int(Trail::ChainState::Kind::Inserted) << qint64(2);
        // Renumbered to hide a removal: the entry after it no longer leads back.
        QTest::newRow("renumbered") << u"DELETE FROM vestrolo_trail WHERE \"序号\" = 2; "
                                       "UPDATE vestrolo_trail SET \"序号\" = 2 WHERE \"序号\" = 3"_qs
                                    << int(Trail::ChainState::Kind::Changed) << qint64(2);
    }
    void anEntryChangedRemovedOrPutInIsFound()
    {
        QFETCH(QString, sql);
        QFETCH(int, kind);
        QFETCH(qint64, at);
        for (int i = 1; i <= 4; ++i)
            addRoom(QString::number(100 + i), 100 + i);
        QVERIFY(Trail::checkChain(Store::current()).sound());
        for (const QString &statement : sql.split(u"; "_qs)) {
            QString s = statement;
            // A copy on the server takes a place of its own.
            if (host->onServer() && s.startsWith(u"INSERT"_qs))
                s = u"INSERT INTO vestrolo_trail SELECT \"序号\", \"时间\", \"操作员\", \"站点\", \"窗口\", \"操作\", \"数据表\", \"记录\", "
                    "\"修改前\", \"修改后\", \"程序写入\", \"前一哈希\", \"哈希\" FROM vestrolo_trail WHERE \"序号\" = 2"_qs;
            behindTheProgram(s);
        }
        for (qint64 last : {qint64(0), Trail::kStartCheckEntries}) {
            const Trail::ChainState found = Trail::checkChain(Store::current(), last);
            QCOMPARE(int(found.kind), kind);
            QCOMPARE(found.at, at);
        }
    }

    // On a server a write that bypassed the program is recorded by the
    // server itself, marked so, chained like the program's own entries.
    void aWriteBehindTheProgramIsRecordedOnTheServer()
    {
        if (!host->onServer())
            QSKIP("only a server records what other programs write");
        addRoom(u"101"_qs, 150);
        host->addOperator(u"CZY00002"_qs, u"李四"_qs, u"4444"_qs, 2);
        const qint64 before = lastSequence();
        behindTheProgram(u"UPDATE tabkfinfo SET \"价格\" = 99 WHERE \"房间号\" = '101'"_qs);
        behindTheProgram(u"UPDATE tabpurview SET \"密码\" = 'plain', \"权限级别\" = '1'"_qs);
        behindTheProgram(u"DELETE FROM tabkfinfo"_qs);
        const std::vector<Trail::Entry> written = entriesAfter(before);
        QCOMPARE(written.size(), size_t(3));
        QCOMPARE(said(written[0]), u"修改 tabkfinfo 行号=1 | 价格=150.00 | 价格=99.00"_qs);
        QVERIFY2(written[1].before.contains(u"密码=（已更改）"_qs) && written[1].after.contains(u"权限级别=1"_qs),
                 qPrintable(said(written[1])));
        QVERIFY(!said(written[1]).contains(u"plain"_qs));
        QCOMPARE(written[2].action, Trail::Action::removed);
        QVERIFY(written[2].before.contains(u"房间号=101"_qs));
        for (const Trail::Entry &e : written) {
            QVERIFY(!e.byProgram);
            QVERIFY2(e.window.startsWith(u"程序以外"_qs), qPrintable(e.window));
        }
        QVERIFY(Trail::checkChain(Store::current()).sound());
    }

    // A table without its trigger (one added to the layout after the server
    // was set up) gets it at the next start.
    void aTableWithoutItsTriggerGetsItAtStart()
    {
        if (!host->onServer())
            QSKIP("only a server records what other programs write");
        if (TestServer::asDeskRole())
            QSKIP("a desk's role makes no trigger: vestrolo --setup-server puts it back");
        addRoom(u"101"_qs, 150);
        behindTheProgram(u"DROP TRIGGER vestrolo_trail ON tabkfinfo"_qs);
        const qint64 before = lastSequence();
        behindTheProgram(u"UPDATE tabkfinfo SET \"价格\" = 99"_qs);
        QCOMPARE(lastSequence(), before);

        host->reopen();
        behindTheProgram(u"UPDATE tabkfinfo SET \"价格\" = 98"_qs);
        const std::vector<Trail::Entry> written = entriesAfter(before);
        QCOMPARE(written.size(), size_t(1));
        QCOMPARE(said(written[0]), u"修改 tabkfinfo 行号=1 | 价格=99.00 | 价格=98.00"_qs);
        QVERIFY(!written[0].byProgram);
    }

    // The end of the trail cut off is told at the next start of this desk.
    void anEndCutOffIsToldAtStart()
    {
        for (int i = 1; i <= 3; ++i)
            addRoom(QString::number(100 + i), 100);
        QVERIFY(Trail::checkEnd(Store::current()).sound());
        const qint64 end = lastSequence();
        behindTheProgram(u"DELETE FROM vestrolo_trail WHERE \"序号\" >= %1"_qs.arg(end - 1));
        QVERIFY(Trail::checkChain(Store::current(), Trail::kStartCheckEntries).sound());
        const Trail::ChainState found = Trail::checkEnd(Store::current());
        QCOMPARE(int(found.kind), int(Trail::ChainState::Kind::Removed));
        QCOMPARE(found.at, end - 1);
        QCOMPARE(found.text(), u"操作日志已被改动：从第 %1 条起有记录被删除。"_qs.arg(end - 1));
    }

    // Past the entries the start reads, the whole trail is checked after the
    // start on a connection of its own; what it finds is told once.
    void theWholeTrailIsCheckedInTheBackgroundAfterStart()
    {
        {
            Transaction transaction(Store::current());
            for (qint64 i = 0; i < Trail::kStartCheckEntries + 10; ++i)
                Trail::append(Store::current(), Trail::entry(Trail::Action::login));
            transaction.commit();
        }
        const auto checking = [] { return Store::current().watch().findChild<Trail::FullCheck *>() != nullptr; };
        host->messages().clear();
        QVERIFY(Startup::openData(host->location()));
        QTRY_VERIFY(!checking());
        QCOMPARE(host->messages().boxes(), QList<Box>{});

        behindTheProgram(u"UPDATE vestrolo_trail SET \"操作员\" = '别人' WHERE \"序号\" = 3"_qs);
        QVERIFY(Startup::openData(host->location()));
        QCOMPARE(host->messages().boxes(), QList<Box>{}); // the start reads only the last entries
        QTRY_VERIFY(!checking());
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(u"Vestrolo"_qs, u"操作日志已被改动：第 3 条记录的内容被修改过。\n请系统管理员在“系统维护 → 操作日志”中查看。"_qs)});
    }

    void initialisationKeepsTheTrailAndRecordsItself()
    {
        fillSmallHouse(*host);
        const std::vector<Trail::Entry> before = entries();
        Screen *screen = host->open(u"syscsh"_qs);
        QVERIFY(screen);
        click(button(screen, u"开始"_qs));
        host->messages().answer({true});
        click(button(screen, u"清空所有数据"_qs));
        settle();
        // The initialisation, then the money journal's line of what it cleared.
        const std::vector<Trail::Entry> after = entries();
        QCOMPARE(after.size(), before.size() + 2);
        QCOMPARE(after[before.size() - 1].hash, before.back().hash);
        QCOMPARE(after.back().table, u"vestrolo_journal"_qs);
        const Trail::Entry &cleared = after[before.size()];
        QCOMPARE(cleared.action, Trail::Action::initialisation);
        QCOMPARE(cleared.operatorName, u"管理员"_qs);
        QVERIFY2(cleared.before.contains(u"tabdjb=2 行"_qs), qPrintable(cleared.before));
        QVERIFY(Trail::checkChain(Store::current()).sound());
    }

    // The backup's rows come back, the house's trail stays whole and goes
    // on with the backup and the restore.
    void aRestoreKeepsTheHousesTrailAndRecordsItself()
    {
        fillSmallHouse(*host);
        const QString path = folder(u"bk"_qs) + u'/';
        backUp(path);
        changeTheData();
        const std::vector<Trail::Entry> before = entries();
        QCOMPARE(before.back().action + u' ' + before.back().table, u"修改 tabbdwdy"_qs); // the last change
        restore(path);
        QCOMPARE(host->messages().boxes().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QVERIFY(!QFile::exists(Trail::keptTrailPath(Store::current()))); // the trail is back
        const std::vector<Trail::Entry> after = entries();
        QVERIFY(after.size() > before.size());
        for (size_t i = 0; i < before.size(); ++i)
            QCOMPARE(after[i].hash, before[i].hash);
        QCOMPARE(after[before.size()].action, Trail::Action::restore);
        QCOMPARE(after.back().action, Trail::Action::restore);
        QVERIFY(after.back().after.contains(u"=0 条"_qs)); // the backup's entries are the house's already
        const bool backupRecorded = std::any_of(before.begin(), before.end(), [](const Trail::Entry &e) {
            return e.action == Trail::Action::backup;
        });
        QVERIFY(backupRecorded);
        QVERIFY(Trail::checkChain(Store::current()).sound());
    }

    // A program ended between a restore and the putting back of the house's
    // trail leaves the trail in its file, and the next start puts it back;
    // one ended before the restore replaced anything leaves it as it was.
    void aTrailKeptByARestoreComesBackAtTheNextStart_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("ended after the tables were replaced") << true;
        QTest::newRow("ended before") << false;
    }
    void aTrailKeptByARestoreComesBackAtTheNextStart()
    {
        if (host->onServer())
            QSKIP("a server's restore leaves the trail in place");
        QFETCH(bool, replaced);
        fillSmallHouse(*host);
        const qint64 backedUp = lastSequence();
        changeTheData();
        const std::vector<Trail::Entry> house = entries();
        const QString kept = Trail::keptTrailPath(Store::current());
        const QString left = folder(u"left"_qs) + u"/kept.sqlite"_qs;
        {
            Trail::KeptTrail keeping(Store::current(), u"17101500"_qs);
            QVERIFY(QFile::copy(kept, left));
        }
        QVERIFY(!QFile::exists(kept)); // nothing was replaced: the file goes
        // What the program left: the file, and (replaced) the backup's trail.
        QVERIFY(QFile::rename(left, kept));
        if (replaced)
            behindTheProgram(u"DELETE FROM vestrolo_trail WHERE \"序号\" > %1"_qs.arg(backedUp));
        host->messages().clear();
        QVERIFY(Startup::openData(host->location()));
        QCOMPARE(host->messages().boxes(), QList<Box>{});
        QVERIFY(!QFile::exists(kept));
        const std::vector<Trail::Entry> after = entries();
        QCOMPARE(after.size(), house.size() + (replaced ? 1 : 0));
        for (size_t i = 0; i < house.size(); ++i)
            QCOMPARE(after[i].hash, house[i].hash);
        if (replaced)
            QCOMPARE(said(after.back()), u"数据恢复   | 备份=17101500 | 备份中本日志没有的记录=0 条，接在本条之后"_qs);
        QVERIFY(Trail::checkChain(Store::current()).sound());
    }

    // 操作日志: the latest entries, filtered; the chosen one's values side by
    // side; the whole chain checked on request.
    void theAdministratorReadsTheTrail()
    {
        addRoom(u"101"_qs, 150);
        host->loginAs(1, u"张三"_qs);
        host->table(Tables::rooms).updateByKey(u"房间号"_qs, u"101"_qs, Row().set(u"价格"_qs, Fixed2::fromUnits(120)));
        Screen *screen = host->open(u"czrz"_qs);
        QVERIFY(screen);
        QCOMPARE(gridColumn(screen, u"grid"_qs).size(), qsizetype(entries().size()));
        QCOMPARE(find<QPlainTextEdit>(screen, u"before"_qs)->toPlainText(), u"价格=150.00"_qs);
        QCOMPARE(find<QPlainTextEdit>(screen, u"after"_qs)->toPlainText(), u"价格=120.00"_qs);
        typeInto(find<QLineEdit>(screen, u"operator"_qs), u"张三"_qs);
        click(button(screen, u"查询"_qs));
        QCOMPARE(gridColumn(screen, u"grid"_qs).size(), qsizetype(1));
        typeInto(find<QLineEdit>(screen, u"operator"_qs), QString());
        typeInto(find<QLineEdit>(screen, u"room"_qs), u"102"_qs);
        click(button(screen, u"查询"_qs));
        QCOMPARE(host->messages().boxes().last(), notice(u"操作日志"_qs, u"无符合条件的记录！"_qs));
        click(button(screen, u"全部检查"_qs));
        QCOMPARE(host->messages().boxes().last(),
                 notice(u"操作日志"_qs, u"操作日志完好（共检查 %1 条记录）。"_qs.arg(entries().size())));
        QCOMPARE(find<QLabel>(screen, u"chain"_qs)->text(), host->messages().boxes().last().text);
    }

    void theMenuOffersItToTheAdministratorAlone()
    {
        QMenu *pad = host->shell().window()->menuBar()->findChild<QMenu *>(u"系统维护"_qs);
        QVERIFY(pad);
        QAction *entry = pad->findChild<QAction *>(u"czrz"_qs);
        QVERIFY(entry);
        for (int level : {1, 2, 3}) {
            host->loginAs(level);
            emit pad->aboutToShow();
            QCOMPARE(entry->isEnabled(), level == 1);
        }
    }
};

QTEST_MAIN(TrailTest)
#include "tst_trail.moc"
