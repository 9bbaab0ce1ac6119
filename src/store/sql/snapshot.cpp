// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/snapshot.h"

#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

namespace vestrolo {

namespace {
// A few idle readers cover the result windows a clerk keeps open; more are
// opened when needed and closed when given back.
constexpr size_t kIdleKept = 4;

void run(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StoreError(QStringLiteral("数据库操作失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}
} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

ReaderPool::ReaderPool(const QSqlDatabase &main, const QString &catalogPath)
    : m_mainName(main.connectionName()), m_databasePath(main.databaseName()), m_catalogPath(catalogPath),
      m_server(!sqliteHandle(main))
{
}

ReaderPool::~ReaderPool()
{
    for (const QString &name : m_idle)
        closeConnection(name);
}

QString ReaderPool::take()
{
    if (!m_idle.empty()) {
        QString name = m_idle.back();
        m_idle.pop_back();
        return name;
    }
    return m_server ? openServer() : openSqlite();
}

QString ReaderPool::openSqlite()
{
    const QString name = QStringLiteral("reader-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString reason = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw StoreError(QStringLiteral("无法打开数据库：%1").arg(reason));
        }
        sqlite3 *handle = sqliteHandle(db);
        try {
            if (!handle)
                throw StoreError(QStringLiteral("数据库驱动不是 SQLite。"));
            // A reader never writes, not even by mistake; it reads a page
            // of rows at a time, so a small cache serves it.
            run(handle, "PRAGMA query_only = ON");
            run(handle, "PRAGMA cache_size = -1024");
            // Nor does it copy the WAL back when it closes, were it the
            // last connection: that is the store's business.
            sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // The catalogue beside the tables, as the store's connection has it.
            sqlite3_stmt *attach = nullptr;
            const QByteArray path = m_catalogPath.toUtf8();
            const bool attached =
                sqlite3_prepare_v2(handle, "ATTACH DATABASE ? AS bakdb", -1, &attach, nullptr) == SQLITE_OK
                && sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(attach) == SQLITE_DONE;
            sqlite3_finalize(attach);
            if (!attached)
                throw StoreError(QStringLiteral("数据库操作失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(handle))));
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
    }
    return name;
}

QString ReaderPool::openServer()
{
    const QString name = QStringLiteral("reader-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(m_mainName, name);
        db.setNumericalPrecisionPolicy(QSql::HighPrecision); // amounts arrive as their exact text
        if (!db.open()) {
            const QString reason = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw StoreError::connecting(reason);
        }
        QSqlQuery(db).exec(QStringLiteral("SET application_name = 'Vestrolo result'"));
    }
    return name;
}

void ReaderPool::giveBack(const QString &name)
{
    // A server connection is a place on the server: one is kept idle there.
    if (m_idle.size() < (m_server ? size_t(1) : kIdleKept))
        m_idle.push_back(name);
    else
        closeConnection(name);
}

void ReaderPool::closeConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Snapshot::Snapshot(Store &store)
{
    // A reader the server dropped (a restart) is found out by its first
    // statement: the desk's connections are made again, and a new reader
    // begins once.
    for (bool again = false;; again = true) {
        std::shared_ptr<ReaderPool> pool = store.readers();
        if (!pool)
            throw StoreError(QStringLiteral("数据库没有打开"));
        m_pool = pool;
        try {
            m_name = pool->take();
        } catch (const StoreError &) {
            if (again || !store.regainConnections(QSqlDatabase()))
                throw;
            continue;
        }
        if (begin())
            return;
        const bool regained = !again && store.regainConnections(connection());
        ReaderPool::closeConnection(m_name);
        if (!regained)
            throw StoreError(QStringLiteral("数据库操作失败：不能开始读取。"));
    }
}

bool Snapshot::begin()
{
    QSqlDatabase db = connection();
    // A deferred BEGIN on SQLite: the snapshot is taken by the first read.
    if (sqlite3 *handle = sqliteHandle(db))
        return sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    return QSqlQuery(db).exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
}

Snapshot::~Snapshot()
{
    QSqlDatabase db = connection();
    bool ended = false;
    if (sqlite3 *handle = sqliteHandle(db))
        ended = sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    else
        ended = db.isOpen() && QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    db = QSqlDatabase();
    if (std::shared_ptr<ReaderPool> pool = m_pool.lock(); pool && ended)
        pool->giveBack(m_name);
    else
        ReaderPool::closeConnection(m_name);
}

QSqlDatabase Snapshot::connection() const { return QSqlDatabase::database(m_name, false); }

} // namespace vestrolo
