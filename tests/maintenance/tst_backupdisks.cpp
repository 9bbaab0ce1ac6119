// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backups on diskettes through a fake drive A: whose free space the tests
// set, the disks swapped by moving folders when the screen asks for one: one
// disk or a series, rows shared out by their size, a disk with a problem, the
// wrong disk offered to a restore, and other desks working while a backup
// waits for its next disk.
#include "anotherdesk.h"
#include "backupscreens.h"
#include "earlierbackups.h"
#include "smallhouse.h"
#include "store/backup/backupformat.h"
#include "testhost.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

Box asked(const QString &text) { return notice(text.contains(u"备份盘"_qs) ? kBackup : kRestore, text); }
Box insertBackupDisk(int n) { return asked(u"请插入第"_qs + BackupFiles::diskNumber(n) + u"张备份盘"_qs); }
Box insertRestoreDisk(int n) { return asked(u"请插入第"_qs + BackupFiles::diskNumber(n) + u"张恢复盘"_qs); }

} // namespace

class BackupDisksTest : public QObject, BackupFixture {
    Q_OBJECT

    // The disks the clerk has: shelf/disk<n>; the one in the drive is
    // moved into the drive's folder.
    int inDrive = 0;
    int insertions = 0;
    QStringList formatWith;                                    // folders every new disk has
    std::function<int(int)> diskFor = [](int n) { return n; }; // the disk inserted when one is asked for

    const qint64 reservationCost = BackupFiles::rowSize(Schema::table(Tables::reservations)) + BackupFiles::kRowReserve;

    QString shelf(int disk) { return place->path() + u"/shelf/disk"_qs + QString::number(disk); }
    static void moveAll(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        for (const QString &entry : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QVERIFY(QDir().rename(from + u'/' + entry, to + u'/' + entry));
    }
    void insertDisk(int n)
    {
        ++insertions;
        if (inDrive)
            moveAll(drive->folder, shelf(inDrive));
        if (!QFileInfo::exists(shelf(n)))
            for (const QString &sub : formatWith)
                QDir().mkpath(shelf(n) + u'/' + sub);
        moveAll(shelf(n), drive->folder);
        inDrive = n;
    }
    // The one backup file on a disk (empty when there is not one).
    QString fileOnDisk(int disk)
    {
        QStringList files;
        QDirIterator found(disk == inDrive ? drive->folder : shelf(disk), {u"*.sqlite"_qs}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext())
            files << found.next();
        return files.size() == 1 ? files.first() : QString();
    }
    // The rows of a table on one disk, read from its backup file.
    qint64 rowsOnDisk(int disk, const QString &table)
    {
        const QString file = fileOnDisk(disk);
        if (file.isEmpty())
            return -1;
        qint64 rows = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"disk"_qs);
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            if (q.exec(u"SELECT count(*) FROM "_qs + table) && q.next())
                rows = q.value(0).toLongLong();
        }
        QSqlDatabase::removeDatabase(u"disk"_qs);
        return rows;
    }
    // A house whose only rows are reservations.
    void reservationsOnly(int count)
    {
        host->table(Tables::ownUnit).empty();
        for (int i = 1; i <= count; ++i)
            host->insert(Tables::reservations, reservation(u"客人"_qs + QString::number(i), QString::number(i)));
    }
    // Every box after the first `from` ones.
    QList<Box> boxesFrom(qsizetype from) { return host->messages().boxes().mid(from); }

