// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The SQLite data folder as the program opens it: taken for this program
// alone, the leftovers of an interrupted restore removed, the file checked
// for damage, the tables of an older layout brought up to date, and the
// journal set once the file is found sound; and, before every save, the file
// still the one that was opened. The server's half is storeserver.cpp.
#include "store/sql/store.h"

#include "store/clock.h"
#include "store/integrity/databasecheck.h"
#include "store/integrity/folderlock.h"
#include "store/integrity/layout.h"
#include "store/integrity/privatefiles.h"
#include "store/sql/snapshot.h"
#include "store/sql/storeerror.h"
#include "store/sql/walcheckpoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>
#include <sys/stat.h>

namespace vestrolo {

namespace {

// What an interrupted restore leaves in the data folder.
const QStringList kLeftovers{QStringLiteral("restore-*.sqlite*"), QStringLiteral("roommanage-restoring.sqlite*")};

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

quint64 fileId(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

} // namespace

QStringList Store::connectionSettings()
{
    // WAL with synchronous=FULL: a committed save survives a power cut.
    // Deleted rows are overwritten at once.
    return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA secure_delete=ON"), QStringLiteral("PRAGMA foreign_keys=OFF")};
}

sqlite3 *Store::handle() { return sqliteHandle(m_main.db); }

int Store::systemError()
{
    sqlite3 *db = handle();
    return db ? sqlite3_system_errno(db) : 0;
}

void Store::openSqlite(const Options &options)
{
    m_lock = std::make_unique<FolderLock>(dataFolder());
    removeLeftovers();

    const QString path = databasePath();
    bool existed = QFileInfo::exists(path);
    // A file that is gone after a backup was made here is lost data, not a
    // first start: the new database is made all the same, and the clerk is
    // told to restore.
    m_foundMissing = !existed && catalogueListsABackup();
    if (m_foundMissing)
        log(QStringLiteral("数据库文件不见了，已经新建了空的数据库"), path);
    QString problem;
    if (existed) {
        problem = DatabaseCheck::fileProblem(path);
        // An empty file is a first start cut short, unless a backup was made
        // from this folder: then the data are gone from it.
        if (problem.isEmpty() && QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0) {
            if (catalogueListsABackup()) {
                problem = QStringLiteral("文件是空的");
            } else {
                QFile::remove(path);
                existed = false;
            }
        }
    }
    try {
        bool connected = false;
        try {
            connectSqlite();
            connected = true;
        } catch (const StoreError &error) {
            // A file whose catalogue of tables cannot be read lets no
            // statement run on the connection at all.
            if (error.kind() != StoreError::Kind::Damaged || !existed)
                throw;
            if (problem.isEmpty())
                problem = error.details();
        }
        if (connected && existed && problem.isEmpty())
            problem = DatabaseCheck::quickProblem(*this, options.fullCheckAtStartBelow);
        if (!problem.isEmpty()) {
            if (connected)
                markDamaged(problem);
            if (connected && readable())
                return; // kept for reading and for a restore
            // Nothing can be read from it, not even the operators to log in:
            // it is set aside untouched and the program starts on a new file.
            putAside(problem);
            existed = false;
            connectSqlite();
        }
        const Layout::Plan plan = Layout::plan(*this);
        if (!plan.refusal.isEmpty()) {
            log(QStringLiteral("表结构不能更新"), plan.refusal);
            throw StoreError(StoreError::Kind::Layout, plan.refusal, plan.refusal);
        }
        setJournal();
        Layout::apply(*this, plan);
        if (existed && !plan.upToDate())
            log(QStringLiteral("表结构已经更新"), plan.changes.join(QStringLiteral("；")));
    } catch (const StoreError &) {
        disconnect();
        if (!existed) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
        }
        throw;
    }
}

void Store::connectSqlite()
{
    m_fileId = 0;
    m_checkpoints.reset();
    m_main = Link{};
    m_main.name = newConnectionName(QStringLiteral("sqlite"));
    m_main.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_main.name);
    m_main.db.setDatabaseName(databasePath());
    // Made by us first, readable by the owner only, the files of a new
    // house take that mode; SQLite gives it to their journals too.
    PrivateFiles::createFile(databasePath());
    PrivateFiles::createFile(catalogPath());
    m_main.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_main.db.open()) {
        const QSqlError error = m_main.db.lastError();
        log(QStringLiteral("数据库打不开"), error.text());
        throw StoreError::fromDriver(error.nativeErrorCode().toInt(), error.text(), false);
    }
    // Until the file is found sound, closing it must not copy its journal
    // back into it, nor may a read do so on the way.
    if (sqlite3 *db = handle())
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    m_checkpoints = std::make_unique<WalCheckpoints>(handle(), databasePath());
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    exec(QStringLiteral("ATTACH DATABASE ? AS bakdb"), {catalogPath()});
    m_fileId = fileId(databasePath());
    // Query results read through connections of their own.
    m_readers = std::make_shared<ReaderPool>(m_main.db, catalogPath());
}

