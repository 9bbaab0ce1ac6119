// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The house's files hold guests' ID numbers and operators' password hashes:
// they are for the account that runs the program alone. The data folder is
// 0700 and its files 0600, and so is every backup file; a house made before
// is tightened at start, each change in the log. A backup cut short leaves
// its part behind: the next backup to its folder and the next start remove
// it, and nothing of another program's.
#include "backupscreens.h"
#include "store/integrity/storelog.h"
#include "store/sql/store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

// The rights of a file as the shell shows them: "600", "755".
QString modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return u"gone"_qs;
    return QString::number(info.st_mode & 0777, 8);
}

void setMode(const QString &path, mode_t mode) { QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0); }

QString logOf(const QString &folder)
{
    QFile log(folder + u'/' + StoreLog::fileName());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class PrivateFilesTest : public QObject, BackupFixture {
    Q_OBJECT

    // The files of the data folder that SQLite keeps here: the database's
    // (on SQLite) and the catalogue's.
    QStringList databaseFiles() const
    {
        QStringList names{u"bak.sqlite"_qs};
        if (!host->onServer())
            names << u"roommanage.sqlite"_qs << u"roommanage.sqlite-wal"_qs << u"roommanage.sqlite-shm"_qs;
        return names;
    }

    // A backup to `bak` of the small house: the path of its one file.
    QString backedUpTo(const QString &bak)
    {
        backUp(bak);
        const QStringList files = QDir(bak).entryList({u"*.sqlite"_qs}, QDir::Files);
        return files.size() == 1 ? bak + files.first() : QString();
    }

private slots:
    // Files are made as a desktop session makes them, readable by everyone.
    void initTestCase() { ::umask(022); }
    void init()
    {
        setUp();
        fillSmallHouse(*host);
    }
    void cleanup() { tearDown(); }

    void aNewHouseIsItsOwnersAlone()
    {
        QCOMPARE(modeOf(host->dataFolder()), u"700"_qs);
        for (const QString &name : databaseFiles())
            QCOMPARE(modeOf(host->dataFolder() + u'/' + name), u"600"_qs);
        Store::current().log(u"一行记录"_qs);
        QCOMPARE(modeOf(host->dataFolder() + u'/' + StoreLog::fileName()), u"600"_qs);
    }

    // A house of an earlier version, or copied in by hand: each file and
    // folder readable by others is tightened at the next start and logged;
    // what is already the owner's alone is not.
    void anOpenHouseIsTightenedAtStart()
    {
        Store::current().log(u"一行记录"_qs);
        const QString data = host->dataFolder();
        QDir().mkpath(data + u"/damaged-20030716-101500"_qs);
        QFile copy(data + u"/damaged-20030716-101500/roommanage.sqlite"_qs);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.close();
        Store::close();
        const QStringList opened = QStringList{u"."_qs, u"damaged-20030716-101500"_qs, u"damaged-20030716-101500/roommanage.sqlite"_qs,
                                               StoreLog::fileName()}
                                   + databaseFiles().mid(0, 2);
        for (const QString &name : opened)
            setMode(data + u'/' + name, QFileInfo(data + u'/' + name).isDir() ? 0755 : 0644);

        host->reopen();
        for (const QString &name : opened)
            QCOMPARE(modeOf(data + u'/' + name), QFileInfo(data + u'/' + name).isDir() ? u"700"_qs : u"600"_qs);
        const QString log = logOf(data);
        for (const QString &name : opened) {
            const QString path = QDir::cleanPath(data + u'/' + name);
            const QString was = QFileInfo(path).isDir() ? u"0755 改为 0700"_qs : u"0644 改为 0600"_qs;
            QVERIFY2(log.contains(u"只让本用户读写 %1（%2）"_qs.arg(path, was)), qPrintable(path));
        }
        QCOMPARE(log.count(u"只让本用户读写"_qs), opened.size());

        host->reopen();
        QCOMPARE(logOf(data).count(u"只让本用户读写"_qs), opened.size());
    }

    // In any folder, on a diskette or not.
    void aBackupFileIsItsOwnersAlone()
    {
        const QString file = backedUpTo(folder(u"bak"_qs) + u'/');
        QVERIFY(!file.isEmpty());
        QCOMPARE(modeOf(file), u"600"_qs);
        backUp(u"A:\\"_qs);
        const QStringList onDisk = QDir(drive->folder).entryList({u"*.sqlite"_qs}, QDir::Files);
        QCOMPARE(onDisk.size(), 1);
        QCOMPARE(modeOf(drive->folder + u'/' + onDisk.first()), u"600"_qs);
    }

    // What lies in the backup folder under the name of a part: a part of
    // ours cut short just before it got its own name goes, at the next
    // backup to the folder and at the next start, and the log says so; a
    // file of another program, or a part that a program still writes
    // (holding its lock), stays.
    void aPartCutShortIsRemoved_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("removed");
        QTest::newRow("ours") << u"ours"_qs << false << true;
        QTest::newRow("ours, still written by another desk") << u"ours"_qs << true << false;
        QTest::newRow("another program's database") << u"database"_qs << false << false;
        QTest::newRow("another program's text") << u"text"_qs << false << false;
    }
    void aPartCutShortIsRemoved()
    {
        QFETCH(QString, content);
        QFETCH(bool, locked);
        QFETCH(bool, removed);
        const QString bak = folder(u"bak"_qs) + u'/';
        const QString written = backedUpTo(bak);
        QVERIFY(!written.isEmpty());
        const QString part = bak + u"16235959.sqlite.part"_qs;
        if (content == u"ours") {
            QVERIFY(QFile::copy(written, part));
        } else if (content == u"database") {
            QVERIFY(QFile::copy(host->onServer() ? host->dataFolder() + u"/bak.sqlite"_qs : host->dataFolder() + u"/roommanage.sqlite"_qs,
                                part));
            if (!host->onServer()) {
                // A database of another program: none of our tables.
                QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"other"_qs);
                other.setDatabaseName(part);
                QVERIFY(other.open());
                QSqlQuery(other).exec(u"DROP TABLE tabdjb"_qs);
                other.close();
            }
            QSqlDatabase::removeDatabase(u"other"_qs);
        } else {
            QFile text(part);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("SQLite format 3 notes, not a database");
        }
        // Another program holds the part's lock as a writer does.
        QProcess writer;
        if (locked) {
            writer.start(u"flock"_qs, {part, u"sleep"_qs, u"60"_qs});
            QVERIFY(writer.waitForStarted());
            QTest::qWait(300);
        }
        const QString logLine = u"删除中断的备份留下的文件 "_qs + part;

        host->reopen();
        QCOMPARE(QFileInfo::exists(part), !removed);
        QCOMPARE(logOf(host->dataFolder()).contains(logLine), removed);
        if (removed)
            QVERIFY(QFile::copy(written, part));
        host->messages().clear();
        backUp(bak);
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kBackup, u"备份完毕。数据备份路径为："_qs + bak)});
        QCOMPARE(QFileInfo::exists(part), !removed);
        QCOMPARE(logOf(host->dataFolder()).count(logLine), removed ? 2 : 0);
        if (locked) {
            writer.kill();
            writer.waitForFinished();
        }
    }
};

QTEST_MAIN(PrivateFilesTest)
#include "tst_privatefiles.moc"
