#include "store/sql/store.h"

#include "store/sql/changefeed.h"
#include "store/integrity/databasecheck.h"
#include "store/integrity/folderlock.h"
#include "store/integrity/layout.h"
#include "store/sql/snapshot.h"
#include "store/sql/storeerror.h"
#include "store/integrity/storelog.h"
#include "store/sql/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestrolo {

namespace {
Store *g_current = nullptr;
// The backend of the store being opened or open: the SQL a store writes
// while it opens is already that of its database.
Backend g_backend = Backend::SQLite;

// The channel on which the server announces writes, "table:process".
const QString kChannel = QStringLiteral("vestrolo");
// Held while a desk creates the tables of an empty server database.
constexpr qint64 kCreateLock = 0x76657374726f6c6f; // "vestrolo"
// How often a save is run again after serialization failures.
constexpr int kAttempts = 25;
// Held by a desk's save from before its transaction begins until after it
// ends: the saves of all desks take turns.
constexpr qint64 kSaveTurn = 0x7665737472736176; // "vestrsav"

// SQLSTATEs of a transaction that lost against another one.
bool isSerializationFailure(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == u"40001" || code == u"40P01";
}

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
    for (const char *temporary : {"CREATE TEMP", "INSERT INTO TEMP.", "DROP TABLE IF EXISTS TEMP.", "DELETE FROM TEMP.", "ATTACH", "DETACH"})
        if (head.startsWith(QLatin1String(temporary)))
            return false;
    return true;
}

QString newConnectionName(const QString &what)
{
    return QStringLiteral("roommanage-%1-%2").arg(what, QUuid::createUuid().toString(QUuid::Id128));
}

