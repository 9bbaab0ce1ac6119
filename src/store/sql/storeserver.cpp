// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store on a PostgreSQL server that several desks share: the connection
// and its session, the tables of an empty database, this desk's own backup
// catalogue, the connection that hears the other desks' writes, both kept
// alive, the saves of all desks taking turns, and the snapshot of a backup.
#include "store/sql/store.h"

#include "store/integrity/layout.h"
#include "store/integrity/privatefiles.h"
#include "store/sql/changefeed.h"
#include "store/sql/snapshot.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"
#include "store/trail/trail.h"
#include "store/trail/trailserver.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QTimer>

namespace vestrolo {

namespace {

// The channel on which the server announces writes, "table:process".
const QString kChannel = QStringLiteral("vestrolo");
// Held while a desk creates the tables of an empty server database.
constexpr qint64 kCreateLock = 0x76657374726f6c6f; // "vestrolo"
// Held by a desk's save from before its transaction begins until after it
// ends: the saves of all desks take turns.
constexpr qint64 kSaveTurn = 0x7665737472736176; // "vestrsav"

// Every column of a table in the server's CREATE TABLE.
QString columnsSql(Backend backend, const TableDef &def)
{
    QStringList columns;
    for (const ColumnDef &c : def.columns)
        columns << quoted(c.name) + u' ' + Dialect::columnType(backend, c);
    if (const QString rowId = Dialect::rowIdColumn(backend); !rowId.isEmpty())
        columns << rowId;
    return columns.join(QStringLiteral(", "));
}

} // namespace

void Store::openServer()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw StoreError(QStringLiteral("没有安装 PostgreSQL 的数据库驱动（libqt6sql6-psql），不能连接数据库服务器。"));
    m_main.backend = m_location.backend;
    m_main.name = newConnectionName(QStringLiteral("server"));
    m_main.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_main.name);
    m_main.db.setHostName(m_location.host);
    m_main.db.setPort(m_location.port);
    m_main.db.setDatabaseName(m_location.database);
    m_main.db.setUserName(m_location.user);
    // The password is libpq's own business: ~/.pgpass or the service file.
    // Of a primary and its standby, a machine that no longer answers is
    // given up soon enough to work on the other within seconds; a
    // connection string's own connect_timeout comes later and wins.
    const bool twoHosts = m_location.host.contains(u',') || m_location.options.contains(QStringLiteral("target_session_attrs"));
    m_main.db.setConnectOptions(QStringLiteral("connect_timeout=%1 ").arg(twoHosts ? 4 : 10) + m_location.connectOptions()
                                + QStringLiteral(" application_name=Vestrolo"));
    // Amounts arrive as their exact text.
    m_main.db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_main.db.open())
        throw StoreError::connecting(m_main.db.lastError().text());
    setUpServerSession();
    createMissingServerTables();
    openCatalogue();
    listenToOtherDesks();
    m_readers = std::make_shared<ReaderPool>(m_main.db, QString());
}

void Store::setUpServerSession()
{
    // A save's transaction is serializable (Transaction says so); a statement
    // on its own reads what is committed. The lists and grids read all day
    // thus stay out of the server's tracking of serializable transactions,
    // which keeps each reader's locks while any transaction overlaps it and,
    // on a busy server, runs out of room for them and cancels saves that
    // conflict with nobody. A lock held by another desk for long is reported
    // instead of waited for.
    // On the connection itself: this runs while it is being made again.
    run(m_main, QStringLiteral("SET default_transaction_isolation = 'read committed'"), {});
    run(m_main, QStringLiteral("SET lock_timeout = '5s'"), {});
    run(m_main, QStringLiteral("SET client_min_messages = 'warning'"), {});
    run(m_main, Trail::kProgramSession, {});
    QSqlQuery q = run(m_main, QStringLiteral("SELECT current_setting('server_encoding'), pg_backend_pid(), current_user"), {});
    q.next();
    if (q.value(0).toString() != u"UTF8")
        throw StoreError(QStringLiteral("服务器上的数据库编码是 %1，应为 UTF8。").arg(q.value(0).toString()));
    m_serverProcess = q.value(1).toLongLong();
    StoreError::setServerRole(q.value(2).toString());
}