private slots:
    void init()
    {
        setUp();
        inDrive = 0;
        insertions = 0;
        formatWith.clear();
        diskFor = [](int n) { return n; };
        host->messages().whileShown = [this](const Box &box) {
            static const QRegularExpression insert(u"^请插入第 *(\\d+)张(备份|恢复)盘$"_qs);
            if (const QRegularExpressionMatch m = insert.match(box.text); m.hasMatch())
                insertDisk(diskFor(m.captured(1).toInt()));
        };
    }
    void cleanup() { tearDown(); }

    void oneDisketteWhenEverythingFits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("onDisk");
        QTest::newRow("A:\\") << u"A:\\"_qs << u""_qs;
        QTest::newRow("a:\\backup\\") << u"a:\\backup\\"_qs << u"backup/"_qs;
    }
    void oneDisketteWhenEverythingFits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, onDisk);
        formatWith = {u"backup"_qs};
        fillSmallHouse(*host);
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(typed);
        QCOMPARE(host->messages().boxes(), (QList<Box>{insertBackupDisk(1), plain(kBackup, u"备份完毕,共  1张磁盘"_qs)}));
        QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"17101500"_qs, 1}}));
        QVERIFY(QFileInfo(drive->folder + u'/' + onDisk + u"17101500.sqlite"_qs).isFile());

        changeTheData();
        const qsizetype before = host->messages().boxes().size();
        restore(typed);
        QCOMPARE(boxesFrom(before), (QList<Box>{insertRestoreDisk(1), plain(kRestore, u"恢复完毕,共  1张磁盘"_qs)}));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A disk takes as many rows as its free space holds at the row's size
    // plus 2800 bytes, the rest go to the next disks.
    void aSeriesOfDiskettes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QList<qint64>>("perDisk");
        const qint64 cost = BackupFiles::rowSize(Schema::table(Tables::reservations)) + BackupFiles::kRowReserve;
        QTest::newRow("2.5 disks") << 25 << 10 * cost << QList<qint64>{10, 10, 5};
        QTest::newRow("a byte short of 3 rows") << 5 << 3 * cost - 1 << QList<qint64>{2, 2, 1};
        QTest::newRow("exactly full") << 3 << 3 * cost << QList<qint64>{3};
    }
    void aSeriesOfDiskettes()
    {
        QFETCH(int, rows);
        QFETCH(qint64, free);
        QFETCH(QList<qint64>, perDisk);
        // A reservation counts 866 bytes (its columns at full width) and the reserve.
        QCOMPARE(reservationCost, 866 + 2800);
        reservationsOnly(rows);
        drive->free = [free] { return free; };
        const Snapshot backedUp = snapshot(*host, allTables());

        backUp(u"A:\\"_qs);
        QList<Box> expected;
        QList<std::pair<QString, qint64>> files;
        for (int n = 1; n <= perDisk.size(); ++n) {
            expected << insertBackupDisk(n);
            files << std::pair{u"171015"_qs + QString::number(n - 1).rightJustified(2, u'0'), qint64(n)};
        }
        expected << plain(kBackup, u"备份完毕,共"_qs + BackupFiles::diskNumber(int(perDisk.size())) + u"张磁盘"_qs);
        QCOMPARE(host->messages().boxes(), expected);
        QCOMPARE(catalogue(), files);
        QList<qint64> found;
        for (int n = 1; n <= perDisk.size(); ++n)
            found << rowsOnDisk(n, Tables::reservations);
        QCOMPARE(found, perDisk);

        // The restore asks for the disks in the catalogue's order.
        host->table(Tables::reservations).empty();
        host->insert(Tables::reservations, reservation(u"周九"_qs, u"9"_qs));
        const qsizetype before = host->messages().boxes().size();
        restore(u"A:\\"_qs);
        expected.clear();
        for (int n = 1; n <= perDisk.size(); ++n)
            expected << insertRestoreDisk(n);
        expected << plain(kRestore, u"恢复完毕,共"_qs + BackupFiles::diskNumber(int(perDisk.size())) + u"张磁盘"_qs);
        QCOMPARE(boxesFrom(before), expected);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // A series written by the versions before digests (each file as they
    // wrote it) restores as before.
    void aSeriesOfAnEarlierVersion()
    {
        reservationsOnly(25);
        drive->free = [this] { return 10 * reservationCost; };
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕,共  3张磁盘"_qs));
        for (int n = 1; n <= 3; ++n)
            writeAsEarlierVersion(fileOnDisk(n));

        host->table(Tables::reservations).empty();
        const qsizetype before = host->messages().boxes().size();
        restore(u"A:\\"_qs);
        QCOMPARE(boxesFrom(before), (QList<Box>{insertRestoreDisk(1), insertRestoreDisk(2), insertRestoreDisk(3),
                                                plain(kRestore, u"恢复完毕,共  3张磁盘"_qs)}));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // The keys of a table spread over several disks are held against each
    // other: a room number of the first disk given (with a trailing blank)
    // to a room of a later one refuses the restore.
    void aKeySharedByTwoDisksIsRefused()
    {
        fillSmallHouse(*host);
        const qint64 roomCost = BackupFiles::rowSize(Schema::table(Tables::rooms)) + BackupFiles::kRowReserve;
        drive->free = [roomCost] { return 2 * roomCost; };
        backUp(u"A:\\"_qs);
        QVERIFY(host->messages().last().text.startsWith(u"备份完毕"_qs));
        QList<int> withRooms;
        for (int n = 1; n <= catalogue().size(); ++n)
            if (rowsOnDisk(n, Tables::rooms) > 0)
                withRooms << n;
        QVERIFY(withRooms.size() >= 2);
        QString number;
        {
            BackupFormat::FileConnection files(Store::current());
            {
                BackupFormat::Attached first(files, fileOnDisk(withRooms[0]));
                QSqlQuery q = files.exec(u"SELECT 房间号 FROM vestrolo_file.tabkfinfo ORDER BY rowid LIMIT 1"_qs);
                QVERIFY(q.next());
                number = q.value(0).toString();
            }
            BackupFormat::Attached later(files, fileOnDisk(withRooms.last()));
            files.exec(u"UPDATE vestrolo_file.tabkfinfo SET 房间号 = ? WHERE rowid = (SELECT max(rowid) FROM vestrolo_file.tabkfinfo)"_qs,
                       {QVariant(number + u' ')});
            fitSums(files);
        }
        const Snapshot before = snapshot(*host, allTables());
        restore(u"A:\\"_qs);
        QCOMPARE(host->messages().last(),
                 notice(kRestore, u"备份中表 tabkfinfo 的 房间号“"_qs + number + u"”出现了不止一次。\n"_qs + kUnchanged));
        QCOMPARE(snapshot(*host, allTables()), before);
    }

    // A long text counts with its length: rooms with long equipment lists
    // go two to a disk where their fixed size alone would let three in.
    void rowsCountWithTheirLongText()
    {
        host->table(Tables::ownUnit).empty();
        for (int i = 1; i <= 5; ++i)
            host->insert(Tables::rooms, Row().set(u"房间号"_qs, QString::number(100 + i)).set(u"配置"_qs, QString(2000, u'x')));
        const qint64 fixed = BackupFiles::rowSize(Schema::table(Tables::rooms)) + BackupFiles::kRowReserve;
        const qint64 free = 2 * (fixed + 2000);
        QVERIFY(free / fixed >= 3);
        drive->free = [free] { return free; };
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕,共  3张磁盘"_qs));
        QCOMPARE((QList<qint64>{rowsOnDisk(1, Tables::rooms), rowsOnDisk(2, Tables::rooms), rowsOnDisk(3, Tables::rooms)}),
                 (QList<qint64>{2, 2, 1}));
        host->table(Tables::rooms).remove(Condition::raw(u"rowid <= 3"_qs));
        restore(u"A:\\"_qs);
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // Each disk with a problem is asked for again or the backup stops; a
    // stopped backup keeps the previous one in the catalogue.
    void aDisketteWithAProblem_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("tryAgain");
        for (bool again : {false, true}) {
            const char *suffix = again ? " then another disk" : " and stop";
            QTest::addRow("no room for a row%s", suffix) << u"第  2张备份盘上的剩余空间放不下一行数据。"_qs << again;
            QTest::addRow("no disk in the drive%s", suffix) << u"驱动器A:（{}/floppy）中没有磁盘。"_qs << again;
            QTest::addRow("no such folder on the disk%s", suffix) << u"备份路径 {}/floppy/backup 不存在。"_qs << again;
        }
    }
    void aDisketteWithAProblem()
    {
        QFETCH(QString, problem);
        QFETCH(bool, tryAgain);
        problem.replace(u"{}"_qs, place->path());
        reservationsOnly(15);
        host->insert(Tables::backupCatalogue, Row().set(u"diskinfo"_qs, u"01010000").set(u"diskno"_qs, QVariant(qint64(1))));
        const Snapshot backedUp = snapshot(*host, allTables());
        formatWith = {u"backup"_qs};
        // The second disk offered is the bad one; the one after it is good.
        const qint64 tenRows = 10 * reservationCost;
        drive->free = [&] { return problem.contains(u"剩余空间"_qs) && insertions == 2 ? reservationCost - 1 : tenRows; };
        diskFor = [&](int n) {
            if (insertions == 1) {
                if (problem.contains(u"没有磁盘"_qs))
                    drive->diskIn = false;
                if (problem.contains(u"不存在"_qs))
                    formatWith.clear();
            } else {
                drive->diskIn = true;
                formatWith = {u"backup"_qs};
            }
            return insertions == 1 ? 2 : insertions == 2 ? 3 : n; // disks 2 and 3 as "the second disk"
        };
        host->messages().answer({tryAgain});
        backUp(u"A:\\backup\\"_qs);

        const Box trouble = question(kBackup, problem + u"\n换一张盘继续备份吗？"_qs);
        if (!tryAgain) {
            QCOMPARE(host->messages().boxes(),
                     (QList<Box>{insertBackupDisk(1), insertBackupDisk(2), trouble, notice(kBackup, kNotBackedUp)}));
            QCOMPARE(catalogue(), (QList<std::pair<QString, qint64>>{{u"01010000"_qs, 1}}));
            return;
        }
        QCOMPARE(host->messages().boxes(), (QList<Box>{insertBackupDisk(1), insertBackupDisk(2), trouble, insertBackupDisk(2),
                                                       plain(kBackup, u"备份完毕,共  2张磁盘"_qs)}));
        QCOMPARE(catalogue().size(), 2);
        QCOMPARE(rowsOnDisk(1, Tables::reservations), 10);
        QCOMPARE(rowsOnDisk(3, Tables::reservations), 5);
        QCOMPARE(snapshot(*host, allTables()).value(Tables::reservations), backedUp.value(Tables::reservations));
    }

    // The wrong diskette is refused; the clerk inserts the right one or stops.
    // Another disk of the same backup is named; a disk without a file of
    // the backup is not where the file was looked for.
    void theWrongDiskette_data()
    {
        QTest::addColumn<bool>("tryAgain");
        QTest::addColumn<int>("offered"); // the disk inserted when disk 2 is asked for; 9 is blank
        QTest::addColumn<QString>("problem");
        const QString another = u"插入的是第  3张恢复盘，不是第  2张恢复盘。"_qs;
        const QString blank = u"没有找到备份文件 {file}。请确认插入的是第  2张恢复盘。"_qs;
        QTest::newRow("disk 3, stop") << false << 3 << another;
        QTest::newRow("disk 3, insert the right one") << true << 3 << another;
        QTest::newRow("a blank disk, stop") << false << 9 << blank;
        QTest::newRow("a blank disk, insert the right one") << true << 9 << blank;
    }
    void theWrongDiskette()
    {
        QFETCH(bool, tryAgain);
        QFETCH(int, offered);
        QFETCH(QString, problem);
        reservationsOnly(25);
        drive->free = [this] { return 10 * reservationCost; };
        const Snapshot backedUp = snapshot(*host, allTables());
        backUp(u"A:\\"_qs);
        host->table(Tables::reservations).remove(Condition::raw(u"rowid > 3"_qs));
        const Snapshot changed = snapshot(*host, allTables());

        bool wrongOnce = false;
        diskFor = [&](int n) {
            if (n == 2 && !wrongOnce) {
                wrongOnce = true;
                return offered;
            }
            return n;
        };
        host->messages().clear();
        host->messages().answer({tryAgain});
        restore(u"A:\\"_qs);
        problem.replace(u"{file}"_qs, drive->folder + u"/17101501.sqlite"_qs);
        const Box trouble = question(kRestore, problem + u"\n重新插入第  2张恢复盘吗？"_qs);
        if (!tryAgain) {
            QCOMPARE(host->messages().boxes(),
                     (QList<Box>{insertRestoreDisk(1), insertRestoreDisk(2), trouble, notice(kRestore, kUnchanged)}));
            QCOMPARE(snapshot(*host, allTables()), changed);
            return;
        }
        QCOMPARE(host->messages().boxes(), (QList<Box>{insertRestoreDisk(1), insertRestoreDisk(2), trouble, insertRestoreDisk(2),
                                                       insertRestoreDisk(3), plain(kRestore, u"恢复完毕,共  3张磁盘"_qs)}));
        QCOMPARE(snapshot(*host, allTables()), backedUp);
    }

    // Other desks go on working while a backup waits for its next disk:
    // every disk holds the house as it was when the backup began, so the
    // restore gives back that moment whole.
    void aBackupOnTheServerIsOfOneMomentWhileOtherDesksWork()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        reservationsOnly(25);
        drive->free = [this] { return 10 * reservationCost; };
        const Snapshot atTheStart = snapshot(*host, allTables());
        host->messages().whileShown = [this](const Box &box) {
            static const QRegularExpression insert(u"^请插入第 *(\\d+)张(备份|恢复)盘$"_qs);
            const QRegularExpressionMatch m = insert.match(box.text);
            if (!m.hasMatch())
                return;
            if (m.captured(1).toInt() > 1 && m.captured(2) == u"备份") {
                // Another desk stores a reservation and changes the first.
                QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO tabkfyd (\"姓名\", \"证件号码\") VALUES ('别的前台', 'x')"_qs,
                                                   u"UPDATE tabkfyd SET \"姓名\" = '改过' WHERE rowid = 1"_qs}),
                         QString());
            }
            insertDisk(m.captured(1).toInt());
        };
        backUp(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kBackup, u"备份完毕,共  3张磁盘"_qs));
        QCOMPARE(host->table(Tables::reservations).count(), 27);
        restore(u"A:\\"_qs);
        QCOMPARE(host->messages().last(), plain(kRestore, u"恢复完毕,共  3张磁盘"_qs));
        QCOMPARE(snapshot(*host, allTables()), atTheStart);
    }
};

QTEST_MAIN(BackupDisksTest)
#include "tst_backupdisks.moc"