void drop(QSqlDatabase &db, const QString &name)
{
    if (!name.isEmpty() && db.isValid()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
}

// Every column of a table in CREATE TABLE.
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
    g_backend = location.backend;
    try {
        store->openIn(location, options);
    } catch (...) {
        delete store;
        g_backend = Backend::SQLite;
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
    g_backend = Backend::SQLite;
}

Store::Store() : m_watch(std::make_unique<DamageWatch>(*this)) {}

Store::~Store()
{
    m_readers.reset();
    m_watch.reset();
    m_listenCheck.reset();
    drop(m_listener, m_listener.connectionName());
    drop(m_catalogue.db, m_catalogue.name);
    drop(m_main.db, m_main.name);
}

QString Store::databasePath() const { return dataFolder() + QStringLiteral("/roommanage.sqlite"); }
QString Store::catalogPath() const { return dataFolder() + QStringLiteral("/bak.sqlite"); }

QStringList Store::connectionSettings()
{
    // WAL with synchronous=FULL: a committed save survives a power cut.
    // Deleted rows are overwritten at once.
    return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA secure_delete=ON"), QStringLiteral("PRAGMA foreign_keys=OFF")};
}

void Store::log(const QString &what, const QString &details) const { StoreLog::append(dataFolder(), what, details); }

sqlite3 *Store::handle()
{
    if (m_main.backend != Backend::SQLite || !m_main.db.isValid())
        return nullptr;
    const QVariant driverHandle = m_main.db.driver()->handle();
    return driverHandle.isValid() && qstrcmp(driverHandle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(driverHandle.constData())
        : nullptr;
}

void Store::openIn(const DatabaseLocation &location, const Options &options)
{
    m_location = location;
    m_location.dataFolder = QDir::cleanPath(location.dataFolder);
    const QString folder = m_location.dataFolder;
    if (!QDir().mkpath(folder))
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("无法建立数据目录 %1。").arg(shown(folder)),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable() || ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("数据目录 %1 不能写入。").arg(shown(folder)),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    if (m_location.backend == Backend::SQLite)
        openSqlite(options);
    else
        openServer();
}

void Store::disconnect() { drop(m_main.db, m_main.name); }

void Store::fail(Link &link, const QSqlError &error, const QString &sql)
{
    const QString text = error.text();
    const bool writing = link.depth > 0 || isWrite(sql);
    if (link.backend == Backend::Postgres && isSerializationFailure(error))
        throw SerializationFailure(QStringLiteral("数据库操作失败：%1").arg(text));
    // The kind of trouble, told in Chinese, the driver's text kept.
    sqlite3 *db = &link == &m_main ? handle() : nullptr;
    StoreError failure = link.backend == Backend::Postgres
        ? StoreError::fromServer(error.nativeErrorCode(), text, writing)
        : StoreError::fromDriver(error.nativeErrorCode().toInt(), text, writing, db ? sqlite3_system_errno(db) : 0);
    log(failure.message(), text + QStringLiteral(" — ") + sql.left(200));
    if (failure.kind() == StoreError::Kind::Busy)
        throw TableBusy(failure.kind(), failure.message(), failure.reason(), text);
    if (failure.kind() == StoreError::Kind::Damaged && &link == &m_main && link.backend == Backend::SQLite) {
        markDamaged(text);
        throw StoreError(StoreError::Kind::Damaged, damageMessage(), failure.reason(), text);
    }
    throw failure;
}

void Store::openCatalogue(Link &link)
{
    run(link, QStringLiteral("ATTACH DATABASE ? AS bakdb"), {catalogPath()});
    run(link, QStringLiteral("PRAGMA bakdb.journal_mode=WAL"), {});
    run(link, QStringLiteral("PRAGMA bakdb.synchronous=FULL"), {});
    run(link, QStringLiteral("PRAGMA bakdb.secure_delete=ON"), {});
}

void Store::openServer()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw StoreError(QStringLiteral("没有安装 PostgreSQL 的数据库驱动（libqt6sql6-psql），不能连接数据库服务器。"));
    m_main.backend = Backend::Postgres;
    m_main.name = newConnectionName(QStringLiteral("server"));
    m_main.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_main.name);
    m_main.db.setHostName(m_location.host);
    m_main.db.setPort(m_location.port);
    m_main.db.setDatabaseName(m_location.database);
    m_main.db.setUserName(m_location.user);
    // The password is libpq's own business: ~/.pgpass or the service file.
    m_main.db.setConnectOptions(m_location.options + QStringLiteral(" connect_timeout=10 application_name=Vestrolo"));
    // Amounts arrive as their exact text.
    m_main.db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_main.db.open())
        throw StoreError(QStringLiteral("无法连接数据库服务器：%1").arg(m_main.db.lastError().text()));
    setUpServerSession();
    createMissingServerTables();

    m_catalogue.name = newConnectionName(QStringLiteral("catalogue"));
    m_catalogue.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_catalogue.name);
    m_catalogue.db.setDatabaseName(QStringLiteral(":memory:"));
    m_catalogue.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_catalogue.db.open())
        throw StoreError(QStringLiteral("无法打开备份记录：%1").arg(m_catalogue.db.lastError().text()));
    openCatalogue(m_catalogue);
    createMissingTables();
    listenToOtherDesks();
    m_readers = std::make_shared<ReaderPool>(m_main.db, QString());
}

void Store::setUpServerSession()
{
    // Every transaction is serializable, single statements included; a lock
    // held by another desk for long is reported instead of waited for.
    exec(QStringLiteral("SET default_transaction_isolation = 'serializable'"));
    exec(QStringLiteral("SET lock_timeout = '5s'"));
    exec(QStringLiteral("SET client_min_messages = 'warning'"));
    QSqlQuery q = exec(QStringLiteral("SELECT current_setting('server_encoding'), pg_backend_pid()"));
    q.next();
    if (q.value(0).toString() != u"UTF8")
        throw StoreError(QStringLiteral("服务器上的数据库编码是 %1，应为 UTF8。").arg(q.value(0).toString()));
    m_serverProcess = q.value(1).toLongLong();
}

