#include "store/store.h"

#include "store/storeerror.h"
#include "store/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>
#include <cmath>
#include <memory>

namespace vestrolo {

namespace {
Store *g_current = nullptr;

QString sqlType(const ColumnDef &column)
{
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
    case ColumnType::Integer:
    case ColumnType::Logical:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    default:
        return QStringLiteral("TEXT NOT NULL DEFAULT ''");
    }
}

// A null QString binds as SQL NULL; columns hold '' for empty text.
QString nonNull(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

QString Store::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/database");
}

Store &Store::open(const QString &dataFolder)
{
    close();
    auto *store = new Store;
    try {
        store->openIn(dataFolder);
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

Store::~Store()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString Store::databasePath() const { return m_folder + QStringLiteral("/roommanage.sqlite"); }
QString Store::catalogPath() const { return m_folder + QStringLiteral("/bak.sqlite"); }

void Store::openIn(const QString &folder)
{
    m_folder = QDir::cleanPath(folder);
    if (!QDir().mkpath(m_folder))
        throw StoreError(QStringLiteral("无法建立数据目录：%1").arg(QDir::toNativeSeparators(m_folder)));
    const QFileInfo folderInfo(m_folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable())
        throw StoreError(QStringLiteral("数据目录不能写入：%1").arg(QDir::toNativeSeparators(m_folder)));

    const bool existed = QFileInfo::exists(databasePath());
    m_connectionName = QStringLiteral("roommanage-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(databasePath());
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open())
        throw StoreError(QStringLiteral("无法打开数据库：%1").arg(m_db.lastError().text()));
    try {
        // WAL with synchronous=FULL: a committed save survives a power cut.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA secure_delete=ON"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        exec(QStringLiteral("ATTACH DATABASE ? AS bakdb"), {catalogPath()});
        exec(QStringLiteral("PRAGMA bakdb.journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA bakdb.synchronous=FULL"));
        exec(QStringLiteral("PRAGMA bakdb.secure_delete=ON"));
        createMissingTables();
    } catch (const StoreError &) {
        m_db.close();
        if (!existed) {
            QFile::remove(databasePath());
            QFile::remove(databasePath() + QStringLiteral("-wal"));
            QFile::remove(databasePath() + QStringLiteral("-shm"));
        }
        throw;
    }
}

void Store::createMissingTables()
{
    Transaction transaction(*this);
    auto create = [this](const TableDef &def) {
        QSqlQuery probe = exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?")
                                   .arg(quoted(def.schemaName)),
                               {def.name});
        probe.next();
        const bool created = probe.value(0).toInt() == 0;
        if (created) {
            QStringList columns;
            for (const ColumnDef &c : def.columns)
                columns << quoted(c.name) + u' ' + sqlType(c);
            exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(def.qualifiedName(), columns.join(QStringLiteral(", "))));
        }
        // An index added to the schema later is made in a database that
        // was created before it.
        auto makeIndexes = [&](const std::vector<IndexDef> &indexes) {
            for (const IndexDef &i : indexes) {
                QStringList cols;
                for (const QString &c : i.columns)
                    cols << quoted(c);
                exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
                         .arg(quoted(def.schemaName), quoted(i.name), quoted(def.name), cols.join(u',')));
            }
        };
        makeIndexes(def.indexTags);
        makeIndexes(def.extraIndexes);
        return created;
    };
    for (const TableDef &def : Schema::tables()) {
        if (create(def) && def.name == Tables::ownUnit)
            table(Tables::ownUnit).insert(Row());
    }
    create(Schema::bak());
    transaction.commit();
}

Table Store::table(const QString &name)
{
    return Table(*this, Schema::table(name));
}

QSqlQuery Store::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(QStringLiteral("数据库语句错误：%1").arg(query.lastError().text()));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw StoreError(QStringLiteral("数据库操作失败：%1").arg(query.lastError().text()));
    return query;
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
        if (value.metaType() == QMetaType::fromType<Fixed2>())
            return value.value<Fixed2>().hundredths();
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
        return nonNull(date.isValid() ? date.toString(kDateFormat) : QString());
    }
    case ColumnType::DateTime: {
        if (empty)
            return nonNull({});
        const QDateTime dt = value.toDateTime();
        return nonNull(dt.isValid() ? dt.toString(kDateTimeFormat) : QString());
    }
    default:
        return nonNull(empty ? QString() : value.toString());
    }
}

namespace {
// A stored date "yyyy-MM-dd" read digit by digit: the general date parser
// costs about a microsecond a value, and a grid or an export of many rows
// reads millions of dates. Any other shape goes to the general parser.
QDate storedDate(const QString &text)
{
    auto number = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        const int year = number(0, 4);
        const int month = number(5, 2);
        const int day = number(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(text, kDateFormat);
}
} // namespace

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
        return QVariant(text.isEmpty() ? QDate() : storedDate(text));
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
