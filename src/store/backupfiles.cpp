/*
 * Splits the store's tables into SQLite files that fit on disks, and puts such files together
 * again to replace the tables. Writing goes from plan to write, with a cursor per table that moves
 * on once the file has been read back; record then lists the files in the catalogue. Restoring
 * takes the files in disk order through add, which gathers rows in temporary tables, and ends with
 * replaceTables. Both directions judge a file with readHeader. They share one attachment name, so
 * a file must be detached before the next is attached.
 */
#include "store/backupfiles.h"

#include "store/backupmedia.h"
#include "store/clock.h"
#include "store/store.h"
#include "store/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QtEndian>
#include <QUuid>
#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vestrolo {

namespace {

// Format and version are compared for equality when a file is read, so changing either makes the
// backups already written count as foreign.
const QString kFormat = QStringLiteral("Vestrolo backup");
constexpr int kVersion = 1;
const QString kFileAlias = QStringLiteral("vestrolo_file");
// The column that keeps each row's place in stored order.
const QString kPlace = QStringLiteral("vestrolo_row");
// These two tables sit in the file beside the copied tables, which keep their own names; the
// prefix keeps the two sorts apart.
const QString kHeader = QStringLiteral("vestrolo_backup");
const QString kParts = QStringLiteral("vestrolo_parts");

// The prefix is needed: without it CREATE TABLE and INSERT would act on the store's own database
// instead of the attached file.
QString inFile(const QString &name) { return quoted(kFileAlias) + u'.' + quoted(name); }
// SQLite looks up a bare table name in temp first. The prefix keeps a staging table from hiding
// the real one, which matters when replaceTables runs the saved CREATE INDEX statements.
QString staged(const TableDef &table) { return QStringLiteral("temp.") + quoted(QStringLiteral("vestrolo_restore_") + table.name); }

// The same list serves as target and as source of the INSERT ... SELECT statements and as the
// checksum's arguments, so values are matched by their position in it.
QString columnList(const TableDef &table)
{
    QStringList names;
    for (const ColumnDef &c : table.columns)
        names << quoted(c.name);
    return names.join(u',');
}

// The header's record of the columns, to tell a file of another layout.
QString columnRecord(const TableDef &table) { return table.columnNames().join(u','); }

// Decides how plan counts: without long text one division gives the number of rows that fit, with
// it the rows must be measured.
bool hasLongText(const TableDef &table)
{
    return std::any_of(table.columns.begin(), table.columns.end(), [](const ColumnDef &c) { return c.type == ColumnType::LongText; });
}

// The planning size of a row as SQL over the table's columns.
QString rowCostSql(const TableDef &table)
{
    // The fixed part comes first, then the stored length of the long texts. With a fixed part of
    // 60 and a text of 200 bytes the row counts 260. The cast to BLOB makes length() count bytes;
    // on text it would count characters, too few for Chinese.
    QString sql = QString::number(BackupFiles::rowSize(table) + BackupFiles::kRowReserve);
    for (const ColumnDef &c : table.columns)
        if (c.type == ColumnType::LongText)
            sql += QStringLiteral(" + length(CAST(%1 AS BLOB))").arg(quoted(c.name));
    return sql;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// A stable 64-bit hash of bytes (the same on every machine and version, so
// that a backup checks out wherever it is restored): 8 bytes at a time,
// multiplied and folded, then mixed.
quint64 mix(quint64 h)
{
    // Each of these steps can be undone, so two different inputs cannot give the same result here.
    // Zero stays zero, which is why checksumStep starts from another value. The constants belong
    // to the file format: with others, the checksums in existing backups would no longer match.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

quint64 hashBytes(quint64 h, const char *bytes, qsizetype length)
{
    // For 11 bytes the loop takes the first 8 as one number, and the last 3 go into tail at shifts
    // 0, 8 and 16. The length is mixed in at the end, so that a value and the same value with a
    // zero byte added differ although their tails are equal.
    constexpr quint64 kMultiplier = 0x9e3779b97f4a7c15ULL;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8)
        h = (h ^ qFromLittleEndian<quint64>(bytes + i)) * kMultiplier;
    quint64 tail = 0;
    for (qsizetype k = 0; i + k < length; ++k)
        tail |= quint64(quint8(bytes[i + k])) << (8 * k);
    return mix((h ^ tail ^ quint64(length)) * kMultiplier);
}

// The checksum of a table part: the sum (modulo 2^64) of a hash of every
// row's values with its place, so that a value changed on the disk shows
// even where the file itself is sound.
void checksumStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    // SQLite hands out this memory zeroed on the first row and gives the same block again for the
    // later rows of the group, so the sum needs no setting up.
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    quint64 h = 0x243f6a8885a308d3ULL;
    for (int i = 0; i < count; ++i) {
        const int type = sqlite3_value_type(values[i]);
        // Type and position go in before the value, so the number 1 differs from the text '1', and
        // a NULL in one column from a NULL in the next. A NULL adds nothing further.
        h = mix(h ^ quint64(type) ^ (quint64(i) << 8));
        if (type == SQLITE_INTEGER) {
            h = mix(h ^ quint64(sqlite3_value_int64(values[i])));
        } else if (type == SQLITE_FLOAT) {
            const double number = sqlite3_value_double(values[i]);
            h = hashBytes(h, reinterpret_cast<const char *>(&number), sizeof number);
        } else if (type != SQLITE_NULL) {
            // The text must be fetched before its length is asked for: sqlite3_value_text may
            // convert the value to UTF-8, and sqlite3_value_bytes then gives the length of that
            // form.
            const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(values[i]))
                                                    : sqlite3_value_blob(values[i]);
            h = hashBytes(h, static_cast<const char *>(bytes), sqlite3_value_bytes(values[i]));
        }
    }
    *sum += h;
}