void Store::createMissingTables()
{
    Link &link = linkFor(Schema::bak());
    Transaction transaction(*this, Schema::bak());
    auto create = [&](const TableDef &def) {
        QSqlQuery probe = run(link,
                              QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?")
                                  .arg(quoted(def.schemaName)),
                              {def.name});
        probe.next();
        const bool created = probe.value(0).toInt() == 0;
        if (created)
            run(link, QStringLiteral("CREATE TABLE %1 (%2)").arg(def.qualifiedName(), columnsSql(Backend::SQLite, def)), {});
        // An index added to the schema later is made in a database that
        // was created before it.
        auto makeIndexes = [&](const std::vector<IndexDef> &indexes) {
            for (const IndexDef &i : indexes) {
                QStringList cols;
                for (const QString &c : i.columns)
                    cols << quoted(c);
                run(link, QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
                              .arg(quoted(def.schemaName), quoted(i.name), quoted(def.name), cols.join(u',')),
                    {});
            }
        };
        makeIndexes(def.indexTags);
        makeIndexes(def.extraIndexes);
        return created;
    };
    if (&link == &m_main) {
        for (const TableDef &def : Schema::tables()) {
            if (create(def) && def.name == Tables::ownUnit)
                table(Tables::ownUnit).insert(Row());
        }
    }
    create(Schema::bak());
    create(Schema::backupInfo());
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
            run(m_main, QStringLiteral("CREATE FUNCTION vestrolo_announce() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$ BEGIN PERFORM pg_notify('%1', TG_TABLE_NAME || ':' || pg_backend_pid()); "
                                       "RETURN NULL; END $$")
                            .arg(kChannel),
                {});
        for (const TableDef &def : Schema::tables()) {
            const bool created = !exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                                        "WHERE schemaname = current_schema() AND tablename = ?"),
                                         {def.name});
            if (created)
                run(m_main, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), columnsSql(Backend::Postgres, def)), {});
            // The server's indexes end with the row's place, as SQLite's do
            // by themselves: a key's ties stay in stored order.
            for (const auto *indexes : {&def.indexTags, &def.extraIndexes}) {
                for (const IndexDef &i : *indexes) {
                    QStringList cols;
                    for (const QString &c : i.columns)
                        cols << quoted(c);
                    cols << QStringLiteral("rowid");
                    run(m_main, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                    .arg(quoted(i.name), quoted(def.name), cols.join(u',')),
                        {});
                }
            }
            if (!exists(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_trigger "
                                       "WHERE tgname = 'vestrolo_announce' AND tgrelid = to_regclass(?)"),
                        {quoted(def.name)}))
                run(m_main, QStringLiteral("CREATE TRIGGER vestrolo_announce AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
                                           "ON %1 FOR EACH STATEMENT EXECUTE FUNCTION vestrolo_announce()")
                                .arg(quoted(def.name)),
                    {});
            if (created && def.name == Tables::ownUnit)
                table(Tables::ownUnit).insert(Row());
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
    if (m_main.backend != Backend::Postgres || m_main.depth > 0)
        return true;
    if (m_main.db.isOpen() && QSqlQuery(m_main.db).exec(QStringLiteral("SELECT 1")))
        return true;
    m_main.db.close();
    if (!m_main.db.open())
        return false;
    try {
        setUpServerSession();
    } catch (const StoreError &) {
        m_main.db.close();
        return false;
    }
    // The idle readers were dropped with it; results that hold one keep it.
    m_readers = std::make_shared<ReaderPool>(m_main.db, QString());
    log(QStringLiteral("与数据库服务器的连接已经重新建立"));
    for (const TableDef &def : Schema::tables())
        ChangeFeed::instance().announce(def.name);
    return true;
}

bool Store::keepListening()
{
    if (m_listener.isOpen() && QSqlQuery(m_listener).exec(QStringLiteral("SELECT 1")))
        return true;
    drop(m_listener, m_listener.connectionName());
    try {
        listenToOtherDesks();
    } catch (const StoreError &) {
        drop(m_listener, m_listener.connectionName());
        return false;
    }
    log(QStringLiteral("与数据库服务器的通知连接已经重新建立"));
    for (const TableDef &def : Schema::tables())
        ChangeFeed::instance().announce(def.name);
    return true;
}

