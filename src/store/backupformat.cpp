/*
 * Attaches backup files to an SQLite connection and decides whether one is accepted, using row
 * checksums that come out alike in SQL and in C++. A FileConnection supplies the connection, the
 * store's own or a private one in memory, and registers the checksum function on it. Attached then
 * puts a backup file on that connection under one fixed alias, and readHeader() checks the
 * attached file from its structure down to its rows. Calls follow that order, and the attachment
 * has to go before its connection does. The row sizes for planning and the helpers for names and
 * messages stand beside this.
 */
#include "store/backupformat.h"

#include "store/store.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <QSqlQuery>
#include <QtEndian>

#include <sqlite3.h>

namespace vestrolo {

namespace {

// A stable 64-bit hash of bytes (the same on every machine and version, so
// that a backup checks out wherever it is restored): 8 bytes at a time,
// multiplied and folded, then mixed.
quint64 mix(quint64 h)
{
    // Each step can be undone (a shift folded in by exclusive or, a multiplication by an odd
    // number), so two different inputs never give the same result. Zero stays zero, which is why
    // rowHash() starts from another value.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Bytes are read in little-endian order. Of 11 bytes, the first 8 go through the loop and the last
// 3 into the tail, shifted by 0, 8 and 16 bits.
quint64 hashBytes(quint64 h, const char *bytes, qsizetype length)
{
    constexpr quint64 kMultiplier = 0x9e3779b97f4a7c15ULL;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8)
        h = (h ^ qFromLittleEndian<quint64>(bytes + i)) * kMultiplier;
    quint64 tail = 0;
    // The cast to quint8 keeps a byte above 127 from being sign-extended over the higher bits of
    // the tail.
    for (qsizetype k = 0; i + k < length; ++k)
        tail |= quint64(quint8(bytes[i + k])) << (8 * k);
    // The length goes in because the tail alone cannot tell missing bytes from zero bytes: "a" and
    // "a" followed by a zero byte have the same tail.
    return mix((h ^ tail ^ quint64(length)) * kMultiplier);
}

// One value of a row as the hash sees it: SQLite's kind of value and its
// content.
struct HashedValue {
    // The type says which of the other fields counts. The bytes are borrowed, so whoever fills
    // this in keeps them alive until rowHash() has hashed the value.
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double number = 0;
    const char *bytes = nullptr;
    qsizetype length = 0;
};

// The hash of one row's values with its place. The checksum of a table part
// is the sum (modulo 2^64) of its rows' hashes, so that a value changed on
// the disk shows even where the file itself is sound.
template <typename ValueAt>
quint64 rowHash(int count, ValueAt valueAt)
{
    quint64 h = 0x243f6a8885a308d3ULL;
    for (int i = 0; i < count; ++i) {
        const HashedValue v = valueAt(i);
        // Kind and position go in before the content, so the integer 1 differs from the text "1",
        // and two values that change columns change the hash. The position is shifted clear of the
        // type codes: a text (3) in column 2 gives 3 ^ 512 = 515. A NULL adds nothing further.
        h = mix(h ^ quint64(v.type) ^ (quint64(i) << 8));
        if (v.type == SQLITE_INTEGER)
            h = mix(h ^ quint64(v.integer));
        else if (v.type == SQLITE_FLOAT)
            h = hashBytes(h, reinterpret_cast<const char *>(&v.number), sizeof v.number);
        else if (v.type != SQLITE_NULL)
            h = hashBytes(h, v.bytes, v.length);
    }
    return h;
}

void checksumStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    // SQLite hands out zeroed memory at the first row and the same memory for the later ones, so
    // the sum starts at 0 without being set.
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    *sum += rowHash(count, [values](int i) {
        HashedValue v;
        v.type = sqlite3_value_type(values[i]);
        if (v.type == SQLITE_INTEGER) {
            v.integer = sqlite3_value_int64(values[i]);
        } else if (v.type == SQLITE_FLOAT) {
            v.number = sqlite3_value_double(values[i]);
        } else if (v.type != SQLITE_NULL) {
            // The text is fetched before its length: sqlite3_value_text() may convert the value to
            // UTF-8, and sqlite3_value_bytes() then counts the converted bytes.
            v.bytes = static_cast<const char *>(v.type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(values[i]))
                                                                      : sqlite3_value_blob(values[i]));
            v.length = sqlite3_value_bytes(values[i]);
        }
        return v;
    });
}