void checksumFinal(sqlite3_context *context)
{
    // Size 0 asks for the block without creating one. It is null when no row was seen, and the
    // checksum is then 0, the same value that write records for a part without rows.
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum ? qint64(*sum) : 0);
}

// Makes vestrolo_checksum(...) known to the store's connection.
void addChecksumFunction(Store &store)
{
    // The driver hands its connection over as a QVariant. The type name is compared before the
    // pointer is taken out, since reading another driver's handle as sqlite3* would be undefined.
    const QVariant handle = store.connection().driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                                                   : nullptr;
    // The -1 allows a varying number of arguments, as tables differ in their columns. Giving a
    // step and a final function makes it an aggregate. Registering it again on the same connection
    // replaces the earlier one, so the writer and the staging can both do so.
    if (!db || sqlite3_create_function(db, "vestrolo_checksum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                       checksumStep, checksumFinal) != SQLITE_OK)
        throw StoreError(QStringLiteral("数据库不能计算校验和。"));
}

// The place is hashed as the first argument. It is rowid in the store and the kPlace column in a
// backup file; as both hold the same number, the two sums agree. Adding up the row hashes makes
// the order of reading unimportant, while values swapped between two rows still show.
qint64 checksum(Store &store, const QString &from, const QString &place, const QString &columns, const QString &where = {},
                const QVariantList &values = {})
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT vestrolo_checksum(%1, %2) FROM %3%4").arg(place, columns, from, where), values);
    q.next();
    return q.value(0).toLongLong();
}

// A backup file attached to the connection for as long as the object lives.
class Attached {
public:
    // ATTACH creates the file if it does not exist, which is how write starts a new one. If it
    // throws, the destructor does not run, and there is nothing to detach.
    Attached(Store &store, const QString &path) : m_store(store)
    {
        m_store.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kFileAlias)), {path});
    }
    ~Attached()
    {
        // A plain query reports failure by its return value, so nothing is thrown while another
        // error unwinds. SQLite refuses to detach a database in use, so statements and
        // transactions on the file must end before this object does.
        QSqlQuery detach(m_store.connection());
        detach.exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(kFileAlias)));
    }
    Attached(const Attached &) = delete;
    Attached &operator=(const Attached &) = delete;

private:
    Store &m_store;
};

// One table's share of a file. The parts of a table are numbered on from disk to disk, and final
// marks the one that ends the table. A part may have no rows, and the file then holds no table for
// it.
struct PartHeader {
    QString table;
    QString columns;
    int part = 0;
    qint64 rows = 0;
    bool final = false;
    qint64 checksum = 0;
};

// The backup id is the same in all files of one writer and ties them together; last marks the file
// after which the backup is complete.
struct FileHeader {
    QString backup;
    QString name;
    int disk = 0;
    bool last = false;
    std::vector<PartHeader> parts;
};