void Store::listenToOtherDesks()
{
    if (!m_listenCheck) {
        m_listenCheck = std::make_unique<QTimer>();
        m_listenCheck->setInterval(kListenCheckMs);
        QObject::connect(m_listenCheck.get(), &QTimer::timeout, m_listenCheck.get(), [this] {
            keepConnected();
            keepListening();
        });
        m_listenCheck->start();
    }
    m_listener = QSqlDatabase::cloneDatabase(m_main.db, newConnectionName(QStringLiteral("listener")));
    if (!m_listener.open())
        throw StoreError(QStringLiteral("无法连接数据库服务器：%1").arg(m_listener.lastError().text()));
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

Table Store::table(const QString &name)
{
    return Table(*this, Schema::table(name));
}

Store::Link &Store::linkFor(const TableDef &table)
{
    return table.schemaName == Schema::bak().schemaName && m_catalogue.db.isValid() ? m_catalogue : m_main;
}

Backend Store::backendFor(const TableDef &table)
{
    return linkFor(table).backend;
}

Backend Store::activeBackend() { return g_backend; }

QSqlQuery Store::run(Link &link, const QString &sql, const QVariantList &values)
{
    // After an error the server has ended the transaction; nothing more of
    // the save may run, least of all outside it.
    if (link.aborted && link.depth > 0)
        throw StoreError(QStringLiteral("数据库操作失败：保存已经中止。"));
    if (&link == &m_main && link.backend == Backend::SQLite && link.depth == 0 && writesTheFiles(sql))
        beforeWrite();
    QSqlQuery query(link.db);
    // On a server a failed statement ends the transaction: it is rolled back
    // at once, while the statement is still there to be freed.
    auto failed = [&]() {
        const QSqlError error = query.lastError();
        if (link.backend == Backend::Postgres && link.depth > 0) {
            QSqlQuery(link.db).exec(QStringLiteral("ROLLBACK"));
            link.aborted = true;
        }
        fail(link, error, sql);
    };
    // The server's results are read whole: a statement run while the rows
    // of another are still coming would throw those away.
    query.setForwardOnly(link.backend == Backend::SQLite);
    if (link.backend == Backend::Postgres && values.isEmpty()) {
        // Statements that the server cannot prepare (BEGIN, SET, CREATE ...)
        // take no values.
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
        }
    }
}

QSqlQuery Store::prepared(const QString &sql)
{
    QSqlQuery query(m_main.db);
    query.setForwardOnly(m_main.backend == Backend::SQLite);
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
    if (backend() == Backend::SQLite || m_main.depth > 0) {
        save();
        return;
    }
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
            const bool wasAlive = m_main.db.isOpen() && QSqlQuery(m_main.db).exec(QStringLiteral("SELECT 1"));
            if (wasAlive || !keepConnected())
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
    for (int attempt = 1;; ++attempt) {
        try {
            save();
            return;
        } catch (const SerializationFailure &) {
            if (attempt >= kAttempts)
                throw StoreError(QStringLiteral("其他前台同时在保存，这次保存没有完成，请再保存一次。"));
            // A short, growing, random pause lets the other desk finish.
            QThread::usleep(quint64(QRandomGenerator::global()->bounded(500, 2000 * std::min(attempt, 10))));
        }
    }
}

bool Store::isStorableDate(const QDate &date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

QVariant Store::emptyValue(const ColumnDef &column) { return Dialect::emptyValue(column); }

QVariant Store::toStored(const ColumnDef &column, const QVariant &value)
{
    return Dialect::toStored(Dialect::current(), column, value);
}


QVariant Store::fromStored(const ColumnDef &column, const QVariant &stored)
{
    return Dialect::fromStored(Dialect::current(), column, stored);
}

int Store::otherDesks()
{
    if (backend() == Backend::SQLite)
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
    if (store.backend() == Backend::SQLite)
        return;
    m_link.backend = Backend::Postgres;
    m_link.name = newConnectionName(QStringLiteral("snapshot"));
    m_link.db = QSqlDatabase::cloneDatabase(store.m_main.db, m_link.name);
    if (!m_link.db.open())
        throw StoreError(QStringLiteral("无法连接数据库服务器：%1").arg(m_link.db.lastError().text()));
    m_store.run(m_link, QStringLiteral("SET application_name = 'Vestrolo snapshot'"), {});
    m_store.run(m_link, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {});
}

TableSnapshot::~TableSnapshot()
{
    if (m_link.db.isValid()) {
        QSqlQuery(m_link.db).exec(QStringLiteral("ROLLBACK"));
        drop(m_link.db, m_link.name);
    }
}

QSqlQuery TableSnapshot::exec(const QString &sql, const QVariantList &values)
{
    return m_link.db.isValid() ? m_store.run(m_link, sql, values) : m_store.exec(sql, values);
}

Transaction::Transaction(Store &store) : m_store(store), m_link(store.m_main) { begin(); }

Transaction::Transaction(Store &store, const TableDef &table) : m_store(store), m_link(store.linkFor(table)) { begin(); }

void Transaction::begin()
{
    m_outermost = m_link.depth == 0;
    if (m_outermost)
        m_link.aborted = false;
    if (m_outermost)
        m_store.run(m_link, m_link.backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                              : QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE"),
                    {});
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