void checksumFinal(sqlite3_context *context)
{
    // Size 0 asks for the memory without allocating it, so the pointer is null when no row was
    // seen and the checksum of no rows is 0. SQLite has only signed integers, so a sum of 2^64 - 1
    // is returned as -1, with the same bits.
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum ? qint64(*sum) : 0);
}

} // namespace

// --- sizes and texts ----------------------------------------------------------

QString BackupFiles::extension() { return QStringLiteral(".sqlite"); }

// A table with a text of width 10, a date, an integer and a logical counts 30 + 10 + 8 + 1 = 49. A
// column type without a case here would add nothing.
qint64 BackupFiles::rowSize(const TableDef &table)
{
    qint64 size = 0;
    for (const ColumnDef &c : table.columns) {
        switch (c.type) {
        case ColumnType::Text:
        case ColumnType::Clock:
            size += 3 * c.width;
            break;
        case ColumnType::LongText:
            break;
        case ColumnType::Amount:
        case ColumnType::Days:
        case ColumnType::Number:
        case ColumnType::Integer:
            size += 8;
            break;
        case ColumnType::Date:
            size += 10;
            break;
        case ColumnType::DateTime:
            size += 19;
            break;
        case ColumnType::Logical:
            size += 1;
            break;
        }
    }
    return size;
}

// Disk 7 becomes two spaces and "7"; a number of more than three digits is not cut.
QString BackupFiles::diskNumber(int disk) { return QString::number(disk).rightJustified(3, u' '); }

qint64 DiskPlan::rows() const
{
    qint64 total = 0;
    for (const TablePart &p : parts)
        total += p.rows;
    return total;
}

// --- the file format ----------------------------------------------------------