// Reads and checks the attached file: our header, an intact file, tables of
// the layout of this system with as many rows as the header says. Throws
// BackupError(Foreign) otherwise.
FileHeader readHeader(Store &store, const QString &path)
{
    // Made ahead because several checks end in it. The path is used for the message alone: what is
    // read is whatever is attached at the moment, which in a restore is a copy with another name.
    const BackupError foreign(BackupError::Foreign, QStringLiteral("文件 %1 不是本系统的备份文件，或者已经损坏。").arg(shown(path)));
    FileHeader header;
    try {
        {
            // The structure is checked before anything is read from it. The query lives in its own
            // block, so that it is closed before the next statements run.
            QSqlQuery check = store.exec(QStringLiteral("PRAGMA %1.quick_check").arg(quoted(kFileAlias)));
            if (!check.next() || check.value(0).toString() != u"ok")
                throw foreign;
        }
        {
            QSqlQuery q = store.exec(QStringLiteral("SELECT format, version, backup, name, disk, last FROM %1").arg(inFile(kHeader)));
            if (!q.next() || q.value(0).toString() != kFormat || q.value(1).toInt() != kVersion)
                throw foreign;
            header.backup = q.value(2).toString();
            header.name = q.value(3).toString();
            header.disk = q.value(4).toInt();
            header.last = q.value(5).toInt() != 0;
            // The header table holds exactly one row; a second one makes the file foreign.
            if (q.next())
                throw foreign;
        }
        QSqlQuery q = store.exec(
            QStringLiteral("SELECT tablename, columns, part, rows, final, checksum FROM %1 ORDER BY seq").arg(inFile(kParts)));
        while (q.next())
            header.parts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                                    q.value(3).toLongLong(), q.value(4).toInt() != 0, q.value(5).toLongLong()});
    } catch (const BackupError &) {
        throw;
    } catch (const StoreError &) {
        // A query that fails, for instance because the header tables are missing, means here that
        // the file is not a backup.
        throw foreign;
    }
    const BackupError otherLayout(BackupError::Foreign,
                                  QStringLiteral("备份文件 %1 的数据格式与本系统不符。").arg(shown(path)));
    for (const PartHeader &part : header.parts) {
        const TableDef *def = nullptr;
        for (const TableDef &t : Schema::tables())
            if (t.name == part.table)
                def = &t;
        // The column names must agree in number and order with the present layout, since the rows
        // are later copied by that list.
        if (!def || part.columns != columnRecord(*def) || part.rows < 0)
            throw otherLayout;
        // write creates no table for an empty part, so there is nothing to compare, and asking for
        // its columns would find none.
        if (part.rows == 0)
            continue;
        try {
            QStringList columns;
            {
                QSqlQuery info = store.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(kFileAlias), quoted(part.table)));
                while (info.next())
                    columns << info.value(1).toString();
            }
            // The place column comes first and the table's own columns follow in schema order,
            // just as write creates them.
            if (columns != QStringList{kPlace} + def->columnNames())
                throw otherLayout;
            // The count is compared first, being the cheaper test; the checksum then reads every
            // value of the part.
            QSqlQuery count = store.exec(QStringLiteral("SELECT count(*) FROM %1").arg(inFile(part.table)));
            if (!count.next() || count.value(0).toLongLong() != part.rows
                || checksum(store, inFile(part.table), quoted(kPlace), columnList(*def)) != part.checksum)
                throw foreign;
        } catch (const BackupError &) {
            // Lets the message about another layout through unchanged; the handler below is for
            // failed queries.
            throw;
        } catch (const StoreError &) {
            throw foreign;
        }
    }
    return header;
}

