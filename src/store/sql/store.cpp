// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/store.h"

#include "store/backup/backupmedia.h"
#include "store/backup/backupparts.h"
#include "store/integrity/databasecheck.h"
#include "store/integrity/folderlock.h"
#include "store/integrity/privatefiles.h"
#include "store/integrity/storelog.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"
#include "store/sql/walcheckpoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <unistd.h>

namespace vestrolo {

namespace {
Store *g_current = nullptr;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Whether a failed statement ended a save rather than a read.
bool isWrite(const QString &sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    return !head.startsWith(QStringLiteral("SELECT")) && !head.startsWith(QStringLiteral("PRAGMA"))
           && !head.startsWith(QStringLiteral("WITH"));
}

// Whether a statement may write the database files (not only temporary
// tables, such as a query's result set or a restore's staged rows).
bool writesTheFiles(const QString &sql)
{
    if (!isWrite(sql))
        return false;
    const QString head = sql.trimmed().left(40).toUpper();
    for (const char *temporary :
         {"CREATE TEMP", "INSERT INTO TEMP.", "DROP TABLE IF EXISTS TEMP.", "DELETE FROM TEMP.", "ATTACH", "DETACH"})
        if (head.startsWith(QLatin1String(temporary)))
            return false;
    return true;
}

} // namespace

QString Store::newConnectionName(const QString &what)
{
    return QStringLiteral("roommanage-%1-%2").arg(what, QUuid::createUuid().toString(QUuid::Id128));
}

void Store::drop(QSqlDatabase &db, const QString &name)
{
    if (!name.isEmpty() && db.isValid()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

QString Store::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/database");
}

Store &Store::open(const QString &dataFolder) { return open(DatabaseLocation::sqlite(dataFolder), Options{}); }

Store &Store::open(const QString &dataFolder, const Options &options)
{
    return open(DatabaseLocation::sqlite(dataFolder), options);
}

Store &Store::open(const DatabaseLocation &location) { return open(location, Options{}); }

Store &Store::open(const DatabaseLocation &location, const Options &options)
{
    close();
    auto *store = new Store;
    try {
        store->openIn(location, options);
    } catch (...) {
        delete store;
        throw;
    }
    g_current = store;
    return *store;
}

Store &Store::current()
{
    if (!g_current)
        throw StoreError(QStringLiteral("数据库没有打开"));
    return *g_current;
}

bool Store::isOpen() { return g_current != nullptr; }

void Store::close()
{
    delete g_current;
    g_current = nullptr;
}

Store::Store() : m_watch(std::make_unique<DamageWatch>(*this)) {}

Store::~Store()
{
    m_readers.reset();
    m_watch.reset();
    m_listenCheck.reset();
    m_checkpoints.reset();
    drop(m_listener, m_listener.connectionName());
    drop(m_catalogue.db, m_catalogue.name);
    drop(m_main.db, m_main.name);
}

QString Store::databasePath() const { return dataFolder() + QStringLiteral("/roommanage.sqlite"); }
QString Store::catalogPath() const { return dataFolder() + QStringLiteral("/bak.sqlite"); }

void Store::log(const QString &what, const QString &details) const { StoreLog::append(dataFolder(), what, details); }

void Store::openIn(const DatabaseLocation &location, const Options &options)
{
    m_location = location;
    m_location.dataFolder = QDir::cleanPath(location.dataFolder);
    const QString folder = m_location.dataFolder;
    if (!PrivateFiles::makeFolder(folder))
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("无法建立数据目录 %1。").arg(shown(folder)),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable() || ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("数据目录 %1 不能写入。").arg(shown(folder)),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    // Made by an earlier version or by hand, the folder and its files may be
    // open to every account of the machine.
    for (const QString &entry : PrivateFiles::tighten(folder))
        log(QStringLiteral("只让本用户读写 %1").arg(entry));
    // The one choice between the two: what follows is the same for both.
    if (m_location.backend == Backend::SQLite)
        openSqlite(options);
    else
        openServer();
    // A backup cut short left its part, holding the house, in the folder the
    // backups go to.
    if (const std::optional<BackupNote> last = lastBackup())
        for (const QString &gone : BackupParts::removeAbandoned(BackupTarget::fromTyped(last->target).folder()))
            log(QStringLiteral("删除中断的备份留下的文件 %1").arg(gone));
}

void Store::disconnect()
{
    m_checkpoints.reset();
    drop(m_main.db, m_main.name);
}

void Store::fail(Link &link, const QSqlError &error, const QString &sql)
{
    const QString text = error.text();
    const bool writing = link.depth > 0 || isWrite(sql);
    if (Dialect::lostToAnotherSave(link.backend, error))
        throw SerializationFailure(QStringLiteral("数据库操作失败：%1").arg(text));
    // The kind of trouble, told in Chinese, the driver's text kept.
    // A server connection that could not be made again is closed: its
    // statements fail with the driver's own words for it.
    const StoreError failure = link.conduct().sharedByDesks && !link.db.isOpen()
                                   ? StoreError::fromServer(QStringLiteral("08003"), text, writing)
                                   : Dialect::failure(link.backend, error, writing, &link == &m_main ? systemError() : 0, sql);
    log(failure.message(), text + QStringLiteral(" — ") + sql.left(200));
    if (failure.kind() == StoreError::Kind::Busy)
        throw TableBusy(failure.kind(), failure.message(), failure.reason(), text);
    if (failure.kind() == StoreError::Kind::Damaged && &link == &m_main && link.conduct().fileInDataFolder) {
        markDamaged(text);
        throw StoreError(StoreError::Kind::Damaged, damageMessage(), failure.reason(), text);
    }
    throw failure;
}

Table Store::table(const QString &name) { return Table(*this, Schema::table(name)); }

Store::Link &Store::linkFor(const TableDef &table)
{
    return table.schemaName == Schema::bak().schemaName && m_catalogue.db.isValid() ? m_catalogue : m_main;
}

Backend Store::backendFor(const TableDef &table) { return linkFor(table).backend; }

QSqlQuery Store::run(Link &link, const QString &sql, const QVariantList &values)
{
    const Dialect::Conduct &conduct = link.conduct();
    // After an error the server has ended the transaction; nothing more of
    // the save may run, least of all outside it.
    if (link.aborted && link.depth > 0)
        throw StoreError(QStringLiteral("数据库操作失败：保存已经中止。"));
    if (&link == &m_main && conduct.fileInDataFolder && link.depth == 0 && writesTheFiles(sql))
        beforeWrite();
    QSqlQuery query(link.db);
    // Where a failed statement ends the transaction, it is rolled back at
    // once, while the statement is still there to be freed.
    auto failed = [&]() {
        const QSqlError error = query.lastError();
        if (conduct.failureEndsTransaction && link.depth > 0) {
            QSqlQuery(link.db).exec(QStringLiteral("ROLLBACK"));
            link.aborted = true;
        }
        fail(link, error, sql);
    };
    query.setForwardOnly(conduct.forwardOnly);
    if (!conduct.preparesEveryStatement && values.isEmpty()) {
        if (!query.exec(sql))
            failed();
        return query;
    }
    if (!query.prepare(sql))
        failed();
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        failed();
    return query;
}

QSqlQuery Store::exec(const QString &sql, const QVariantList &values)
{
    // A single statement outside a transaction is a save of its own.
    for (int attempt = 1;; ++attempt) {
        try {
            return run(m_main, sql, values);
        } catch (const SerializationFailure &) {
            if (m_main.depth > 0 || attempt >= kAttempts)
                throw;
        } catch (const StoreError &) {
            // A read whose connection the server dropped reads again once
            // the desk's connections are back.
            if (attempt > 1 || isWrite(sql) || !regainConnections(m_main.db))
                throw;
        }
    }
}

QSqlQuery Store::prepared(const QString &sql)
{
    QSqlQuery query(m_main.db);
    query.setForwardOnly(m_main.conduct().forwardOnly);
    if (!query.prepare(sql))
        fail(m_main, query.lastError(), sql);
    return query;
}

void Store::rerun(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    // A single statement outside a transaction is a save of its own, as in exec().
    for (int attempt = 1;; ++attempt) {
        if (query.exec())
            return;
        try {
            fail(m_main, query.lastError(), query.lastQuery());
        } catch (const SerializationFailure &) {
            if (m_main.depth > 0 || attempt >= kAttempts)
                throw;
        }
    }
}

QSqlQuery Store::execFor(const TableDef &table, const QString &sql, const QVariantList &values)
{
    Link &link = linkFor(table);
    return &link == &m_main ? exec(sql, values) : run(link, sql, values);
}

void Store::retrying(const std::function<void()> &save)
{
    // Inside another transaction a save simply runs: the outermost one is
    // run again. A desk alone on its database takes no turns.
    if (m_main.depth > 0 || !m_main.conduct().sharedByDesks) {
        save();
        return;
    }
    saveInTurn(save);
}

bool Store::isStorableDate(const QDate &date) { return date.isValid() && date.year() >= 1 && date.year() <= 9999; }

QVariant Store::emptyValue(const ColumnDef &column) { return Dialect::emptyValue(column); }

QVariant Store::toStored(const ColumnDef &column, const QVariant &value)
{
    return Dialect::toStored(Dialect::current(), column, value);
}

QVariant Store::fromStored(const ColumnDef &column, const QVariant &stored)
{
    return Dialect::fromStored(Dialect::current(), column, stored);
}

Transaction::Transaction(Store &store) : m_store(store), m_link(store.m_main) { begin(); }

Transaction::Transaction(Store &store, const TableDef &table) : m_store(store), m_link(store.linkFor(table)) { begin(); }

void Transaction::begin()
{
    m_outermost = m_link.depth == 0;
    if (m_outermost)
        m_link.aborted = false;
    if (m_outermost)
        m_store.run(m_link, m_link.conduct().beginSave, {});
    ++m_link.depth;
}

Transaction::~Transaction()
{
    --m_link.depth;
    if (m_outermost && !m_done && !m_link.aborted) {
        QSqlQuery rollback(m_link.db);
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_outermost)
        m_store.run(m_link, QStringLiteral("COMMIT"), {});
    m_done = true;
}

} // namespace vestrolo