void Store::openCatalogue()
{
    m_catalogue.name = newConnectionName(QStringLiteral("catalogue"));
    m_catalogue.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_catalogue.name);
    m_catalogue.db.setDatabaseName(QStringLiteral(":memory:"));
    m_catalogue.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_catalogue.db.open())
        throw StoreError(QStringLiteral("无法打开备份记录：%1").arg(m_catalogue.db.lastError().text()));
    PrivateFiles::createFile(catalogPath()); // readable by the owner only, its journal too
    run(m_catalogue, QStringLiteral("ATTACH DATABASE ? AS bakdb"), {catalogPath()});
    run(m_catalogue, QStringLiteral("PRAGMA bakdb.journal_mode=WAL"), {});
    run(m_catalogue, QStringLiteral("PRAGMA bakdb.synchronous=FULL"), {});
    run(m_catalogue, QStringLiteral("PRAGMA bakdb.secure_delete=ON"), {});
    Transaction transaction(*this, Schema::bak());
    for (const TableDef *def : {&Schema::bak(), &Schema::backupInfo()}) {
        QSqlQuery probe = run(
            m_catalogue,
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?").arg(quoted(def->schemaName)),
            {def->name});
        probe.next();
        if (probe.value(0).toInt() == 0)
            run(m_catalogue, Layout::createTableSql(*def, def->schemaName), {});
        // An index added to the catalogue later is made in a file that was
        // created before it.
        for (const std::vector<IndexDef> *indexes : {&def->indexTags, &def->extraIndexes})
            for (const IndexDef &index : *indexes)
                run(m_catalogue, Layout::createIndexSql(*def, index, def->schemaName), {});
    }
    transaction.commit();
}