// Flushes a file, or the entry of a folder, to the disk.
bool syncToDisk(const QString &path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    // A folder can be opened for reading only, yet fsync on it still flushes its entries, and with
    // them a new or changed file name.
    const int fd = ::open(name.constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Copies a backup file off its disk, so that reading it never writes to the
// disk and the disk may leave the drive once it has been read.
enum class CopyResult { Done, Unreadable, NoRoom };
// The result tells whose fault a failure is: Unreadable concerns the backup disk, NoRoom the data
// folder. The caller turns them into different errors.
CopyResult copyOff(const QString &from, QTemporaryFile &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return CopyResult::Unreadable;
    while (!source.atEnd()) {
        // One mebibyte at a time keeps memory use small however large the backup is.
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return CopyResult::Unreadable;
        if (to.write(chunk) != chunk.size())
            return CopyResult::NoRoom;
    }
    // Asked again after the loop, because a last read that failed after giving some bytes passes
    // the test inside it.
    if (source.error() != QFileDevice::NoError)
        return CopyResult::Unreadable;
    // Part of the data may still be in the buffer, so a full disk can show itself as late as here.
    return to.flush() ? CopyResult::Done : CopyResult::NoRoom;
}

} // namespace

// --- sizes and texts ----------------------------------------------------------

QString BackupFiles::extension() { return QStringLiteral(".sqlite"); }

// Gives the planning size of a row without its long texts, which rowCostSql adds from the data.
// Together with kRowReserve it is the least that a row is counted at, and plan divides by that
// sum.
qint64 BackupFiles::rowSize(const TableDef &table)
{
    qint64 size = 0;
    for (const ColumnDef &c : table.columns) {
        switch (c.type) {
        case ColumnType::Text:
        case ColumnType::Clock:
            // A width of 20 counts as 60 bytes: a Chinese character commonly takes three bytes in
            // UTF-8.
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

// Pads to three places: 7 becomes two spaces and 7. Longer numbers are not cut, so 1000 stays as
// it is.
QString BackupFiles::diskNumber(int disk) { return QString::number(disk).rightJustified(3, u' '); }

qint64 DiskPlan::rows() const
{
    qint64 total = 0;
    for (const TablePart &p : parts)
        total += p.rows;
    return total;
}

// --- writing ------------------------------------------------------------------------

BackupWriter::BackupWriter(Store &store)
    : m_store(store), m_backupId(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_cursors(Schema::tables().size())
{
    addChecksumFunction(m_store);
}

// The cursors change in write alone, so a plan that would finish the backup does not count until
// its file is written. An empty table also needs its final part first.
bool BackupWriter::finished() const
{
    return std::all_of(m_cursors.begin(), m_cursors.end(), [](const Cursor &c) { return c.final; });
}

// Takes the tables in schema order and fills the space until one of them does not fit whole. It
// moves no cursor, so it may be asked again with another size. A plan without parts that does not
// finish the backup means that the space is too small for the next row.
DiskPlan BackupWriter::plan(qint64 freeBytes) const
{
    DiskPlan plan;
    qint64 budget = std::max<qint64>(freeBytes, 0);
    const std::vector<TableDef> &tables = Schema::tables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const Cursor &cursor = m_cursors[i];
        if (cursor.final)
            continue;
        const TableDef &def = tables[i];
        const qint64 leastCost = BackupFiles::rowSize(def) + BackupFiles::kRowReserve;
        // With 1050 bytes free and rows of at least 100, no more than 10 rows can fit. For tables
        // with long text this is an upper bound that keeps the query below from measuring the
        // whole table.
        const qint64 most = budget / leastCost;
        qint64 rows = 0;
        qint64 last = cursor.lastRowId;
        qint64 used = 0;
        bool final = false;
        if (!hasLongText(def)) {
            // Every row costs the same: as many as fit, or all that are left.
            QSqlQuery left = m_store.exec(QStringLiteral("SELECT count(*), max(rowid) FROM %1 WHERE rowid > ?").arg(def.qualifiedName()),
                                          {cursor.lastRowId});
            left.next();
            const qint64 remaining = left.value(0).toLongLong();
            rows = std::min(remaining, most);
            // Also true for an empty table, with 0 of 0 rows, so it gets a final part even when no
            // space is left.
            final = rows == remaining;
            if (final && rows > 0) {
                last = left.value(1).toLongLong();
            } else if (rows > 0) {
                // Finds the rowid of the last row that fits. Rowids may have gaps, so it cannot be
                // worked out from the count: for 10 rows, OFFSET 9 gives the tenth.
                QSqlQuery end = m_store.exec(
                    QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1 OFFSET ?").arg(def.qualifiedName()),
                    {cursor.lastRowId, rows - 1});
                end.next();
                last = end.value(0).toLongLong();
            }
            used = rows * leastCost;
        } else {
            if (most > 0) {
                // The longest run of the next rows whose sizes add up to no
                // more than the budget.
                QSqlQuery q = m_store.exec(
                    QStringLiteral("SELECT count(*), coalesce(max(rid), 0), coalesce(max(used), 0) FROM ("
                                   " SELECT rid, sum(cost) OVER (ORDER BY rid ROWS UNBOUNDED PRECEDING) AS used FROM ("
                                   "  SELECT rowid AS rid, %1 AS cost FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT ?)"
                                   ") WHERE used <= ?")
                        .arg(rowCostSql(def), def.qualifiedName()),
                    {cursor.lastRowId, most, budget});
                // With sizes 300, 500 and 400 and a budget of 1000 the running sums are 300, 800
                // and 1200, so two rows are taken and 800 used. The sums rise with the rowid, so
                // the rows kept are an unbroken run.
                q.next();
                rows = q.value(0).toLongLong();
                if (rows > 0)
                    last = q.value(1).toLongLong();
                used = q.value(2).toLongLong();
            }
            // Asked even when no row fits: last is then still the cursor's place, and a table with
            // nothing left becomes final at no cost.
            QSqlQuery more = m_store.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE rowid > ?)").arg(def.qualifiedName()),
                                          {last});
            more.next();
            final = !more.value(0).toBool();
        }
        if (rows == 0 && !final)
            break; // the disk is full before this table's next row
        plan.parts.push_back({&def, cursor.nextPart, cursor.lastRowId, last, rows, final});
        budget -= used;
        if (!final)
            break;
    }
    plan.finishesBackup = true;
    // A table's state after this file is that of its part in the plan, or else of its cursor. One
    // table that is not final is enough to need another disk.
    for (size_t i = 0; i < tables.size(); ++i) {
        bool final = m_cursors[i].final;
        for (const TablePart &p : plan.parts)
            if (p.table == &tables[i])
                final = p.final;
        plan.finishesBackup = plan.finishesBackup && final;
    }
    return plan;
}

// Adds up the planning sizes of the rows not yet written. It is an estimate from the same row
// costs as plan uses, and does not count the file's own header tables.
qint64 BackupWriter::bytesNeeded() const
{
    qint64 total = 0;
    const std::vector<TableDef> &tables = Schema::tables();
    for (size_t i = 0; i < tables.size(); ++i) {
        if (m_cursors[i].final)
            continue;
        QSqlQuery q = m_store.exec(QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE rowid > ?")
                                       .arg(rowCostSql(tables[i]), tables[i].qualifiedName()),
                                   {m_cursors[i].lastRowId});
        q.next();
        total += q.value(0).toLongLong();
    }
    return total;
}

QString BackupWriter::newName(const BackupTarget &target) const
{
    // The catalogue still names the files of the backup recorded before, so a new file does not
    // take one of those names.
    const QStringList catalogued = m_store.table(Tables::backupCatalogue).texts(QStringLiteral("diskinfo"));
    const QDateTime now = Clock::now();
    // A month of seconds: past that every name of the month is taken.
    for (int step = 0; step < 31 * 24 * 3600; ++step) {
        // The name is day and time without the month: the 5th at 14:30:09 gives 05143009. If that
        // is taken, the next second is tried, 05143010. A leftover .part file blocks a name too,
        // as write would refuse it.
        const QString name = now.addSecs(step).toString(QStringLiteral("ddhhmmss"));
        const bool used = std::any_of(m_written.begin(), m_written.end(), [&](const CatalogueEntry &e) { return e.name == name; });
        const QString path = target.filePath(name);
        if (!used && !catalogued.contains(name) && !QFileInfo::exists(path)
            && !QFileInfo::exists(path + QStringLiteral(".part")))
            return name;
    }
    throw BackupError(BackupError::WriteFailed, QStringLiteral("%1 中的备份文件名已经用完。").arg(shown(target.folder())));
}

void BackupWriter::write(const DiskPlan &plan, const QString &path, const QString &name, int disk)
{
    // The file is built under this second name, so that a broken-off write does not leave
    // something that looks like a finished backup.
    const QString part = path + QStringLiteral(".part");
    auto failed = [&](const QString &why) {
        QFile::remove(part);
        return BackupError(BackupError::WriteFailed, QStringLiteral("备份文件 %1 写入失败：%2").arg(shown(path), why));
    };
    if (QFileInfo::exists(path) || QFileInfo::exists(part))
        throw failed(QStringLiteral("文件已经存在。"));
    try {
        {
            // Declared before the transaction, so it is destroyed after it. The block ends before
            // the file is flushed and renamed, when the connection has let go of it.
            Attached file(m_store, part);
            // Small pages keep a file of few rows small; no journal: the file
            // is new and is thrown away when anything fails.
            m_store.exec(QStringLiteral("PRAGMA %1.page_size = 1024").arg(quoted(kFileAlias)));
            m_store.exec(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(quoted(kFileAlias)));
            m_store.exec(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(quoted(kFileAlias)));
            Transaction transaction(m_store);
            m_store.exec(QStringLiteral("CREATE TABLE %1 (format TEXT, version INTEGER, backup TEXT, name TEXT, disk INTEGER, "
                                        "last INTEGER, written TEXT)")
                             .arg(inFile(kHeader)));
            m_store.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(inFile(kHeader)),
                         {kFormat, kVersion, m_backupId, name, disk, plan.finishesBackup ? 1 : 0,
                          Clock::now().toString(Qt::ISODate)});
            m_store.exec(QStringLiteral("CREATE TABLE %1 (seq INTEGER PRIMARY KEY, tablename TEXT, columns TEXT, part INTEGER, "
                                        "rows INTEGER, final INTEGER, checksum INTEGER)")
                             .arg(inFile(kParts)));
            for (const TablePart &p : plan.parts) {
                // Computed from the store's rows, not from the copy, so that reading the file back
                // compares it with its source. The range leaves out afterRowId and includes
                // lastRowId: after (0, 120] comes (120, 250], with no row twice or left out.
                const qint64 sum = p.rows == 0 ? 0
                                               : checksum(m_store, p.table->qualifiedName(), QStringLiteral("rowid"), columnList(*p.table),
                                                          QStringLiteral(" WHERE rowid > ? AND rowid <= ?"), {p.afterRowId, p.lastRowId});
                m_store.exec(QStringLiteral("INSERT INTO %1 (tablename, columns, part, rows, final, checksum) VALUES (?, ?, ?, ?, ?, ?)")
                                 .arg(inFile(kParts)),
                             {p.table->name, columnRecord(*p.table), p.part, p.rows, p.final ? 1 : 0, sum});
                if (p.rows == 0)
                    continue;
                // The columns are declared without types, so SQLite stores the values as they
                // come. A type could turn a text into a number, and the checksum, which covers the
                // value's type, would not match.
                m_store.exec(QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3)")
                                 .arg(inFile(p.table->name), quoted(kPlace), columnList(*p.table)));
                QSqlQuery copy = m_store.exec(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT rowid, %3 FROM %4 "
                                                             "WHERE rowid > ? AND rowid <= ? ORDER BY rowid")
                                                  .arg(inFile(p.table->name), quoted(kPlace), columnList(*p.table),
                                                       p.table->qualifiedName()),
                                              {p.afterRowId, p.lastRowId});
                // The plan was made before this transaction began. If rows of the range were added
                // or deleted in between, the count differs and the file is given up.
                if (copy.numRowsAffected() != p.rows)
                    throw failed(QStringLiteral("数据在备份时改变了。"));
            }
            transaction.commit();
        }
        // The contents reach the disk before the rename and the folder's entry after it, so that
        // after a power cut the final name does not stand for a half-written file.
        if (!syncToDisk(part, false))
            throw failed(QStringLiteral("不能写到磁盘上。"));
        if (!QFile::rename(part, path))
            throw failed(QStringLiteral("不能命名文件。"));
        syncToDisk(QFileInfo(path).absolutePath(), true);
    } catch (const BackupError &) {
        throw;
    } catch (const StoreError &error) {
        throw failed(error.message());
    }
    // Read back what was written before the file counts as written.
    try {
        Attached file(m_store, path);
        const FileHeader header = readHeader(m_store, path);
        // readHeader shows that the file is sound in itself; this comparison shows that it is the
        // file just planned and not, say, an older one.
        bool same = header.backup == m_backupId && header.name == name && header.disk == disk
            && header.last == plan.finishesBackup && header.parts.size() == plan.parts.size();
        for (size_t i = 0; same && i < plan.parts.size(); ++i)
            same = header.parts[i].table == plan.parts[i].table->name && header.parts[i].rows == plan.parts[i].rows;
        if (!same)
            throw BackupError(BackupError::WriteFailed, QString());
    } catch (const StoreError &) {
        // The file already has its final name by now, so it is removed under that one and not as
        // .part.
        QFile::remove(path);
        throw BackupError(BackupError::WriteFailed,
                          QStringLiteral("备份文件 %1 写入后读出的内容不对，磁盘可能已经损坏。").arg(shown(path)));
    }
    const std::vector<TableDef> &tables = Schema::tables();
    for (const TablePart &p : plan.parts) {
        // The part's table pointer points into the schema's list, so the difference is the table's
        // index, which is also its cursor's. Cursors move only now: after a failed write the same
        // rows can be planned again for another disk.
        Cursor &cursor = m_cursors[size_t(p.table - tables.data())];
        cursor.lastRowId = p.lastRowId;
        cursor.nextPart = p.part + 1;
        cursor.final = p.final;
    }
    m_written.push_back({name, disk});
}

