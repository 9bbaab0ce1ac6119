// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The database file as the program finds it at start: damaged files found
// before anything is saved and never written again, older layouts brought up
// to date, layouts that cannot be used refused with nothing written, a file
// another program holds, a file gone after a backup; and damage found later,
// while the program runs, before a save, a clearing or a backup. Every case
// is checked for what the clerk is told, for the files of the folder, and for
// a clean start once the clerk has done what the message says.
#include "datafolder.h"
#include "datafolderfixture.h"
#include "smallhouse.h"
#include "store/integrity/databasecheck.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

// Statements run on the folder's database by another program (the sqlite3
// shell, an older version of this one).
void runElsewhere(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"elsewhere"_qs);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(statement + u": "_qs + q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(u"elsewhere"_qs);
}

} // namespace

class DatabaseFileTest : public QObject, DataFolderFixture {
    Q_OBJECT

    QString damageMessage() const
    {
        return u"数据库文件 "_qs + database()
               + u" 已经损坏。为了不让损坏扩大，程序不再写入这个文件：现在只能查看数据，不能保存。"
                 u"损坏的文件已经复制到 "_qs
               + folder() + u"/damaged-20030717-101500。\n请在“系统维护”→“数据恢复”中恢复上次的备份（2003.07.17 10:15 备份到 "_qs
               + backupFolder() + u"）。"_qs;
    }
    QString startRefused(const QString &reason) const
    {
        return u"数据目录 "_qs + folder() + u" 中的数据现在不能打开："_qs + reason + u"\n程序没有改动任何数据，将要结束。"_qs;
    }