void Store::setJournal()
{
    for (const QString &setting : connectionSettings())
        exec(setting);
    // A result window holds a snapshot, and with it the WAL written since;
    // once the last one ends and a checkpoint has run, the WAL shrinks back
    // to this size.
    exec(QStringLiteral("PRAGMA journal_size_limit = 8388608"));
    exec(QStringLiteral("PRAGMA bakdb.journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA bakdb.synchronous=FULL"));
    exec(QStringLiteral("PRAGMA bakdb.secure_delete=ON"));
    holdCheckpoints(false);
    m_fileId = fileId(databasePath());
}

void Store::holdCheckpoints(bool hold)
{
    // Held, the file is not written at all: the saves stay in the WAL, also
    // when the connection closes. Let go, the WAL is copied back beside the
    // saves, never inside one (WalCheckpoints).
    if (sqlite3 *db = handle(); db && m_checkpoints) {
        if (hold)
            m_checkpoints->hold();
        else
            m_checkpoints->release();
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, hold ? 1 : 0, nullptr);
    }
}

void Store::removeLeftovers()
{
    // The folder is ours alone now (the lock), so no other program's restore
    // is under way.
    QDir folder(dataFolder());
    for (const QString &name : folder.entryList(kLeftovers, QDir::Files | QDir::Hidden)) {
        if (folder.remove(name))
            log(QStringLiteral("删除上次中断的恢复留下的文件 %1").arg(name));
    }
}

bool Store::catalogueListsABackup() const
{
    if (!QFileInfo::exists(catalogPath()))
        return false;
    const QString name = newConnectionName(QStringLiteral("catalogue-probe"));
    bool listed = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(catalogPath());
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (probe.open()) {
            QSqlQuery q(probe);
            listed = q.exec(QStringLiteral("SELECT count(*) FROM bak")) && q.next() && q.value(0).toLongLong() > 0;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return listed;
}

void Store::checkWritable()
{
    if (m_main.backend != Backend::SQLite)
        return;
    // A writer on a connection of its own copies its WAL into the file:
    // it waits for the whole check of every page.
    m_watch->finishPages();
    beforeWrite();
    if (m_damaged)
        throw StoreError(StoreError::Kind::Damaged, damageMessage(), StoreError::reasonOf(StoreError::Kind::Damaged));
}

void Store::beforeWrite()
{
    // A save waits a moment for the background check of every page; on a
    // large file still being checked it goes into the WAL alone and the
    // file waits for the check's verdict (DamageWatch::letSaveIn).
    m_watch->letSaveIn();
    if (m_damaged)
        return; // refused by the database itself, with the damage told
    if (m_fileId != 0 && fileId(databasePath()) != m_fileId) {
        const QString message = QStringLiteral("数据库文件 %1 不见了或者被换掉了。这次保存没有完成。"
                                               "请退出程序，把数据库文件放回数据目录后重新启动；找不到它时，请恢复上次的备份。")
                                    .arg(shown(databasePath()));
        log(QStringLiteral("数据库文件不见了"), databasePath());
        throw StoreError(StoreError::Kind::Missing, message, StoreError::reasonOf(StoreError::Kind::Missing));
    }
}

} // namespace vestrolo