void BackupWriter::record()
{
    // Replaces the old list by this writer's files in one transaction, so that the catalogue does
    // not mix two backups. Restoring later depends on these names and disk numbers.
    Table catalogue = m_store.table(Tables::backupCatalogue);
    Transaction transaction(m_store);
    catalogue.empty();
    for (const CatalogueEntry &entry : m_written)
        catalogue.insert(Row().set(QStringLiteral("diskinfo"), entry.name).set(QStringLiteral("diskno"), QVariant(qint64(entry.disk))));
    transaction.commit();
}

// --- reading back -----------------------------------------------------------------

RestoreStaging::RestoreStaging(Store &store) : m_store(store), m_cursors(Schema::tables().size())
{
    addChecksumFunction(m_store);
    for (const TableDef &def : Schema::tables()) {
        // A staging that failed while being built runs no destructor and may have left tables on
        // the connection. As in the backup files, the columns have no types, so values keep their
        // form.
        m_store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(staged(def)));
        m_store.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(staged(def), columnList(def)));
    }
}

RestoreStaging::~RestoreStaging()
{
    for (const TableDef &def : Schema::tables()) {
        // Plain queries again, because a destructor must not throw; a table that stays behind is
        // dropped by the next staging.
        QSqlQuery drop(m_store.connection());
        drop.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(staged(def)));
    }
}