void Store::createMissingServerTables()
{
    // Two desks starting on an empty database at once: the second waits for
    // the lock and then finds the tables (each statement of a READ COMMITTED
    // transaction sees what was committed before it).
    run(m_main, QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"), {});
    try {
        run(m_main, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kCreateLock});
        auto exists = [&](const QString &sql, const QVariantList &values) {
            QSqlQuery q = run(m_main, sql, values);
            return q.next() && q.value(0).toLongLong() > 0;
        };
        if (!exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_proc WHERE proname = 'vestrolo_announce'"), {}))
            run(m_main,
                QStringLiteral("CREATE FUNCTION vestrolo_announce() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN PERFORM pg_notify('%1', TG_TABLE_NAME || ':' || pg_backend_pid()); "
                               "RETURN NULL; END $$")
                    .arg(kChannel),
                {});
        if (!exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_proc WHERE proname = ?"), {Trail::kServerFunction}))
            run(m_main, Trail::serverFunctionSql(), {});
        if (!exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_proc WHERE proname = ?"), {Trail::kAppendFunction}))
            run(m_main, Trail::appendFunctionSql(), {});
        for (const TableDef &def : Schema::tables()) {
            const bool created = !exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                                        "WHERE schemaname = current_schema() AND tablename = ?"),
                                         {def.name});
            if (created)
                run(m_main, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), columnsSql(m_main.backend, def)), {});
            // The server's indexes end with the row's place, as SQLite's do
            // by themselves: a key's ties stay in stored order. Only those
            // missing are made: a desk that does not own the tables may not
            // even ask to make one that exists.
            for (const auto *indexes : {&def.indexTags, &def.extraIndexes}) {
                for (const IndexDef &i : *indexes) {
                    if (exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_indexes "
                                              "WHERE schemaname = current_schema() AND indexname = ?"),
                               {i.name}))
                        continue;
                    QStringList cols;
                    for (const QString &c : i.columns)
                        cols << quoted(c);
                    cols << QStringLiteral("rowid");
                    run(m_main,
                        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(quoted(i.name), quoted(def.name), cols.join(u',')),
                        {});
                }
            }
            if (!exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_trigger "
                                       "WHERE tgname = 'vestrolo_announce' AND tgrelid = to_regclass(?)"),
                        {quoted(def.name)}))
                run(m_main,
                    QStringLiteral("CREATE TRIGGER vestrolo_announce AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
                                   "ON %1 FOR EACH STATEMENT EXECUTE FUNCTION vestrolo_announce()")
                        .arg(quoted(def.name)),
                    {});
            // A table added to the layout later is recorded from its first start.
            if (Trail::recordedOnServer(def.name)
                && !exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgname = ? AND tgrelid = to_regclass(?)"),
                           {Trail::kServerTrigger, quoted(def.name)}))
                run(m_main, Trail::serverTriggerSql(def.name), {});
            // The tables' first row is the layout's, not a write to record
            // (the trail may not be there yet).
            if (created && def.name == Tables::ownUnit) {
                Trail::Unrecorded layout;
                table(Tables::ownUnit).insert(Row());
            }
        }
        run(m_main, QStringLiteral("COMMIT"), {});
    } catch (...) {
        QSqlQuery rollback(m_main.db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

bool Store::keepConnected()
{
    if (!m_main.conduct().sharedByDesks)
        return true;
    // Inside a save the connection is left as it is: the save fails.
    if (m_main.depth == 0 && !isAlive(m_main.db)) {
        m_main.db.close();
        if (!m_main.db.open())
            return false;
        try {
            setUpServerSession();
        } catch (const StoreError &) {
            m_main.db.close();
            return false;
        }
        // The idle readers went with the server; results that hold one keep it.
        m_readers = std::make_shared<ReaderPool>(m_main.db, QString());
        log(QStringLiteral("与数据库服务器的连接已经重新建立"));
        m_newsMissed = true;
    }
    if (!isAlive(m_listener)) {
        drop(m_listener, m_listener.connectionName());
        try {
            listenToOtherDesks();
        } catch (const StoreError &) {
            drop(m_listener, m_listener.connectionName());
            return false;
        }
        log(QStringLiteral("与数据库服务器的通知连接已经重新建立"));
        m_newsMissed = true;
    }
    // Once every connection is back, the windows read again what other desks
    // may have written meanwhile: once, however many were made again.
    if (m_newsMissed) {
        m_newsMissed = false;
        for (const TableDef &def : Schema::tables())
            ChangeFeed::instance().announce(def.name);
    }
    return true;
}

bool Store::isAlive(const QSqlDatabase &db)
{
    return db.isValid() && db.isOpen() && QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
}

bool Store::regainConnections(const QSqlDatabase &failed)
{
    if (!m_main.conduct().sharedByDesks || m_main.depth > 0 || isAlive(failed))
        return false;
    // A server that did not come back a moment ago is asked once, not waited
    // for again at every read of a window.
    const bool justGaveUp = m_gaveUp.isValid() && m_gaveUp.elapsed() < kListenCheckMs;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (keepConnected()) {
            // A reader of the pool may be gone while the main connection is
            // not (it was made again before): the pool starts afresh.
            m_readers = std::make_shared<ReaderPool>(m_main.db, QString());
            m_gaveUp.invalidate();
            return true;
        }
        if (justGaveUp || waited.elapsed() >= kRetryingMs) {
            m_gaveUp.start();
            return false;
        }
        QThread::msleep(kReconnectPauseMs);
    }
}

void Store::listenToOtherDesks()
{
    if (!m_listenCheck) {
        m_listenCheck = std::make_unique<QTimer>();
        m_listenCheck->setInterval(kListenCheckMs);
        QObject::connect(m_listenCheck.get(), &QTimer::timeout, m_listenCheck.get(), [this] { keepConnected(); });
        m_listenCheck->start();
    }
    m_listener = QSqlDatabase::cloneDatabase(m_main.db, newConnectionName(QStringLiteral("listener")));
    if (!m_listener.open())
        throw StoreError::connecting(m_listener.lastError().text());
    QSqlQuery(m_listener).exec(QStringLiteral("SET application_name = 'Vestrolo listener'"));
    QSqlDriver *driver = m_listener.driver();
    // Our own server process changes when the main connection is made again.
    QObject::connect(driver, &QSqlDriver::notification, driver,
                     [this](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                         if (name != kChannel)
                             return;
                         const QString text = payload.toString();
                         const qsizetype colon = text.lastIndexOf(u':');
                         if (colon <= 0 || text.mid(colon + 1).toLongLong() == m_serverProcess)
                             return;
                         ChangeFeed::instance().announce(text.left(colon));
                     });
    if (!driver->subscribeToNotification(kChannel))
        throw StoreError(QStringLiteral("无法接收其他前台的数据变化：%1").arg(driver->lastError().text()));
}

void Store::saveInTurn(const std::function<void()> &save)
{
    // The turn is taken outside any transaction, so that the save's own
    // transaction begins after the one before it has committed.
    auto takeTurn = [this] { run(m_main, QStringLiteral("SELECT pg_advisory_lock(?)"), {kSaveTurn}); };
    try {
        try {
            takeTurn();
        } catch (const TableBusy &) {
            throw;
        } catch (const StoreError &) {
            // Nothing is written yet: a connection the server dropped (a
            // restart) is made again and the save goes on.
            if (!regainConnections(m_main.db))
                throw;
            takeTurn();
        }
    } catch (const TableBusy &) {
        throw StoreError(QStringLiteral("其他前台正在保存，请稍后再保存一次。"));
    }
    struct Turn {
        Store &store;
        ~Turn()
        {
            try {
                store.run(store.m_main, QStringLiteral("SELECT pg_advisory_unlock(?)"), {kSaveTurn});
            } catch (const StoreError &) {
                // The turn ends with the connection at the latest.
            }
        }
    } turn{*this};
    QElapsedTimer retried;
    retried.start();
    for (int attempt = 1;; ++attempt) {
        try {
            save();
            return;
        } catch (const SerializationFailure &) {
            if (retried.elapsed() >= kRetryingMs)
                throw StoreError(QStringLiteral("其他前台同时在保存，这次保存没有完成，请再保存一次。"));
            // A short, random pause lets the other desk finish; it grows to a
            // quarter of a second while the server keeps cancelling, so that
            // a busy server is asked a few times a second, not hundreds.
            const int mostMs = std::min(2 << std::min(attempt, 8), 250);
            QThread::usleep(quint64(QRandomGenerator::global()->bounded(500, 1000 * mostMs)));
        }
    }
}

int Store::otherDesks()
{
    if (!m_main.conduct().sharedByDesks)
        return 0;
    // Each program has one main connection named after it; its others are
    // named by what they do.
    QSqlQuery q = exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND application_name = 'Vestrolo' AND pid <> pg_backend_pid()"));
    q.next();
    return q.value(0).toInt();
}

TableSnapshot::TableSnapshot(Store &store) : m_store(store)
{
    // Only other desks write while this desk's backup runs: on a database
    // of this desk alone the store's own connection reads.
    if (!store.m_main.conduct().sharedByDesks)
        return;
    m_link.backend = store.m_main.backend;
    m_link.name = Store::newConnectionName(QStringLiteral("snapshot"));
    m_link.db = QSqlDatabase::cloneDatabase(store.m_main.db, m_link.name);
    if (!m_link.db.open())
        throw StoreError::connecting(m_link.db.lastError().text());
    m_store.run(m_link, QStringLiteral("SET application_name = 'Vestrolo snapshot'"), {});
    m_store.run(m_link, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {});
}

TableSnapshot::~TableSnapshot()
{
    if (m_link.db.isValid()) {
        QSqlQuery(m_link.db).exec(QStringLiteral("ROLLBACK"));
        Store::drop(m_link.db, m_link.name);
    }
}

QSqlQuery TableSnapshot::exec(const QString &sql, const QVariantList &values)
{
    return m_link.db.isValid() ? m_store.run(m_link, sql, values) : m_store.exec(sql, values);
}

} // namespace vestrolo
