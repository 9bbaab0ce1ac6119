#include "store/store.h"

#include "store/clock.h"
#include "store/databasecheck.h"
#include "store/folderlock.h"
#include "store/layout.h"
#include "store/storeerror.h"
#include "store/storelog.h"
#include "store/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>
#include <cmath>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestrolo {

namespace {
Store *g_current = nullptr;

// A null QString binds as SQL NULL; columns hold '' for empty text.
QString nonNull(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// What an interrupted restore leaves in the data folder.
const QStringList kLeftovers{QStringLiteral("restore-*.sqlite*"), QStringLiteral("roommanage-restoring.sqlite*")};

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

quint64 fileId(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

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

} // namespace

QString Store::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/database");
}

Store &Store::open(const QString &dataFolder) { return open(dataFolder, Options{}); }

Store &Store::open(const QString &dataFolder, const Options &options)
{
    close();
    auto *store = new Store;
    try {
        store->openIn(dataFolder, options);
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
    m_watch.reset();
    disconnect();
}

QString Store::databasePath() const { return m_folder + QStringLiteral("/roommanage.sqlite"); }
QString Store::catalogPath() const { return m_folder + QStringLiteral("/bak.sqlite"); }

void Store::log(const QString &what, const QString &details) const { StoreLog::append(m_folder, what, details); }

sqlite3 *Store::handle()
{
    const QVariant driverHandle = m_db.driver()->handle();
    return driverHandle.isValid() && qstrcmp(driverHandle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(driverHandle.constData())
        : nullptr;
}

void Store::openIn(const QString &folder, const Options &options)
{
    m_folder = QDir::cleanPath(folder);
    if (!QDir().mkpath(m_folder))
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("无法建立数据目录 %1。").arg(shown(m_folder)),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    const QFileInfo folderInfo(m_folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable() || ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0)
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("数据目录 %1 不能写入。").arg(shown(m_folder)),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    m_lock = std::make_unique<FolderLock>(m_folder);
    removeLeftovers();

    const QString path = databasePath();
    bool existed = QFileInfo::exists(path);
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
            connect();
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
            connect();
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

void Store::connect()
{
    m_fileId = 0;
    m_connectionName = QStringLiteral("roommanage-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(databasePath());
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        log(QStringLiteral("数据库打不开"), error.text());
        throw StoreError::fromDriver(error.nativeErrorCode().toInt(), error.text(), false);
    }
    // Until the file is found sound, closing it must not copy its journal
    // back into it, nor may a read do so on the way.
    sqlite3 *db = handle();
    if (db)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    exec(QStringLiteral("ATTACH DATABASE ? AS bakdb"), {catalogPath()});
    m_fileId = fileId(databasePath());
}

void Store::setJournal()
{
    // WAL with synchronous=FULL: a committed save survives a power cut.
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    exec(QStringLiteral("PRAGMA secure_delete=ON"));
    exec(QStringLiteral("PRAGMA bakdb.journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA bakdb.synchronous=FULL"));
    exec(QStringLiteral("PRAGMA bakdb.secure_delete=ON"));
    exec(QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
    if (sqlite3 *db = handle())
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    m_fileId = fileId(databasePath());
}

void Store::disconnect()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Store::removeLeftovers()
{
    // The folder is ours alone now (the lock), so no other program's restore
    // is under way.
    QDir folder(m_folder);
    for (const QString &name : folder.entryList(kLeftovers, QDir::Files | QDir::Hidden)) {
        if (folder.remove(name))
            log(QStringLiteral("删除上次中断的恢复留下的文件 %1").arg(name));
    }
}

bool Store::catalogueListsABackup() const
{
    if (!QFileInfo::exists(catalogPath()))
        return false;
    const QString name = QStringLiteral("catalogue-probe-") + QUuid::createUuid().toString(QUuid::Id128);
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

Table Store::table(const QString &name)
{
    return Table(*this, Schema::table(name));
}

void Store::beforeWrite()
{
    // The first background check ends before the first save goes in.
    if (m_watch->running())
        m_watch->finish();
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

QSqlQuery Store::exec(const QString &sql, const QVariantList &values)
{
    const bool writing = m_transactionDepth > 0 || isWrite(sql);
    if (m_transactionDepth == 0 && writesTheFiles(sql))
        beforeWrite();
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    bool done = query.prepare(sql);
    if (done) {
        for (const QVariant &v : values)
            query.addBindValue(v);
        done = query.exec();
    }
    if (done)
        return query;
    const QSqlError error = query.lastError();
    sqlite3 *db = handle();
    StoreError failure =
        StoreError::fromDriver(error.nativeErrorCode().toInt(), error.text(), writing, db ? sqlite3_system_errno(db) : 0);
    log(failure.message(), error.text() + QStringLiteral(" — ") + sql.left(200));
    if (failure.kind() == StoreError::Kind::Damaged) {
        markDamaged(error.text());
        failure = StoreError(StoreError::Kind::Damaged, damageMessage(), failure.reason(), error.text());
    }
    throw failure;
}

bool Store::isStorableDate(const QDate &date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

QVariant Store::emptyValue(const ColumnDef &column)
{
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        return QVariant::fromValue(Fixed2());
    case ColumnType::Integer:
        return QVariant(qint64(0));
    case ColumnType::Logical:
        return QVariant(false);
    case ColumnType::Date:
        return QVariant(QDate());
    case ColumnType::DateTime:
        return QVariant(QDateTime());
    default:
        return QVariant(QString());
    }
}

QVariant Store::toStored(const ColumnDef &column, const QVariant &value)
{
    const bool empty = !value.isValid() || value.isNull();
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number: {
        if (empty)
            return qint64(0);
        if (value.metaType() == QMetaType::fromType<Fixed2>()) {
            const Fixed2 amount = value.value<Fixed2>();
            if (!amount.inRange())
                throw StoreError(QStringLiteral("%1 超出了可以保存的范围（最大 ±%2）。")
                                     .arg(column.name, Fixed2::fromHundredths(Fixed2::kMostHundredths).toString()));
            return amount.hundredths();
        }
        if (value.metaType() == QMetaType::fromType<QString>()) {
            if (auto parsed = Fixed2::parse(value.toString()))
                return parsed->hundredths();
            throw StoreError(QStringLiteral("%1 不是数值：%2").arg(column.name, value.toString()));
        }
        if (value.metaType() == QMetaType::fromType<double>())
            return qint64(std::llround(value.toDouble() * 100));
        return value.toLongLong() * 100;
    }
    case ColumnType::Integer:
        return empty ? qint64(0) : value.toLongLong();
    case ColumnType::Logical:
        return empty ? 0 : (value.toBool() ? 1 : 0);
    case ColumnType::Date: {
        if (empty)
            return nonNull({});
        if (value.metaType() == QMetaType::fromType<QString>())
            return nonNull(value.toString());
        const QDate date = value.toDate();
        if (date.isValid() && !isStorableDate(date))
            throw StoreError(QStringLiteral("%1 超出了可以保存的日期范围（0001.01.01 到 9999.12.31）。").arg(column.name));
        return nonNull(date.isValid() ? date.toString(kDateFormat) : QString());
    }
    case ColumnType::DateTime: {
        if (empty)
            return nonNull({});
        const QDateTime dt = value.toDateTime();
        if (dt.isValid() && !isStorableDate(dt.date()))
            throw StoreError(QStringLiteral("%1 超出了可以保存的日期范围（0001.01.01 到 9999.12.31）。").arg(column.name));
        return nonNull(dt.isValid() ? dt.toString(kDateTimeFormat) : QString());
    }
    default:
        return nonNull(empty ? QString() : value.toString());
    }
}

QVariant Store::fromStored(const ColumnDef &column, const QVariant &stored)
{
    if (stored.isNull())
        return emptyValue(column);
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        return QVariant::fromValue(Fixed2::fromHundredths(stored.toLongLong()));
    case ColumnType::Integer:
        return QVariant(stored.toLongLong());
    case ColumnType::Logical:
        return QVariant(stored.toLongLong() != 0);
    case ColumnType::Date: {
        const QString text = stored.toString();
        return QVariant(text.isEmpty() ? QDate() : QDate::fromString(text, kDateFormat));
    }
    case ColumnType::DateTime: {
        const QString text = stored.toString();
        return QVariant(text.isEmpty() ? QDateTime() : QDateTime::fromString(text, kDateTimeFormat));
    }
    default:
        return QVariant(stored.toString());
    }
}

Transaction::Transaction(Store &store) : m_store(store)
{
    m_outermost = store.m_transactionDepth == 0;
    if (m_outermost)
        store.exec(QStringLiteral("BEGIN IMMEDIATE"));
    ++store.m_transactionDepth;
}

Transaction::~Transaction()
{
    --m_store.m_transactionDepth;
    if (m_outermost && !m_done) {
        QSqlQuery rollback(m_store.connection());
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_outermost)
        m_store.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace vestrolo