bool RestoreStaging::complete() const
{
    return std::all_of(m_cursors.begin(), m_cursors.end(), [](const Cursor &c) { return c.final; });
}

// Takes one file in, or leaves the staging as it was: the cursors and the backup id change after
// the rows are committed. The caller can therefore ask for another disk after an error and call
// again.
void RestoreStaging::add(const QString &path, const CatalogueEntry &entry)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw BackupError(BackupError::Missing, QStringLiteral("没有找到备份文件 %1。").arg(shown(path)));
    // Declared before the attachment, so that the file is detached before the temporary copy is
    // deleted.
    QTemporaryFile copy(m_store.dataFolder() + QStringLiteral("/restore-XXXXXX") + BackupFiles::extension());
    if (!copy.open())
        throw StoreError(QStringLiteral("数据目录不能写入：%1").arg(shown(m_store.dataFolder())));
    // A folder or device of that name exists but is no regular file, and counts as unreadable.
    const CopyResult copied = info.isFile() ? copyOff(path, copy) : CopyResult::Unreadable;
    if (copied == CopyResult::Unreadable)
        throw BackupError(BackupError::Unreadable, QStringLiteral("备份文件 %1 不能读取。").arg(shown(path)));
    if (copied == CopyResult::NoRoom)
        throw StoreError(QStringLiteral("数据目录 %1 所在的磁盘空间不足，不能读入备份文件。").arg(shown(m_store.dataFolder())));
    // Closing writes out the data and keeps the file; it is deleted with the object. SQLite opens
    // it by name below.
    copy.close();

    // The optional lets the attaching fail inside the try block, while the attachment itself lasts
    // to the end of the method.
    std::optional<Attached> file;
    try {
        file.emplace(m_store, copy.fileName());
    } catch (const StoreError &) {
        throw BackupError(BackupError::Foreign, QStringLiteral("文件 %1 不是本系统的备份文件，或者已经损坏。").arg(shown(path)));
    }
    const FileHeader header = readHeader(m_store, path);
    const BackupError other(BackupError::OtherBackup, QStringLiteral("文件 %1 不属于上次的备份。").arg(shown(path)));
    // The first file sets the backup id, so an empty id accepts whichever comes; later files must
    // carry the same. After the file marked last no further one is taken.
    if (header.name != entry.name || (!m_backupId.isEmpty() && header.backup != m_backupId) || m_sawLast)
        throw other;
    if (header.disk != entry.disk)
        throw BackupError(BackupError::WrongDisk, QStringLiteral("文件 %1 是第%2张盘上的，不是第%3张盘上的。")
                                                      .arg(shown(path), BackupFiles::diskNumber(header.disk),
                                                           BackupFiles::diskNumber(entry.disk)));

    // Each table's parts must follow on from what the earlier disks held.
    const std::vector<TableDef> &tables = Schema::tables();
    // Worked out on a copy, so that a file refused halfway through its parts leaves the real
    // cursors alone.
    std::vector<Cursor> after = m_cursors;
    for (const PartHeader &part : header.parts) {
        const auto def = std::find_if(tables.begin(), tables.end(), [&](const TableDef &t) { return t.name == part.table; });
        // The table is sure to be found, since readHeader has refused files with unknown tables.
        Cursor &cursor = after[size_t(def - tables.begin())];
        if (cursor.final || part.part != cursor.nextPart)
            throw other;
        if (part.rows > 0) {
            QSqlQuery places = m_store.exec(QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(quoted(kPlace), inFile(part.table)));
            places.next();
            // If the earlier disks ended at row 120, this part must start above 120. Otherwise
            // rows would overlap, and the rowids kept in the staging tables would clash.
            if (places.value(0).toLongLong() <= cursor.lastRowId)
                throw other;
            cursor.lastRowId = places.value(1).toLongLong();
        }
        cursor.nextPart = part.part + 1;
        cursor.final = part.final;
    }
    const bool allFinal = std::all_of(after.begin(), after.end(), [](const Cursor &c) { return c.final; });
    // The mark in the header and the state of the tables must agree: a last file that leaves a
    // table open is refused, and so is one that closes them all without the mark.
    if (header.last != allFinal)
        throw other;

    Transaction transaction(m_store);
    for (const PartHeader &part : header.parts) {
        if (part.rows == 0)
            continue;
        const TableDef &def = Schema::table(part.table);
        // The stored place becomes the staging row's rowid, and replaceTables carries it on into
        // the real table, so rows come back in their old order and under their old numbers.
        m_store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT %3, %2 FROM %4 ORDER BY %3")
                         .arg(staged(def), columnList(def), quoted(kPlace), inFile(part.table)));
    }
    transaction.commit();
    m_cursors = after;
    m_backupId = header.backup;
    m_sawLast = header.last;
}