    // Runs one statement on the closed database file as the sqlite3 tool
    // would, its schema writable; the first value it gives, if any.
    QString onTheFile(const QString &sql) const
    {
        QString result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"raw"_qs);
            db.setDatabaseName(database());
            db.open();
            QSqlQuery q(db);
            q.exec(u"PRAGMA writable_schema = ON"_qs);
            if (q.exec(sql) && q.next())
                result = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(u"raw"_qs);
        return result;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void aDamagedOrOlderFolder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("outcome"); // damaged, set aside, updated, refused or busy
        QTest::addColumn<QString>("message");
        QTest::newRow("a page overwritten in the middle") << u"flip"_qs << u"damaged"_qs << QString();
        QTest::newRow("a truncated file") << u"truncate"_qs << u"set aside"_qs << QString();
        QTest::newRow("not a database") << u"garbage"_qs << u"set aside"_qs << QString();
        QTest::newRow("a column missing") << u"column"_qs << u"updated"_qs << QString();
        QTest::newRow("a table missing") << u"table"_qs << u"updated"_qs << QString();
        QTest::newRow("an index missing") << u"index"_qs << u"updated"_qs << QString();
        QTest::newRow("a column of another type")
            << u"type"_qs << u"refused"_qs
            << u"表 tabkflx 的列 价格 的类型是 REAL，本程序需要 INTEGER，不能自动更新。程序没有改动任何数据，将要结束。"_qs;
        QTest::newRow("a column it does not know")
            << u"unknown"_qs << u"refused"_qs
            << u"表 tabkfinfo 有本程序不认识的列 楼层，这个数据库可能是较新版本的程序建立的。程序没有改动任何数据，将要结束。"_qs;
        QTest::newRow("a newer format")
            << u"newer"_qs << u"refused"_qs
            << u"数据库 {db} 是较新版本的程序建立的（格式 7），本程序只能使用格式 1 及以前的数据库。程序没有改动任何数据，将要结束。"_qs;
        QTest::newRow("a file held by another program") << u"locked"_qs << u"busy"_qs << QString();
        QTest::newRow("the file gone after a backup") << u"remove"_qs << u"missing"_qs << QString();
    }
    void aDamagedOrOlderFolder()
    {
        QFETCH(QString, change);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        aBackedUpHouse();
        const Snapshot backedUp = snapshot(*host, allTables());
        Store::close();
        const QString original = place->path() + u"/original.sqlite"_qs;
        QVERIFY(QFile::copy(database(), original));

        QFile file(database());
        if (change == u"flip") {
            // One 4 KB page in the middle of the file, overwritten.
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 pages = file.size() / 4096;
            QVERIFY(pages > 100);
            QByteArray noise(4096, Qt::Uninitialized);
            QRandomGenerator random(17);
            for (char &byte : noise)
                byte = char(random.bounded(256));
            file.seek(pages / 2 * 4096);
            file.write(noise);
        } else if (change == u"truncate") {
            QVERIFY(file.resize(file.size() / 2));
        } else if (change == u"garbage") {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
        } else if (change == u"column") {
            runElsewhere(database(), {u"ALTER TABLE tabkfinfo DROP COLUMN 备注"_qs, u"PRAGMA user_version = 0"_qs});
        } else if (change == u"table") {
            runElsewhere(database(), {u"DROP TABLE tabgzmx"_qs});
        } else if (change == u"index") {
            runElsewhere(database(), {u"DROP INDEX \"tabdjb_凭证号码\""_qs});
        } else if (change == u"type") {
            runElsewhere(database(),
                         {u"ALTER TABLE tabkflx DROP COLUMN 价格"_qs, u"ALTER TABLE tabkflx ADD COLUMN 价格 REAL"_qs});
        } else if (change == u"unknown") {
            runElsewhere(database(), {u"ALTER TABLE tabkfinfo ADD COLUMN 楼层 TEXT"_qs});
        } else if (change == u"newer") {
            runElsewhere(database(), {u"PRAGMA user_version = 7"_qs});
        } else if (change == u"remove") {
            QVERIFY(QFile::remove(database()));
        }
        file.close();
        std::optional<QSqlDatabase> other;
        if (change == u"locked") {
            // Another program holds the file for itself.
            other = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"other"_qs);
            other->setDatabaseName(database());
            QVERIFY(other->open());
            QSqlQuery q(*other);
            QVERIFY(q.exec(u"PRAGMA locking_mode = EXCLUSIVE"_qs));
            QVERIFY(q.exec(u"BEGIN EXCLUSIVE"_qs));
            QVERIFY(q.exec(u"UPDATE tabbdwdy SET 电话 = 电话"_qs));
        }
        const auto before = dataFiles(folder());
        host->messages().clear();

        const bool started = Startup::openData(folder());
        message.replace(u"{db}"_qs, database());

        if (outcome == u"damaged") {
            QVERIFY(started);
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(kStart, damageMessage())});
            QVERIFY(Store::current().isDamaged());
            QVERIFY(QFileInfo(folder() + u"/damaged-20030717-101500/roommanage.sqlite"_qs).isFile());
            // Nothing is saved into the damaged file.
            host->messages().clear();
            saveARoomType(u"新房型"_qs);
            QCOMPARE(host->messages().last().title, u"操作失败！"_qs);
            QCOMPARE(host->messages().last().text, damageMessage());
            QCOMPARE(changedFiles(before, dataFiles(folder())), QStringList());
            QVERIFY(StoreLog::fileName().size() > 0 && QFile(folder() + u"/vestrolo.log"_qs).size() > 0);

            // What the message says: restore the last backup.
            host->messages().clear();
            runBackupScreen(*host, u"databasebackup"_qs, backupFolder());
            QCOMPARE(host->messages().boxes(), QList<Box>{plain(u"数据恢复"_qs, u"数据恢复完毕。"_qs)});
            QVERIFY(!Store::current().isDamaged());
            QCOMPARE(snapshot(*host, allTables()), backedUp);
            QVERIFY(QFileInfo(folder() + u"/damaged-20030717-101500/roommanage.sqlite"_qs).isFile());
        } else if (outcome == u"set aside") {
            // Nothing can be read from the file: it is kept untouched under
            // another name, and a new database lets the clerk log in.
            QVERIFY(started);
            const QString kept = folder() + u"/roommanage-damaged-20030717-101500.sqlite"_qs;
            QCOMPARE(host->messages().boxes(),
                     QList<Box>{notice(
                         kStart, u"数据库文件 "_qs + database() + u" 已经损坏，读不出数据。它已经改名为 "_qs + kept
                                     + u" 保存，没有写入任何内容。另有一份副本在 "_qs + folder()
                                     + u"/damaged-20030717-101500。\n程序现在用一个新的空数据库启动：请先在登录窗口按“确定”"
                                       u"建立系统管理员，然后在“系统维护”→“数据恢复”中恢复上次的备份（2003.07.17 10:15 备份到 "_qs
                                     + backupFolder() + u"）。"_qs)});
            QVERIFY(!Store::current().isDamaged());
            QCOMPARE(dataFiles(folder()).value(u"roommanage-damaged-20030717-101500.sqlite"_qs),
                     before.value(u"roommanage.sqlite"_qs));
            QCOMPARE(host->table(Tables::stays).count(), 0);
            host->messages().clear();
            runBackupScreen(*host, u"databasebackup"_qs, backupFolder());
            QCOMPARE(host->messages().boxes(), QList<Box>{plain(u"数据恢复"_qs, u"数据恢复完毕。"_qs)});
            QCOMPARE(snapshot(*host, allTables()), backedUp);
        } else if (outcome == u"missing") {
            // Not a first start: a backup was made here. A new database lets
            // the clerk log in, and the message says to restore.
            QVERIFY(started);
            QCOMPARE(host->messages().boxes(),
                     QList<Box>{notice(
                         kStart, u"数据库文件 "_qs + database()
                                     + u" 不见了（可能被删除或移走了）。程序现在用一个新的空数据库启动：请先在登录窗口按“确定”"
                                       u"建立系统管理员，然后在“系统维护”→“数据恢复”中恢复上次的备份（2003.07.17 10:15 备份到 "_qs
                                     + backupFolder() + u"）。"_qs)});
            QCOMPARE(host->table(Tables::stays).count(), 0);
            host->messages().clear();
            runBackupScreen(*host, u"databasebackup"_qs, backupFolder());
            QCOMPARE(host->messages().boxes(), QList<Box>{plain(u"数据恢复"_qs, u"数据恢复完毕。"_qs)});
            QCOMPARE(snapshot(*host, allTables()), backedUp);
        } else if (outcome == u"updated") {
            QVERIFY(started);
            QCOMPARE(host->messages().boxes(), QList<Box>());
            // Every row kept; a table the older file lacked is there, empty.
            Snapshot kept = backedUp;
            if (change == u"table")
                kept.remove(Tables::ledger);
            QCOMPARE(snapshot(*host, allTables()), kept);
            for (const TableDef &def : Schema::tables())
                QCOMPARE(host->table(def.name).def().columnNames(), def.columnNames());
            QSqlQuery indexes = Store::current().exec(u"SELECT count(*) FROM sqlite_master WHERE name = 'tabdjb_凭证号码'"_qs);
            indexes.next();
            QCOMPARE(indexes.value(0).toInt(), 1);
            // The screens save again: a room with its remarks.
            Screen *rooms = host->open(u"kfmanage"_qs);
            click(button(rooms, u"添加"_qs));
            typeInto(find<QLineEdit>(rooms, u"房间号"_qs), u"301"_qs);
            typeInto(find<QLineEdit>(rooms, u"备注"_qs), u"朝南"_qs);
            host->messages().yes();
            click(button(rooms, u"保存"_qs));
            QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
            QCOMPARE(host->table(Tables::rooms).findByKey(u"房间号"_qs, u"301"_qs)->text(u"备注"_qs), u"朝南"_qs);
            rooms->closeScreen();
            settle();
        } else if (outcome == u"refused") {
            QVERIFY(!started);
            QVERIFY(!Store::isOpen());
            QCOMPARE(host->messages().boxes(), QList<Box>{notice(kStart, message)});
            QCOMPARE(changedFiles(before, dataFiles(folder())), QStringList());
            // Put back as it was, the folder starts.
            QVERIFY(QFile::remove(database()));
            QVERIFY(QFile::copy(original, database()));
        } else {
            QVERIFY(!started);
            QCOMPARE(host->messages().boxes(),
                     QList<Box>{notice(kStart, startRefused(u"数据库正被其他程序使用，请关闭其他程序后再试。"_qs))});
            QVERIFY(host->messages().last().details.contains(u"database is locked"_qs));
            QCOMPARE(changedFiles(before, dataFiles(folder())), QStringList());
            QSqlQuery(*other).exec(u"ROLLBACK"_qs);
            other->close();
            other.reset();
            QSqlDatabase::removeDatabase(u"other"_qs);
        }

        // A clean start afterwards: no message, the data as they should be,
        // and nothing left to bring up to date.
        Store::close();
        host->messages().clear();
        const auto settled = dataFiles(folder());
        QVERIFY(Startup::openData(folder()));
        QCOMPARE(host->messages().boxes(), QList<Box>());
        QVERIFY(!Store::current().isDamaged());
        if (outcome != u"updated")
            QCOMPARE(snapshot(*host, allTables()), backedUp);
        Store::close();
        QVERIFY(Startup::openData(folder()));
        QCOMPARE(changedFiles(settled, dataFiles(folder())), QStringList());
    }

    // Damage that the start-up check does not reach (a large file: every
    // page is read only in the background) is found before the first save,
    // which waits for the check.
    void damageFoundInTheBackgroundComesBeforeTheFirstSave()
    {
        aBackedUpHouse();
        Store::close();
        QFile file(database());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / 4096;
        file.seek(pages / 2 * 4096);
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        const auto before = dataFiles(folder());

        QVERIFY(Startup::openData(folder(), Store::Options{.fullCheckAtStartBelow = 0}));
        QCOMPARE(host->messages().boxes(), QList<Box>());
        // The check may have told the damage already while the screen
        // opened; either way the save is refused and tells it.
        saveARoomType(u"新房型"_qs);
        settle();
        QCOMPARE(host->messages().last(), notice(u"操作失败！"_qs, damageMessage()));
        QVERIFY(!host->messages().texts().contains(u"数据保存完毕"_qs));
        QVERIFY(host->messages().boxes().size() <= 3);
        QCOMPARE(host->table(Tables::roomTypes).texts(u"客房类型"_qs), (QStringList{u"标准间"_qs, u"套房"_qs}));
        QCOMPARE(changedFiles(before, dataFiles(folder())), QStringList());
    }

    // Two indexes that have traded their trees: every page is sound, so the
    // check of every page finds nothing, but each index holds other entries
    // than its table; the comparison of every index with its table finds it.
    void anIndexOutOfStepWithItsTableIsDamage()
    {
        aBackedUpHouse();
        Store::close();
        const QString names = onTheFile(u"SELECT group_concat(rootpage) FROM (SELECT rootpage FROM sqlite_master "
                                        "WHERE name IN ('tabdjb_姓名', 'tabdjb_证件号码') ORDER BY name)"_qs);
        const QStringList roots = names.split(u',');
        QCOMPARE(roots.size(), 2);
        // (ordered by name: 姓名 before 证件号码)
        onTheFile(u"UPDATE sqlite_master SET rootpage = CASE name WHEN 'tabdjb_姓名' THEN %1 ELSE %2 END "
                  "WHERE name IN ('tabdjb_姓名', 'tabdjb_证件号码')"_qs.arg(roots[1], roots[0]));
        QCOMPARE(onTheFile(u"PRAGMA quick_check"_qs), u"ok"_qs);

        QVERIFY(Startup::openData(folder(), Store::Options{.fullCheckAtStartBelow = 0}));
        QVERIFY(!Store::current().checkWhole());
        QVERIFY(Store::current().isDamaged());
    }

    // A table of one index whose index holds another column than it says
    // (its tree built for the employees' numbers, its entry in the schema
    // naming their names): the table's side of the comparison is read from
    // the table, so the index is not compared with itself.
    void anIndexOfAnotherColumnThanItSaysIsDamage()
    {
        aBackedUpHouse();
        Store::close();
        onTheFile(u"INSERT INTO tabyginfo (员工编号, 员工姓名) VALUES ('Y01', '王五'), ('Y02', '李四'), ('Y03', '张三')"_qs);
        onTheFile(u"UPDATE sqlite_master SET sql = replace(sql, '(\"员工编号\")', '(\"员工姓名\")') "
                  "WHERE type = 'index' AND tbl_name = 'tabyginfo'"_qs);
        // The rows are there; found through the index by their names, none is.
        const QString named = u" WHERE 员工姓名 IN ('王五', '李四', '张三')"_qs;
        QCOMPARE(onTheFile(u"SELECT count(*) FROM tabyginfo NOT INDEXED"_qs + named), u"3"_qs);
        QCOMPARE(onTheFile(u"SELECT count(*) FROM tabyginfo"_qs + named), u"0"_qs);
        QCOMPARE(onTheFile(u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tabyginfo' "
                           "AND sql LIKE '%(\"员工姓名\")'"_qs),
                 u"1"_qs);

        QVERIFY(Startup::openData(folder(), Store::Options{.fullCheckAtStartBelow = 0}));
        QVERIFY(!Store::current().checkWhole());
        QVERIFY(Store::current().isDamaged());
    }

    // Found by the background check while the program runs, the damage is
    // told at once.
    void damageFoundWhileRunningIsTold()
    {
        aBackedUpHouse();
        QVERIFY(Store::current().checkWhole());
        Store::close();
        QVERIFY(Startup::openData(folder(), Store::Options{.fullCheckAtStartBelow = 0}));
        Store::current().watch().finish();
        QCOMPARE(host->messages().boxes(), QList<Box>());
        QFile file(database());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 4096 / 2 * 4096);
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        Store::current().watch().checkNow();
        QTRY_COMPARE(host->messages().boxes(), QList<Box>{notice(kStart, damageMessage())});
        QVERIFY(Store::current().isDamaged());
    }

    // The clearing for new books, which writes on a connection of its own,
    // leaves a damaged file alone as every save does.
    void aDamagedFileIsNotClearedForNewBooks()
    {
        aBackedUpHouse();
        Store::close();
        QFile file(database());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 4096 / 2 * 4096);
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        QVERIFY(Startup::openData(folder(), Store::Options{.fullCheckAtStartBelow = 0}));
        Store::current().watch().checkNow();
        QTRY_VERIFY(Store::current().isDamaged());
        host->messages().clear();
        const auto before = dataFiles(folder());
        Screen *screen = host->open(u"syscsh"_qs);
        QVERIFY(screen);
        click(button(screen, u"开始"_qs));
        click(find<QAbstractButton>(screen, u"住宿登记"_qs));
        click(button(screen, u"建账"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, damageMessage())});
        QCOMPARE(changedFiles(before, dataFiles(folder())), QStringList());
        screen->closeScreen();
        settle();
    }

    // A backup checks every page first: a damaged file is not backed up over
    // the last good backup.
    void aBackupOfADamagedFileIsRefused()
    {
        aBackedUpHouse();
        const auto catalogue = host->table(Tables::backupCatalogue).texts(u"diskinfo"_qs);
        Store::close();
        QFile file(database());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 4096 / 2 * 4096);
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        QVERIFY(Startup::openData(folder(), Store::Options{.fullCheckAtStartBelow = 0}));
        runBackupScreen(*host, u"databasebak"_qs, place->path() + u"/second/"_qs);
        QVERIFY(host->messages().texts().contains(damageMessage() + u"\n数据没有备份，上次备份的记录保持不变。"_qs));
        QCOMPARE(host->table(Tables::backupCatalogue).texts(u"diskinfo"_qs), catalogue);
    }
};

QTEST_MAIN(DatabaseFileTest)
#include "tst_databasefile.moc"