namespace BackupFormat {

// Without the alias SQLite would look for the name among the temporary tables and the main
// database first, and could read a table of the same name there.
QString inFile(const QString &name) { return quoted(kFileAlias) + u'.' + quoted(name); }

// The order of the columns is part of every checksum, so a changed order no longer matches the
// sums in files already written.
QString columnList(const TableDef &table)
{
    QStringList names;
    for (const ColumnDef &c : table.columns)
        names << quoted(c.name);
    return names.join(u',');
}

// Unquoted, unlike columnList(): readHeader() compares this text with the one recorded for a part,
// so a column renamed, added or moved makes the file one of another layout.
QString columnRecord(const TableDef &table) { return table.columnNames().join(u','); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

namespace {
void addChecksumFunction(QSqlDatabase &connection)
{
    // The driver's handle is used only when it really is an sqlite3 pointer; with another driver
    // the cast would read something else. It still belongs to the driver and is not closed here.
    const QVariant handle = connection.driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                                                   : nullptr;
    // The function exists only on the connection it was registered on, so both ways through the
    // FileConnection constructor call this. The -1 admits any number of arguments, as tables
    // differ in their columns.
    if (!db || sqlite3_create_function(db, "vestrolo_checksum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                       checksumStep, checksumFinal) != SQLITE_OK)
        throw StoreError(QStringLiteral("数据库不能计算校验和。"));
}
} // namespace

FileConnection::FileConnection(Store &store)
{
    if (store.backend() == Backend::SQLite) {
        // On this path m_name stays empty, which tells the destructor that the connection belongs
        // to the store and must stay open.
        m_store = &store;
        addChecksumFunction(store.connection());
        return;
    }
    // Qt keeps connections by name, and adding one under a name in use would replace the other, so
    // each object takes a fresh name.
    m_name = QStringLiteral("backup-files-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_db.open())
        throw StoreError(QStringLiteral("无法打开备份文件：%1").arg(m_db.lastError().text()));
    addChecksumFunction(m_db);
}

FileConnection::~FileConnection()
{
    if (!m_name.isEmpty()) {
        m_db.close();
        // The member has to let go of the connection before removeDatabase(), which otherwise
        // finds it still in use. Queries made on it must be gone by then too.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

QSqlQuery FileConnection::exec(const QString &sql, const QVariantList &values)
{
    if (m_store)
        return m_store->exec(sql, values);
    QSqlQuery query = prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    run(query);
    return query;
}

QSqlQuery FileConnection::prepare(const QString &sql)
{
    QSqlQuery query(m_store ? m_store->connection() : m_db);
    // Forward only spares Qt from caching the rows it has passed, which matters for large tables;
    // callers can step with next() but not go back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw StoreError(QStringLiteral("数据库语句错误：%1").arg(query.lastError().text()));
    return query;
}

void FileConnection::run(QSqlQuery &query)
{
    if (!query.exec())
        throw StoreError(QStringLiteral("数据库操作失败：%1").arg(query.lastError().text()));
}

// The place is the first argument, so a row that moved changes the sum. Adding up makes the order
// of rows irrelevant, and no ORDER BY is needed. `where` is appended directly behind the table
// name, so it is empty or starts with a space and its keyword.
qint64 checksum(FileConnection &connection, const QString &from, const QString &place, const QString &columns,
                const QString &where, const QVariantList &values)
{
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT vestrolo_checksum(%1, %2) FROM %3%4").arg(place, columns, from, where), values);
    q.next();
    return q.value(0).toLongLong();
}

// Gives the same sum as the SQL function when the values come in the same order, place first, and
// in the types SQLite stores. Whatever is neither null, QString nor double is hashed as an
// integer.
void RowChecksum::add(const QVariantList &values)
{
    // Sized beforehand and kept outside the lambda, because the hash reads the UTF-8 bytes after
    // the lambda has returned.
    std::vector<QByteArray> texts(size_t(values.size()));
    m_sum += rowHash(int(values.size()), [&](int i) {
        const QVariant &value = values[i];
        HashedValue v;
        if (value.isNull()) {
            v.type = SQLITE_NULL;
        } else if (value.metaType() == QMetaType::fromType<QString>()) {
            v.type = SQLITE_TEXT;
            texts[size_t(i)] = value.toString().toUtf8();
            v.bytes = texts[size_t(i)].constData();
            v.length = texts[size_t(i)].size();
        } else if (value.metaType() == QMetaType::fromType<double>()) {
            v.type = SQLITE_FLOAT;
            v.number = value.toDouble();
        } else {
            v.type = SQLITE_INTEGER;
            v.integer = value.toLongLong();
        }
        return v;
    });
}

// The alias is fixed, so a connection can have one such file attached at a time. The path is bound
// as a value, so quotes in it do no harm.
Attached::Attached(FileConnection &connection, const QString &path) : m_connection(connection)
{
    m_connection.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kFileAlias)), {path});
}

Attached::~Attached()
{
    try {
        m_connection.exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(kFileAlias)));
    } catch (const StoreError &) {
        // Detached with the connection at the latest.
    }
}

// The file must already be attached under the alias; `path` serves the messages only. A statement
// that fails on the file counts as a damaged or foreign file.
FileHeader readHeader(FileConnection &store, const QString &path)
{
    const BackupError foreign(BackupError::Foreign, QStringLiteral("文件 %1 不是本系统的备份文件，或者已经损坏。").arg(shown(path)));
    FileHeader header;
    QStringList tablesInFile;
    try {
        {
            // A sound file answers with the single row "ok", a damaged one with a description of
            // the damage. The braces end each query before the next step.
            QSqlQuery check = store.exec(QStringLiteral("PRAGMA %1.quick_check").arg(quoted(kFileAlias)));
            if (!check.next() || check.value(0).toString() != u"ok")
                throw foreign;
        }
        {
            QSqlQuery q = store.exec(QStringLiteral("SELECT format, version, backup, name, disk, last, "
                                                    "typeof(disk) = 'integer' AND last IN (0, 1) FROM %1")
                                         .arg(inFile(kHeader)));
            // A NULL in `last` makes the check column NULL or 0, and toBool() reads both as false,
            // so the file is refused instead of being taken as not the last.
            if (!q.next() || q.value(0).toString() != kFormat || q.value(1).toInt() != kVersion || !q.value(6).toBool())
                throw foreign;
            header.backup = q.value(2).toString();
            header.name = q.value(3).toString();
            header.disk = q.value(4).toInt();
            header.last = q.value(5).toInt() != 0;
            // There must be exactly one header row; with two it would be open which backup and
            // disk the file belongs to.
            if (q.next())
                throw foreign;
        }
        {
            // Every field of a part is a whole number (a changed byte can
            // make one NULL, a text or another number).
            QSqlQuery q = store.exec(QStringLiteral("SELECT tablename, columns, part, rows, final, checksum, "
                                                    "typeof(part) = 'integer' AND typeof(rows) = 'integer' AND final IN (0, 1) "
                                                    "AND typeof(checksum) = 'integer' AND typeof(tablename) = 'text' "
                                                    "FROM %1 ORDER BY seq")
                                         .arg(inFile(kParts)));
            while (q.next()) {
                if (!q.value(6).toBool())
                    throw foreign;
                header.parts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                                        q.value(3).toLongLong(), q.value(4).toInt() != 0, q.value(5).toLongLong()});
            }
        }
        {
            QSqlQuery q = store.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(quoted(kFileAlias)));
            while (q.next())
                tablesInFile << q.value(0).toString();
        }
    } catch (const BackupError &) {
        throw;
    } catch (const StoreError &) {
        throw foreign;
    }
    const BackupError otherLayout(BackupError::Foreign,
                                  QStringLiteral("备份文件 %1 的数据格式与本系统不符。").arg(shown(path)));
    QStringList partTables;
    for (const PartHeader &part : header.parts) {
        const TableDef *def = nullptr;
        for (const TableDef &t : Schema::tables())
            if (t.name == part.table)
                def = &t;
        if (!def || part.columns != columnRecord(*def) || part.rows < 0)
            throw otherLayout;
        // A file holds at most one part of a table, since its rows lie in a single table of that
        // name and could not be told apart by part.
        if (partTables.contains(part.table))
            throw foreign;
        partTables << part.table;
    }
    // Whatever the header says, every table of the file is held against it:
    // its rows must be those of a part, as many as the part says, with the
    // part's checksum; a part of no rows has no rows in the file.
    for (const QString &table : tablesInFile) {
        if (table != kHeader && table != kParts && !partTables.contains(table))
            throw foreign;
    }
    for (const PartHeader &part : header.parts) {
        const TableDef &def = Schema::table(part.table);
        // This local name hides the function inFile(), hence the qualified calls below.
        const bool inFile = tablesInFile.contains(part.table);
        if (!inFile) {
            if (part.rows != 0)
                throw foreign;
            continue;
        }
        try {
            QStringList columns;
            {
                QSqlQuery info = store.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(kFileAlias), quoted(part.table)));
                while (info.next())
                    columns << info.value(1).toString();
            }
            // Names and order must both match, with the place in front: for columns a and b the
            // file's table has the place, then a, then b.
            if (columns != QStringList{kPlace} + def.columnNames())
                throw otherLayout;
            QSqlQuery count = store.exec(QStringLiteral("SELECT count(*) FROM %1").arg(BackupFormat::inFile(part.table)));
            if (!count.next() || count.value(0).toLongLong() != part.rows
                || checksum(store, BackupFormat::inFile(part.table), quoted(kPlace), columnList(def)) != part.checksum)
                throw foreign;
        } catch (const BackupError &) {
            // BackupError is itself a StoreError, so it is caught first; otherwise the message
            // about another layout would be replaced by the one about a foreign file.
            throw;
        } catch (const StoreError &) {
            throw foreign;
        }
    }
    return header;
}

} // namespace BackupFormat

} // namespace vestrolo
