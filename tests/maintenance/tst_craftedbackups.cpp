// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backups changed by hand with their checksums made to fit, and headers
// that say other than what their files hold: every value is held against
// its column and the rules of the tables before anything is replaced, and a
// refused restore leaves the data folder's files as they were, byte for byte.
#include "backupscreens.h"
#include "datafolder.h"
#include "earlierbackups.h"
#include "smallhouse.h"
#include "store/backup/backupformat.h"
#include "store/housesettings.h"
#include "store/sql/store.h"
#include "store/tables/housesettings.h"
#include "store/tables/ownunit.h"

#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
const QString kForeign = u"文件 {file} 不是本系统的备份文件，或者已经损坏。"_qs;
} // namespace

class CraftedBackupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    std::unique_ptr<QTemporaryDir> place;
    Snapshot backedUp; // every table as the backup holds it

    QString bak() const { return place->path() + u"/bak/"_qs; }
    QString file() const { return bak() + u"17101500.sqlite"_qs; }

    // Changes the backup file with `statements` (on its tables, named as
    // f.<table>); with `fitChecksums` the parts' checksums are made to fit
    // the changed rows, as anyone can, the hash being public.
    void craft(const QStringList &statements, bool fitChecksums)
    {
        BackupFormat::FileConnection files(Store::current());
        BackupFormat::Attached attached(files, file());
        for (QString statement : statements)
            files.exec(statement.replace(u"f."_qs, u"vestrolo_file."_qs));
        if (!fitChecksums)
            return;
        fitSums(files);
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        place = std::make_unique<QTemporaryDir>();
        host->loginAs(1, u"管理员"_qs);
        fillSmallHouse(*host);
        // Texts that the checksums of earlier versions took for others.
        host->table(Tables::ownUnit)
            .update(Condition::all(), Row().set(OwnUnit::address, u"ABCDEFGH"_qs).set(OwnUnit::fax, u"A"_qs));
        HouseSettings::setValue(Store::current(), u"留存年限"_qs, u"3"_qs);
        QDir().mkpath(bak());
        runBackupScreen(*host, u"databasebak"_qs, bak());
        QVERIFY(QFileInfo(file()).isFile());
        backedUp = snapshot(*host, allTables());
        // Work done since, which a refused restore keeps.
        host->insert(Tables::reservations, reservation(u"周九"_qs, u"9"_qs));
        host->table(Tables::rooms).update(Condition::all(), Row().set(u"房态"_qs, u"空闲"));
        HouseSettings::setValue(Store::current(), u"留存年限"_qs, u"5"_qs);
        host->messages().clear();
    }
    void cleanup()
    {
        host.reset();
        place.reset();
    }

    void aCraftedBackupIsRefused_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<bool>("fitChecksums");
        QTest::addColumn<QString>("reason");
        auto row = [](const char *name, const QString &statement, const QString &reason) {
            QTest::newRow(name) << QStringList{statement} << true << reason;
        };
        row("text as a price", u"UPDATE f.tabkflx SET 价格 = 'abc' WHERE rowid = 1"_qs,
            u"备份中表 tabkflx 第 1 行的 价格 不是数值：'abc'。"_qs);
        // A file of rows keeps the number; an image's column, being of text,
        // turns it into text.
        row("a number as a room status", u"UPDATE f.tabkfinfo SET 房态 = 5 WHERE rowid = 2"_qs,
            u"备份中表 tabkfinfo 第 2 行的 房态 {number 5}。"_qs);
        row("a status outside the value set", u"UPDATE f.tabkfinfo SET 房态 = '打扫' WHERE rowid = 3"_qs,
            u"备份中表 tabkfinfo 第 3 行的 房态 不是“空闲”“入住”“维修”之一：'打扫'。"_qs);
        row("yesterday as a date", u"UPDATE f.tabdjb SET 住宿日期 = 'yesterday' WHERE rowid = 1"_qs,
            u"备份中表 tabdjb 第 1 行的 住宿日期 不是日期：'yesterday'。"_qs);
        row("a day that does not exist", u"UPDATE f.tabyginfo SET 聘用日期 = '2003-02-30'"_qs,
            u"备份中表 tabyginfo 第 1 行的 聘用日期 不是日期：'2003-02-30'。"_qs);
        row("a blob as a name", u"UPDATE f.tabdjb SET 姓名 = X'00FF' WHERE rowid = 2"_qs,
            u"备份中表 tabdjb 第 2 行的 姓名 不是文字：X'00FF'。"_qs);
        row("text wider than its column", u"UPDATE f.tabkfinfo SET 房间号 = '12345678901' WHERE rowid = 1"_qs,
            u"备份中表 tabkfinfo 第 1 行的 房间号 超过了 10 个字：'12345678901'。"_qs);
        row("an amount out of range", u"UPDATE f.tabtfd SET 金额总计 = 100000000000000"_qs,
            u"备份中表 tabtfd 第 1 行的 金额总计 超出了数值的范围：100000000000000。"_qs);
        row("a logical that is neither", u"UPDATE f.tabdjb SET 是否结帐 = 2 WHERE rowid = 1"_qs,
            u"备份中表 tabdjb 第 1 行的 是否结帐 不是逻辑值：2。"_qs);
        row("a time that does not exist", u"UPDATE f.tabkfyd SET 时间 = '25:00:00' WHERE rowid = 2"_qs,
            u"备份中表 tabkfyd 第 2 行的 时间 不是时间（时:分:秒）：'25:00:00'。"_qs);
        row("a voucher of another form", u"UPDATE f.tabdjb SET 凭证号码 = '2003-07-15XYZ0001' WHERE rowid = 1"_qs,
            u"备份中表 tabdjb 第 1 行的 凭证号码 不是凭证号码（日期加ZSD和四位序号）：'2003-07-15XYZ0001'。"_qs);
        row("two stays under one voucher", u"UPDATE f.tabdjb SET 凭证号码 = '2003-07-15ZSD0001' WHERE rowid = 2"_qs,
            u"备份中表 tabdjb 的 凭证号码“2003-07-15ZSD0001”出现了不止一次。"_qs);
        row("two operators under one number", u"UPDATE f.tabpurview SET 操作员编号 = 'CZY00001' WHERE rowid = 2"_qs,
            u"备份中表 tabpurview 的 操作员编号“CZY00001”出现了不止一次。"_qs);
        row("two system administrators", u"UPDATE f.tabpurview SET 权限级别 = '1' WHERE rowid = 2"_qs,
            u"备份中有 2 个系统管理员（权限级别 1），只能有一个。"_qs);
        row("two rooms of one number", u"UPDATE f.tabkfinfo SET 房间号 = '101 ' WHERE rowid = 3"_qs,
            u"备份中表 tabkfinfo 的 房间号“101”出现了不止一次。"_qs);
        // The header of a part is held against what its file holds.
        QTest::newRow("a header saying no stays")
            << QStringList{u"UPDATE f.vestrolo_parts SET rows = 0 WHERE tablename = 'tabdjb'"_qs} << false << kForeign;
        QTest::newRow("a header saying NULL stays")
            << QStringList{u"UPDATE f.vestrolo_parts SET rows = NULL WHERE tablename = 'tabdjb'"_qs} << false << kForeign;
        QTest::newRow("a table the header does not list")
            << QStringList{u"DELETE FROM f.vestrolo_parts WHERE tablename = 'tabbmdy'"_qs} << false << kForeign;
        QTest::newRow("a changed value without its checksum")
            << QStringList{u"UPDATE f.tabkflx SET 价格 = 1 WHERE rowid = 1"_qs} << false << kForeign;
        // Changes that the checksums of earlier versions did not see: the
        // last bytes of a text and its length cancelled out.
        auto unseen = [](const char *name, const QString &column, const QString &was, const QString &is) {
            QTest::newRow(name) << QStringList{u"UPDATE f.tabbdwdy SET %1 = %2 WHERE %1 = '%3'"_qs.arg(column, is, was)} << false
                                << kForeign;
        };
        unseen("U+0001 for an empty text", OwnUnit::financeHead, u""_qs, u"char(1)"_qs);
        unseen("U+0001 after eight letters", OwnUnit::address, u"ABCDEFGH"_qs, u"'ABCDEFGH' || char(1)"_qs);
        unseen("a letter for another and NUL", OwnUnit::fax, u"A"_qs, u"'B' || char(0)"_qs);
    }
    void aCraftedBackupIsRefused()
    {
        QFETCH(QStringList, change);
        QFETCH(bool, fitChecksums);
        QFETCH(QString, reason);
        craft(change, fitChecksums);
        const Snapshot before = snapshot(*host, allTables());
        const auto files = dataFiles(host->dataFolder());

        runBackupScreen(*host, u"databasebackup"_qs, bak());
        reason.replace(u"{file}"_qs, file());
        reason.replace(u"{number 5}"_qs, host->onServer() ? u"不是文字：5"_qs : u"不是“空闲”“入住”“维修”之一：'5'"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, reason + u'\n' + kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), before);
        if (host->onServer())
            return; // the data folder's files are SQLite's
        QCOMPARE(changedFiles(files, dataFiles(host->dataFolder())), QStringList());
        QCOMPARE(QDir(host->dataFolder()).entryList({u"restore-*"_qs}, QDir::Files), QStringList());

        // A clean start afterwards.
        Store::close();
        host->messages().clear();
        QVERIFY(Startup::openData(host->dataFolder()));
        QCOMPARE(host->messages().boxes(), QList<Box>());
        QCOMPARE(snapshot(*host, allTables()), before);
    }

    // A backup of the versions before digests, written here as they wrote
    // it (their version in the header, each part's 64-bit checksum), restores
    // as before; its checksums still catch a value changed without them.
    void aBackupOfAnEarlierVersion_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::addColumn<bool>("restores");
        QTest::newRow("as written") << QStringList() << true;
        QTest::newRow("a changed value") << QStringList{u"UPDATE f.tabkflx SET 价格 = 1 WHERE rowid = 1"_qs} << false;
    }
    void aBackupOfAnEarlierVersion()
    {
        QFETCH(QStringList, change);
        QFETCH(bool, restores);
        writeAsEarlierVersion(file());
        craft(change, false);
        const Snapshot before = snapshot(*host, allTables());

        runBackupScreen(*host, u"databasebackup"_qs, bak());
        if (restores) {
            QCOMPARE(host->messages().boxes(), QList<Box>{plain(kRestore, u"数据恢复完毕。"_qs)});
            QCOMPARE(snapshot(*host, allTables()), heldByVersion(backedUp, BackupFormat::kRowsVersion));
        } else {
            QCOMPARE(host->messages().boxes(),
                     QList<Box>{notice(kRestore, QString(kForeign).replace(u"{file}"_qs, file()) + u'\n' + kUnchanged)});
            QCOMPARE(snapshot(*host, allTables()), before);
        }
    }

    // The program's own tables go with every backup of this version; a
    // backup written before they existed restores them empty, one of this
    // version without them is no backup of this program.
    void theProgramsOwnTables_data()
    {
        QTest::addColumn<int>("rowsVersion");
        QTest::addColumn<bool>("cutOff");
        QTest::addColumn<QString>("restored"); // the setting after the restore; "" for a refusal
        QTest::newRow("as written") << BackupFormat::kOwnTablesRowsVersion << false << u"3"_qs;
        QTest::newRow("of the version before them") << BackupFormat::kDigestRowsVersion << false << QString();
        QTest::newRow("their part cut off") << BackupFormat::kOwnTablesRowsVersion << true << u"5"_qs;
    }
    void theProgramsOwnTables()
    {
        QFETCH(int, rowsVersion);
        QFETCH(bool, cutOff);
        QFETCH(QString, restored);
        writeAsVersion(file(), rowsVersion);
        if (cutOff)
            craft({u"DELETE FROM f.vestrolo_parts WHERE tablename = '%1'"_qs.arg(Tables::houseSettings),
                   u"DROP TABLE f.%1"_qs.arg(Tables::houseSettings)},
                  false);
        const Snapshot before = snapshot(*host, allTables());
        runBackupScreen(*host, u"databasebackup"_qs, bak());
        QCOMPARE(HouseSettings::value(Store::current(), u"留存年限"_qs), restored);
        if (cutOff) {
            // Told as a file that does not finish the backup it names.
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(kRestore, u"文件 %1 不属于上次的备份。"_qs.arg(file()) + u'\n' + kUnchanged)});
            QCOMPARE(snapshot(*host, allTables()), before);
            return;
        }
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kRestore, u"数据恢复完毕。"_qs)});
        QCOMPARE(snapshot(*host, allTables()), heldByVersion(backedUp, rowsVersion));
    }

    // An image lands in the database page by page: it may hold no view, no
    // trigger, no index of another table, and each index exactly its table's
    // rows in order.
    void aCraftedImageIsRefused_data()
    {
        QTest::addColumn<QStringList>("change");
        const QString pair = u"name IN ('tabdjb_姓名', 'tabdjb_证件号码')"_qs;
        QTest::newRow("two indexes that traded their trees") << QStringList{
            u"PRAGMA writable_schema = ON"_qs,
            u"UPDATE f.sqlite_master SET rootpage = (SELECT sum(rootpage) FROM f.sqlite_master WHERE %1) - rootpage "
            "WHERE %1"_qs.arg(pair),
            u"PRAGMA writable_schema = OFF"_qs};
        QTest::newRow("a trigger") << QStringList{
            u"CREATE TRIGGER f.gone AFTER INSERT ON tabkflx BEGIN DELETE FROM tabkflx; END"_qs};
        QTest::newRow("a view") << QStringList{u"CREATE VIEW f.everyone AS SELECT * FROM tabdjb"_qs};
        QTest::newRow("an index of the header") << QStringList{u"CREATE INDEX f.byname ON vestrolo_backup(name)"_qs};
    }
    void aCraftedImageIsRefused()
    {
        if (host->onServer())
            QSKIP("a server writes its backups as rows");
        QFETCH(QStringList, change);
        craft(change, false);
        const Snapshot before = snapshot(*host, allTables());
        const auto files = dataFiles(host->dataFolder());
        runBackupScreen(*host, u"databasebackup"_qs, bak());
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(kRestore, QString(kForeign).replace(u"{file}"_qs, file()) + u'\n' + kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), before);
        QCOMPARE(changedFiles(files, dataFiles(host->dataFolder())), QStringList());
    }

    // A file whose header asks for a write-ahead log (bytes 18 and 19) makes
    // SQLite open one beside the copy while it reads it: the log and its
    // index go with the refusal.
    void aRefusedFileOfAWriteAheadLogLeavesNoJournal()
    {
        craft({u"UPDATE f.tabkflx SET 价格 = 1 WHERE rowid = 1"_qs}, false);
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(18) && f.write("\x02\x02", 2) == 2);
        f.close();
        const Snapshot before = snapshot(*host, allTables());
        runBackupScreen(*host, u"databasebackup"_qs, bak());
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(kRestore, QString(kForeign).replace(u"{file}"_qs, file()) + u'\n' + kUnchanged)});
        QCOMPARE(snapshot(*host, allTables()), before);
        QCOMPARE(QDir(host->dataFolder()).entryList({u"restore-*"_qs}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Zeros after the pages (4 GB of them, as a sparse file) are no part of
    // the database: only its pages are copied into the data folder, which
    // here lies on a disk of 64 MB.
    void zerosAfterThePagesAreLeftOnTheDisk()
    {
        QFile f(file());
        QVERIFY(f.resize(f.size() + (qint64(4) << 30)));
        Store::close();
        const QString disk = place->path() + u"/small"_qs;
        const SmallDisk small(disk, u"64m"_qs);
        if (!small.mounted()) {
            host->reopen();
            QSKIP("this machine does not let the test mount a small file system");
        }
        DatabaseLocation onSmallDisk = host->location();
        onSmallDisk.dataFolder = disk + u"/database"_qs;
        QVERIFY(QDir().mkpath(onSmallDisk.dataFolder));
        for (const QString &name : {u"roommanage.sqlite"_qs, u"bak.sqlite"_qs})
            if (QFileInfo::exists(host->dataFolder() + u'/' + name))
                QVERIFY(QFile::copy(host->dataFolder() + u'/' + name, onSmallDisk.dataFolder + u'/' + name));
        Store::open(onSmallDisk);
        runBackupScreen(*host, u"databasebackup"_qs, bak());
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kRestore, u"数据恢复完毕。"_qs)});
        QCOMPARE(host->table(Tables::reservations).count(), 2);
        QCOMPARE(QDir(onSmallDisk.dataFolder).entryList({u"restore-*"_qs}, QDir::Files | QDir::Hidden), QStringList());
    }

    // An image of another shape than the database (here an index of its
    // own) gives its rows, checked as ever; its pages and its index stay out.
    void anImageOfAnotherShapeGivesItsRowsOnly()
    {
        if (host->onServer())
            QSKIP("a server writes its backups as rows");
        craft({u"CREATE INDEX f.byroomandname ON tabdjb(房间号, 姓名)"_qs}, false);
        runBackupScreen(*host, u"databasebackup"_qs, bak());
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kRestore, u"数据恢复完毕。"_qs)});
        QCOMPARE(host->table(Tables::reservations).count(), 2);
        QSqlQuery names = Store::current().exec(u"SELECT group_concat(name) FROM main.sqlite_master WHERE name IN (?, ?) "
                                                "OR name = 'byroomandname'"_qs,
                                                {BackupFormat::kHeader, BackupFormat::kParts});
        QVERIFY(names.next());
        QCOMPARE(names.value(0).toString(), QString());
    }

    // The real backup, untouched, restores; the checks refuse nothing the
    // program itself writes, and the backup's own tables stay out of the
    // database.
    void theBackupAsWrittenRestores()
    {
        runBackupScreen(*host, u"databasebackup"_qs, bak());
        QCOMPARE(host->messages().boxes(), QList<Box>{plain(kRestore, u"数据恢复完毕。"_qs)});
        QCOMPARE(host->table(Tables::reservations).count(), 2);
        QCOMPARE(QDir(host->dataFolder()).entryList({u"restore-*"_qs}, QDir::Files), QStringList());
        if (host->onServer())
            return;
        QSqlQuery names = Store::current().exec(u"SELECT count(*) FROM main.sqlite_master WHERE name IN (?, ?)"_qs,
                                                {BackupFormat::kHeader, BackupFormat::kParts});
        QVERIFY(names.next());
        QCOMPARE(names.value(0).toInt(), 0);
    }

    // Another program holding the database: the restore says so in Chinese
    // and that the data are as they were.
    void aRestoreWhileAnotherProgramWrites()
    {
        if (host->onServer())
            QSKIP("another program holding the database file is SQLite's");
        const Snapshot before = snapshot(*host, allTables());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"other"_qs);
            other.setDatabaseName(host->dataFolder() + u"/roommanage.sqlite"_qs);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            QVERIFY(hold.exec(u"BEGIN IMMEDIATE"_qs));
            runBackupScreen(*host, u"databasebackup"_qs, bak());
            hold.exec(u"ROLLBACK"_qs);
        }
        QSqlDatabase::removeDatabase(u"other"_qs);
        QCOMPARE(host->messages().boxes(),
                 QList<Box>{notice(kRestore, u"数据库正被其他程序使用，请关闭其他程序后再试。\n"_qs + kUnchanged)});
        QVERIFY(host->messages().last().details.contains(u"database is locked"_qs));
        QCOMPARE(snapshot(*host, allTables()), before);
    }
};

QTEST_MAIN(CraftedBackupsTest)
#include "tst_craftedbackups.moc"
