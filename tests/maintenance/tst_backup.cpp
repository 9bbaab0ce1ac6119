// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backup and restore through folders: the round trip back to the backed-up
// rows, every failure leaving the data as it was, a backup or restore stopped
// with 取消, other windows and other desks, and a house moving between SQLite
// and the server. Series of diskettes: tst_backupdisks.cpp.
#include "backupscreens.h"
#include "smallhouse.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class BackupTest : public QObject, BackupFixture {
    Q_OBJECT

    // Presses 取消 in the `nth` progress window (counted from 1) as soon as
    // it is up, while the screen works; returns the windows' titles and
    // first texts as they were seen.
    QStringList stopInProgressWindow(int nth, const std::function<void()> &work)
    {
        QStringList seen;
        QList<QWidget *> windows;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != u"progress" || !w->isVisible() || windows.contains(w))
                    continue;
                windows << w;
                seen << w->windowTitle() + u' ' + w->findChild<QLabel *>(u"progressText"_qs)->text();
                if (windows.size() == nth)
                    for (QPushButton *b : w->findChildren<QPushButton *>())
                        if (b->text() == u"取消" && b->isEnabled())
                            b->click();
            }
        });
        watch.start();
        work();
        watch.stop();
        return seen;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void screensOpenOnDriveA()
    {
        for (const auto &[form, title] : {std::pair{u"databasebak"_qs, kBackup}, std::pair{u"databasebackup"_qs, kRestore}}) {
            Screen *screen = host->open(form);
            QVERIFY(screen);
            QCOMPARE(screen->windowTitle(), title);
            QVERIFY(screen->isWindow());
            QCOMPARE(find<QLineEdit>(screen, u"path"_qs)->text(), u"A:\\"_qs);
            QStringList labels;
            for (QLabel *label : screen->findChildren<QLabel *>())
                labels << label->text();
            const QStringList expected =
                form == u"databasebak" ? QStringList{u"将数据备份到"_qs, u"中。"_qs} : QStringList{u"请输入备份数据所在路径"_qs};
            QCOMPARE(labels, expected);
            QVERIFY(button(screen, u"退出"_qs));
            click(button(screen, u"退出"_qs));
            settle();
            QVERIFY(screensNamed(form).isEmpty());
        }
    }

    void roundTripThroughAFolder_data()
    {
        QTest::addColumn<QString>("typed"); // {} stands for the temporary folder
        QTest::addColumn<QString>("file");  // where the backup file lands
        QTest::newRow("folder") << u"{}/bak/"_qs << u"{}/bak/17101500.sqlite"_qs;
        QTest::newRow("backslashes and blanks") << u"  {}\\bak\\ "_qs << u"{}/bak/17101500.sqlite"_qs;
        // Without the closing separator the file lies beside the folder,
        // its name beginning with the folder's.
        QTest::newRow("no closing separator") << u"{}/bak"_qs << u"{}/bak17101500.sqlite"_qs;
    }
    void roundTripThroughAFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        folder(u"bak"_qs);
        typed.replace(u"{}"_qs, place->path());
        file.replace(u"{}"_qs, place->path());
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());

        backUp(typed);
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kBackup, u"备份完毕。数据备份路径为："_qs + typed.trimmed())});
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"17101500"_qs, 1}}));
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 1); // no temporary file left

        changeTheData();
        QVERIFY(snapshot(*host, allTables()) != backedUp);
        restore(typed);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    void anEmptyPathKeepsThePreviousBackup()
    {
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        const auto previous = catalogue();

        for (const auto &[form, text] : {std::pair{u"databasebak"_qs, u"请输入数据备份的路径！"_qs},
                                         std::pair{u"databasebackup"_qs, u"请输入备份数据所在路径！"_qs}}) {
            host->messages().clear();
            Screen *screen = host->open(form);
            QLineEdit *path = find<QLineEdit>(screen, u"path"_qs);
            typeInto(path, u"   "_qs);
            click(button(screen, form == u"databasebak" ? u"开始备份"_qs : u"开始恢复"_qs));
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(form == u"databasebak" ? kBackup : kRestore, text)});
            QVERIFY(path->hasFocus());
            screen->closeScreen();
            settle();
        }
        QCOMPARE(catalogue(), previous);
        changeTheData();
        restore(bak);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A failed backup writes no file that counts and leaves the catalogue
    // listing the previous backup, which can still be restored.
    void aFolderBackupThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << u"{}/nowhere/"_qs << (qint64(1) << 40) << u"备份路径 {}/nowhere 不存在。"_qs;
        QTest::newRow("a file, not a folder") << u"{}/plain.txt/"_qs << (qint64(1) << 40) << u"备份路径 {}/plain.txt 不存在。"_qs;
        // The 18 rows of the small house at their planning size need 61806
        // bytes; its trail holds two entries by then, the unit's name changed
        // and the first backup, each 4024 bytes and its text (21 + 42 and
        // 46 bytes, the folder's path among them): 69963 bytes.
        QTest::newRow("too little room") << u"{}/full/"_qs << qint64(20000)
                                         << u"备份路径所在的磁盘空间不足：需要 69 KB，只有 20 KB。"_qs;
    }
    void aFolderBackupThatCannotBeWritten()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, free);
        QFETCH(QString, reason);
        typed.replace(u"{}"_qs, place->path());
        reason.replace(u"{}"_qs, place->path());
        QFile(place->path() + u"/plain.txt"_qs).open(QIODevice::WriteOnly);
        folder(u"full"_qs);
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        const auto previous = catalogue();

        drive->free = [free] { return free; };
        host->messages().clear();
        backUp(typed);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kBackup, reason + u'\n' + kNotBackedUp)});
        QCOMPARE(catalogue(), previous);
        QVERIFY(QDir(folder(u"full"_qs)).isEmpty());

        changeTheData();
        restore(bak);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // The restore reads and checks every catalogued file before anything
    // changes; whatever is wrong, the data stay as they were.
    void aRestoreThatCannotBeDone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file missing") << u"remove"_qs << u"没有找到备份文件 {file}。"_qs;
        QTest::newRow("not a backup file") << u"text"_qs << u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
        QTest::newRow("cut short") << u"truncate"_qs << u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
        QTest::newRow("a value changed on the disk") << u"value"_qs << u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
        QTest::newRow("a file of another backup") << u"other"_qs << u"文件 {file} 不属于上次的备份。"_qs;
        QTest::newRow("wrong folder") << u"folder"_qs << u"没有找到备份文件 {}/elsewhere/17101500.sqlite。"_qs;
        QTest::newRow("empty catalogue") << u"catalogue"_qs << u"没有可以恢复的备份：备份记录是空的。"_qs;
    }
    void aRestoreThatCannotBeDone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        fillSmallHouse(*host);
        QString bak = folder(u"bak"_qs) + u'/';
        if (damage == u"other") {
            backUp(folder(u"first"_qs) + u'/');
            backUp(bak); // the catalogue now lists 17101501
        } else {
            backUp(bak);
        }
        const QString file = bak + catalogue().first().first + u".sqlite"_qs;
        QVERIFY(QFileInfo(file).isFile());
        QFile f(file);
        if (damage == u"remove") {
            QVERIFY(f.remove());
        } else if (damage == u"text") {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(u"这不是备份文件"_qs.toUtf8());
        } else if (damage == u"truncate") {
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == u"value") {
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const QByteArray name = u"赵六"_qs.toUtf8();
            QVERIFY(bytes.contains(name));
            bytes.replace(name, u"赵七"_qs.toUtf8());
            f.seek(0);
            f.write(bytes);
        } else if (damage == u"other") {
            QVERIFY(f.remove());
            QVERIFY(QFile::copy(place->path() + u"/first/17101500.sqlite"_qs, file));
        } else if (damage == u"folder") {
            bak = folder(u"elsewhere"_qs) + u'/';
        } else if (damage == u"catalogue") {
            host->table(Tables::backupCatalogue).empty();
        }
        f.close();
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());

        host->messages().clear();
        restore(bak);
        reason.replace(u"{file}"_qs, file).replace(u"{}"_qs, place->path());
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, reason + u'\n' + kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), changed);
    }

    // A backup stopped with 取消 leaves no file of its own behind and the
    // catalogue listing the last backup.
    void aBackupStoppedLeavesNothing()
    {
        if (host->onServer())
            QSKIP("a backup from a server is written in the screen's thread, without a window");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        const auto before = catalogue();
        host->messages().clear();
        const QString other = folder(u"other"_qs) + u'/';
        const QStringList seen = stopInProgressWindow(1, [&] { backUp(other); });
        QCOMPARE(seen, QStringList{kBackup + u" 正在准备备份……"_qs});
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kBackup, kNotBackedUp)});
        QCOMPARE(QDir(other).entryList(QDir::Files), QStringList());
        QCOMPARE(catalogue(), before);
    }

    // Another program holds the catalogue for a moment once the file is
    // written: the screen keeps turning while the backup waits for it, and
    // the backup is recorded once it is let go.
    void aCatalogueHeldForAMomentIsWaitedFor()
    {
        if (host->onServer())
            QSKIP("the catalogue of a server is written in the screen's thread");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        SqliteLink other(Store::current().catalogPath(), SqliteLink::Mode::Own);
        other.exec(u"BEGIN IMMEDIATE"_qs);
        // Let go a moment after the file is written and its window gone,
        // by the event loop that the backup leaves turning.
        bool letGo = false;
        QElapsedTimer sinceWritten;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const bool windowUp = std::any_of(windows.begin(), windows.end(),
                                              [](QWidget *w) { return w->objectName() == u"progress" && w->isVisible(); });
            if (letGo || windowUp || QDir(bak).entryList({u"*.sqlite"_qs}, QDir::Files).isEmpty())
                return;
            if (!sinceWritten.isValid())
                sinceWritten.start();
            else if (sinceWritten.elapsed() >= 300) {
                other.exec(u"COMMIT"_qs);
                letGo = true;
            }
        });
        watch.start();
        backUp(bak);
        watch.stop();
        QVERIFY(letGo);
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kBackup, u"备份完毕。数据备份路径为："_qs + bak)});
        QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"17101500"_qs, 1}}));
    }

    // A restore stopped with 取消 while it reads and checks the file, or
    // while it replaces the rows before the commit, changes nothing.
    void aRestoreStoppedChangesNothing_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("reading") << 1 << QStringList{kRestore + u" 正在读入备份文件……"_qs};
        QTest::newRow("replacing") << 2 << QStringList{kRestore + u" 正在读入备份文件……"_qs, kRestore + u" 正在恢复数据……"_qs};
    }
    void aRestoreStoppedChangesNothing()
    {
        QFETCH(int, window);
        QFETCH(QStringList, seen);
        if (host->onServer() && window == 2)
            QSKIP("on a server the rows are replaced in one statement each, without a window");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());
        host->messages().clear();
        QCOMPARE(stopInProgressWindow(window, [&] { restore(bak); }), seen);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), changed);
        QCOMPARE(QDir(host->dataFolder()).entryList({u"restore-*"_qs}, QDir::Files), QStringList());
        QVERIFY(!Store::current().inTransaction());
    }

    // The tables are replaced in one transaction: a failure in the middle
    // (here the ledger refuses its rows) leaves every table as it was.
    void aFailureWhileReplacingChangesNothing()
    {
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        host->refuse(Tables::ledger, u"INSERT"_qs, u"disk I/O error"_qs);
        const Snapshot changed = snapshot(*host, allTables());
        host->messages().clear();
        restore(bak);
        QCOMPARE(host->messages().boxes().size(), 1);
        QVERIFY(host->messages().last().details.contains(u"disk I/O error"_qs));
        QVERIFY(host->messages().last().text.endsWith(kUnchanged));
        QCOMPARE(snapshot(*host, allTables()), changed);
        QVERIFY(!Store::current().inTransaction());
    }

    // Other windows hold rows by their place in the tables; the restore
    // waits until they are closed. The maintenance and help windows hold none.
    void otherWindowsAreClosedFirst()
    {
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());
        Screen *rooms = host->open(u"kfmanage"_qs);
        QVERIFY(rooms);
        QVERIFY(host->open(u"syscsh"_qs));
        QVERIFY(host->open(u"help"_qs));
        host->messages().clear();
        restore(bak);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, u"恢复数据将替换全部数据，请先关闭其他窗口："_qs
                                                                           + rooms->windowTitle() + u"。"_qs)});
        QCOMPARE(snapshot(*host, allTables()), changed);

        rooms->closeScreen();
        settle();
        restore(bak);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A house moves to the server: backed up on this desk's SQLite database,
    // restored onto the server, whose catalogue lies in the same data
    // folder; and back again, with what was done on the server since.
    void aHouseMovesFromSqliteToTheServerAndBack()
    {
        if (!host->onServer())
            QSKIP("needs the test server (VESTROLO_TEST_POSTGRES)");
        const QString first = folder(u"first"_qs) + u'/';
        const QString second = folder(u"second"_qs) + u'/';
        Store::close();
        Store::open(host->dataFolder());
        QCOMPARE(Store::current().backend(), Backend::SQLite);
        fillSmallHouse(*host);
        const Snapshot onSqlite = snapshot(*host, allTables());
        backUp(first);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕。数据备份路径为："_qs + first));

        host->reopen();
        QCOMPARE(Store::current().backend(), Backend::Postgres);
        QVERIFY(snapshot(*host, allTables()) != onSqlite);
        restore(first);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), onSqlite);
        // New rows on the server come after the restored ones.
        host->insert(Tables::reservations, reservation(u"孙八"_qs, u"8"_qs));
        QCOMPARE(host->rows(Tables::reservations).back().rowId(), 3);

        changeTheData();
        const Snapshot onServer = snapshot(*host, allTables());
        backUp(second);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕。数据备份路径为："_qs + second));
        Store::close();
        Store::open(host->dataFolder());
        QCOMPARE(snapshot(*host, allTables()), onSqlite);
        restore(second);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
        QCOMPARE(snapshot(*host, allTables()), onServer);
        host->reopen();
    }

    // Other desks' windows hold rows by their places, which a restore gives
    // to other rows: on a server it waits until their programs are closed.
    void aRestoreOnTheServerWaitsForTheOtherDesks()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        fillSmallHouse(*host);
        const QString bak = folder(u"bak"_qs) + u'/';
        backUp(bak);
        changeTheData();
        const Snapshot changed = snapshot(*host, allTables());
        QSqlDatabase other = host->connectAnotherDesk(u"otherdesk"_qs);
        QVERIFY(QSqlQuery(other).exec(u"SET application_name = 'Vestrolo'"_qs));
        restore(bak);
        QCOMPARE(host->messages().last(),
                 notice(kRestore, u"恢复数据将替换全部数据，请先退出其他前台的程序（还有1台在使用数据库）。\n"_qs + kUnchanged));
        QCOMPARE(snapshot(*host, allTables()), changed);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"otherdesk"_qs);
        restore(bak);
        QCOMPARE(host->messages().last(), plain(kRestore, u"数据恢复完毕。"_qs));
    }
};

QTEST_MAIN(BackupTest)
#include "tst_backup.moc"
