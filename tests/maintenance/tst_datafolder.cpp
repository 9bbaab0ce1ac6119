// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A data folder around its database file: leftovers of an interrupted
// restore, one program per folder, a full or read-only disk, a restore that
// runs out of room, and the file taken away while the program runs. The
// file's own damage and layouts: tst_databasefile.cpp.
#include "datafolder.h"
#include "datafolderfixture.h"
#include "smallhouse.h"
#include "store/sql/store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace vestrolo;
using namespace vestrolo::test;

class DataFolderTest : public QObject, DataFolderFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A restore killed part-way leaves its copy of a backup file behind; the
    // next start removes it. The copies are the owner's alone.
    void leftoversOfAnInterruptedRestoreAreRemoved()
    {
        Store::close();
        for (const QString &name :
             {u"restore-AbC123.sqlite"_qs, u"restore-AbC123.sqlite-journal"_qs, u"roommanage-restoring.sqlite"_qs}) {
            QFile left(folder() + u'/' + name);
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write("password hashes");
        }
        QVERIFY(Startup::openData(folder()));
        QCOMPARE(QDir(folder()).entryList({u"restore-*"_qs, u"roommanage-restoring*"_qs}, QDir::Files), QStringList());
        QCOMPARE(host->messages().boxes(), QList<Box>());
    }

    // One program per data folder: the real program holds the folder, a
    // second start is told which process has it and ends; once that
    // program is killed its lock is gone with it.
    void aSecondProgramOnTheFolderEnds()
    {
        Store::close();
        const QString home = place->path() + u"/home"_qs;
        const QString shared = home + u"/data/Vestrolo/database"_qs;
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_qs, home);
        environment.insert(u"XDG_DATA_HOME"_qs, home + u"/data"_qs);
        environment.insert(u"XDG_CONFIG_HOME"_qs, home + u"/config"_qs);
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        first.setProcessEnvironment(environment);
        first.start(QStringLiteral(VESTROLO_EXECUTABLE), {});
        QVERIFY(first.waitForStarted());
        const QByteArray pid = QByteArray::number(first.processId());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile lock(shared + u"/vestrolo.lock"_qs);
                return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed() == pid;
            }(),
            20000);

        QVERIFY(!Startup::openData(shared));
        QCOMPARE(
            host->messages().boxes(),
            QList<Box>{notice(kStart, u"数据目录 "_qs + shared + u" 正由进程 "_qs + QString::fromLatin1(pid)
                                          + u"（vestrolo）使用。同一个数据目录只能由一个程序使用，两个程序同时保存会互相冲突。"
                                            u"请使用已经打开的程序，或者先退出它。\n本程序将要结束。"_qs)});
        QVERIFY(!Store::isOpen());

        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        host->messages().clear();
        QVERIFY(Startup::openData(shared));
        QCOMPARE(host->messages().boxes(), QList<Box>());
        QCOMPARE(host->table(Tables::ownUnit).count(), 1);
    }

    // A full disk and a read-only one, on a small file system of their own
    // (where the machine lets the test mount one).
    void aFullOrReadOnlyDisk_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("full") << true;
        QTest::newRow("read-only") << false;
    }
    void aFullOrReadOnlyDisk()
    {
        QFETCH(bool, full);
        Store::close();
        const QString disk = place->path() + u"/disk"_qs;
        const SmallDisk small(disk, u"4m"_qs);
        if (!small.mounted())
            QSKIP("this machine does not let the test mount a small file system");
        const QString data = disk + u"/database"_qs;
        QVERIFY(Startup::openData(data));
        saveARoomType(u"标准间"_qs);
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        Store::current().exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_qs);
        host->messages().clear();

        if (full) {
            // Whatever room is left is taken by another file.
            small.fill();
            saveARoomType(u"单人间"_qs);
            QCOMPARE(
                host->messages().last(),
                notice(u"操作失败！"_qs, u"磁盘空间已满。这次保存没有完成，已保存的数据没有丢失。请腾出磁盘空间后再试。"_qs));
            QCOMPARE(host->table(Tables::roomTypes).texts(u"客房类型"_qs), QStringList{u"标准间"_qs});
            // Room made again, the save goes through.
            QVERIFY(small.makeRoom());
            saveARoomType(u"单人间"_qs);
            QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
            QCOMPARE(host->table(Tables::roomTypes).texts(u"客房类型"_qs), (QStringList{u"标准间"_qs, u"单人间"_qs}));
            return;
        }
        Store::close();
        const auto before = dataFiles(data);
        QVERIFY(run(u"mount"_qs, {u"-o"_qs, u"remount,ro"_qs, disk}));
        QVERIFY(!Startup::openData(data));
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(kStart, u"数据目录 "_qs + data
                                               + u" 中的数据现在不能打开：数据目录或数据库文件是只读的，不能写入，"
                                                 u"请检查数据目录的写入权限后再试。\n程序没有改动任何数据，将要结束。"_qs)});
        QCOMPARE(changedFiles(before, dataFiles(data)), QStringList());
        QVERIFY(run(u"mount"_qs, {u"-o"_qs, u"remount,rw"_qs, disk}));
        host->messages().clear();
        QVERIFY(Startup::openData(data));
        QCOMPARE(host->messages().boxes(), QList<Box>());
        QCOMPARE(host->table(Tables::roomTypes).texts(u"客房类型"_qs), QStringList{u"标准间"_qs});
    }

    // A restore whose copy of the pages runs out of room on the data
    // folder's disk half way leaves the tables as they were; with room made,
    // the same backup restores.
    void aRestoreThatRunsOutOfRoomChangesNothing()
    {
        Store::close();
        const QString disk = place->path() + u"/disk"_qs;
        const SmallDisk small(disk, u"12m"_qs);
        if (!small.mounted())
            QSKIP("this machine does not let the test mount a small file system");
        QVERIFY(Startup::openData(disk + u"/database"_qs));
        aBackedUpHouse();
        const Snapshot backedUp = snapshot(*host, allTables());
        host->table(Tables::stays).remove(Condition::raw(u"rowid % 2 = 0"_qs));
        Store::current().exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_qs);
        const Snapshot changed = snapshot(*host, allTables());
        const QStringList files = QDir(backupFolder()).entryList({u"*.sqlite"_qs}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const qint64 backupSize = QFileInfo(backupFolder() + files.first()).size();

        // Room for the copy of the backup file and half as much again: the
        // pages run out of room on their way into the database.
        small.fill(backupSize * 3 / 2);
        runBackupScreen(*host, u"databasebackup"_qs, backupFolder());
        QCOMPARE(host->messages().boxes().size(), 1);
        QVERIFY2(host->messages().last().text.contains(u"磁盘空间"_qs), qPrintable(host->messages().last().text));
        QVERIFY(host->messages().last().text.endsWith(u"数据没有恢复，现有数据保持不变。"_qs));
        QCOMPARE(snapshot(*host, allTables()), changed);
        QCOMPARE(QDir(folder()).entryList({u"restore-*"_qs}, QDir::Files), QStringList());

        QVERIFY(small.makeRoom());
        host->messages().clear();
        runBackupScreen(*host, u"databasebackup"_qs, backupFolder());
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(u"数据恢复"_qs, u"数据恢复完毕。"_qs)});
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // The database file taken away while the program runs: a save says so
    // and writes nothing into the file no one will see again.
    void aDatabaseFileTakenAwayIsTold()
    {
        QVERIFY(QFile::rename(database(), place->path() + u"/moved.sqlite"_qs));
        saveARoomType(u"标准间"_qs);
        QCOMPARE(host->messages().last(),
                 notice(u"操作失败！"_qs,
                        u"数据库文件 "_qs + database()
                            + u" 不见了或者被换掉了。这次保存没有完成。请退出程序，把数据库文件放回数据目录后重新启动；"
                              u"找不到它时，请恢复上次的备份。"_qs));
    }
};

QTEST_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