// Replaces all tables in one transaction, so other programs see either the old data or the
// restored data. The staging must be complete first, because the tables are emptied here.
void RestoreStaging::replaceTables()
{
    if (!complete())
        throw BackupError(BackupError::Incomplete, QStringLiteral("备份不完整：备份记录中的文件没有包括全部数据。"));
    // The write transaction is sole use of every table while its rows are
    // replaced; another program writing makes it wait, then fail.
    std::optional<Transaction> transaction;
    // The try block covers the start of the transaction alone, so that an error in the later work
    // is not reported as tables in use.
    try {
        transaction.emplace(m_store);
    } catch (const StoreError &) {
        throw StoreError(QStringLiteral("数据表正被其他程序使用，现在不能恢复，请稍后再试！"));
    }
    for (const TableDef &def : Schema::tables()) {
        // The table's indexes are built again once its rows are in, which
        // is several times faster than keeping them up to date row by row.
        QStringList names;
        // Holds the CREATE INDEX statements to run again. Both lists are filled before the first
        // DROP, as SQLite does not allow an index to be dropped while a query is still being read.
        // Indexes without SQL text belong to UNIQUE or PRIMARY KEY constraints; they cannot be
        // dropped and stay.
        QStringList indexes;
        {
            QSqlQuery q = m_store.exec(
                QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
                {def.name});
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
        }
        for (const QString &name : names)
            m_store.exec(QStringLiteral("DROP INDEX main.%1").arg(quoted(name)));
        m_store.exec(QStringLiteral("DELETE FROM %1").arg(def.qualifiedName()));
        m_store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                         .arg(def.qualifiedName(), columnList(def), staged(def)));
        // Building a unique index checks the restored rows as well: duplicates make it fail, and
        // the commit below is then not reached.
        for (const QString &index : indexes)
            m_store.exec(index);
    }
    transaction->commit();
    // The journal of so large a write gives its room back to the disk.
    QSqlQuery checkpoint(m_store.connection());
    // Runs after the commit, since a checkpoint cannot run inside a transaction. Its result is not
    // looked at: the restored data is already in place, and the journal can shrink later.
    checkpoint.exec(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
}

} // namespace vestrolo
