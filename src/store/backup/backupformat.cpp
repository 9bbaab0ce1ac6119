// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupformat.h"

#include "store/integrity/databasecheck.h"
#include "store/sql/readjobs.h"
#include "store/sql/sqlfunctions.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/taskprogress.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtEndian>
#include <optional>

#include <sqlite3.h>

namespace vestrolo {

// --- sizes and texts ----------------------------------------------------------

QString BackupFiles::extension() { return QStringLiteral(".sqlite"); }

// Adds up a fixed number of bytes for each column by its type, without looking at any data. A
// table with a Text column of width 20, a Date and an Amount gives 60 + 10 + 8 = 78.
qint64 BackupFiles::rowSize(const TableDef &table)
{
    qint64 size = 0;
    for (const ColumnDef &c : table.columns) {
        switch (c.type) {
        case ColumnType::Text:
        case ColumnType::Clock:
            size += 3 * c.width;
            break;
        // A long text adds nothing, so a row that holds one can be larger than the size returned.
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

// Looks for a caption in three steps: the fixed list here, then the layout's own caption, then the
// bare table name after a prefix. The fixed list is searched first, so for its five tables a
// caption in the layout has no effect.
QString BackupFiles::shownTable(const QString &table)
{
    static const std::vector<std::pair<QString, QString>> captions{{Tables::reservations, QStringLiteral("客房预定")},
                                                                   {Tables::stays, QStringLiteral("住宿登记")},
                                                                   {Tables::checkouts, QStringLiteral("退宿结帐")},
                                                                   {Tables::rooms, QStringLiteral("房态")},
                                                                   {Tables::ledger, QStringLiteral("挂帐数据")}};
    for (const auto &[name, caption] : captions)
        if (name == table)
            return QStringLiteral("%1（%2）").arg(caption, table);
    for (const TableDef &def : Schema::tables())
        if (def.name == table && !def.caption.isEmpty())
            return QStringLiteral("%1（%2）").arg(def.caption, table);
    return QStringLiteral("表 ") + table;
}

// Pads to three places with spaces, so 7 and 12 line up under 100. A longer number is kept whole,
// as rightJustified does not cut by default.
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

// The name is resolved through the alias that Attached gives the file, so statements built with it
// work only while an Attached exists on the same connection.
QString inFile(const QString &name) { return quoted(kFileAlias) + u'.' + quoted(name); }

// Even versions are images and odd ones are files of table parts, so a new version number must be
// picked by its parity.
bool isImage(int version) { return version % 2 == 0; }

bool keepsDigests(int version) { return version >= kDigestRowsVersion; }

bool holds(int version, const TableDef &table) { return version >= table.firstBackupVersion; }

// Both functions are called alike, with the rowid first and then the columns. They differ in the
// type of their result, which sumBytes evens out.
QString sumFunction(int version)
{
    return keepsDigests(version) ? QStringLiteral("vestrolo_digest") : QStringLiteral("vestrolo_checksum");
}

// NOT INDEXED makes SQLite walk the table itself in rowid order, where it could otherwise choose
// an index that covers the columns. The name is inserted as it is, so it must already be quoted.
QString inPlaceOrder(const QString &table) { return table + QStringLiteral(" NOT INDEXED"); }

QString columnList(const TableDef &table)
{
    QStringList names;
    for (const ColumnDef &c : table.columns)
        names << quoted(c.name);
    return names.join(u',');
}

// The unquoted names as they are recorded in the parts table. checkFile compares this text as a
// whole, so a column added, renamed or moved in the layout makes it differ from the record in an
// older file. columnList is the quoted form for SQL.
QString columnRecord(const TableDef &table) { return table.columnNames().join(u','); }

QString headerTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (format TEXT, version INTEGER, backup TEXT, name TEXT, disk INTEGER, "
                          "last INTEGER, written TEXT)")
        .arg(inFile(kHeader));
}

// The values are bound by position, so their order must follow the columns of headerTableSql.
QString headerRowSql() { return QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(inFile(kHeader)); }

// seq is left out of partRowSql, so SQLite numbers the rows as they are inserted, and checkFile
// reads the parts back in that order. The BLOB column converts nothing: a whole number stays an
// integer and a digest stays a blob, which the typeof test in checkFile depends on.
QString partsTableSql()
{
    return QStringLiteral("CREATE TABLE %1 (seq INTEGER PRIMARY KEY, tablename TEXT, columns TEXT, part INTEGER, "
                          "rows INTEGER, final INTEGER, checksum BLOB)")
        .arg(inFile(kParts));
}

QString partRowSql()
{
    return QStringLiteral("INSERT INTO %1 (tablename, columns, part, rows, final, checksum) VALUES (?, ?, ?, ?, ?, ?)")
        .arg(inFile(kParts));
}

// The place column is an INTEGER PRIMARY KEY and thus another name for the rowid, so the sums,
// which take the rowid first, cover it too. The other columns have no declared type, so SQLite
// stores their values without converting them. checkFile expects the place column to come first.
QString partDataTableSql(const TableDef &table)
{
    return QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3)")
        .arg(inFile(table.name), quoted(kPlace), columnList(table));
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

namespace {
// SQL functions belong to one SQLite connection, so they are added to each connection that
// computes sums. The type name of the driver's handle is compared before the cast, because another
// driver would hand over a pointer of another kind.
void addChecksumFunction(QSqlDatabase &connection)
{
    const QVariant handle = connection.driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.constData())
                      : nullptr;
    if (!db)
        throw StoreError(QStringLiteral("数据库不能计算校验和。"));
    SqlFunctions::addTo(db);
}
} // namespace

// An SQLite store lends its own connection, so files are attached beside its tables. For another
// backend a private SQLite connection is opened on an empty memory database, which serves only to
// attach files. Its name holds a fresh UUID because Qt keeps connection names for the whole
// program.
FileConnection::FileConnection(Store &store)
{
    if (store.backend() == Backend::SQLite) {
        m_store = &store;
        addChecksumFunction(store.connection());
        return;
    }
    m_name = QStringLiteral("backup-files-") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_db.open())
        throw StoreError(QStringLiteral("无法打开备份文件：%1").arg(m_db.lastError().text()));
    addChecksumFunction(m_db);
}

FileConnection::~FileConnection()
{
    // An empty name means that the connection is the store's and must stay open. For a private one
    // the member has to let go of the connection before removeDatabase, since Qt expects no copy
    // in use at that point; queries made by prepare must be gone by then as well.
    if (!m_name.isEmpty()) {
        m_db.close();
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
    // Has to be set before the query is executed. The rows can then be read once from first to
    // last, and Qt does not keep those already passed in memory.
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

// The sum function is an aggregate, so the query gives one row even for an empty table, and the
// result of next() needs no test. The file must be attached, and the version must be the file's
// own, since it selects the function.
QVariant partSum(FileConnection &connection, int version, const TableDef &table)
{
    QSqlQuery q = connection.exec(QStringLiteral("SELECT %1(rowid, %2) FROM %3")
                                      .arg(sumFunction(version), columnList(table), inPlaceOrder(inFile(table.name))));
    q.next();
    return q.value(0);
}

// Brings both kinds of sum to bytes, so that they can be compared with one operator. A digest is
// taken as it is; a whole number becomes its 8 bytes with the highest first, so 258 gives six zero
// bytes, then 1 and 2.
QByteArray sumBytes(const QVariant &sum)
{
    if (sum.metaType() == QMetaType::fromType<QByteArray>())
        return sum.toByteArray();
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(sum.toLongLong(), bytes.data());
    return bytes;
}

Attached::Attached(FileConnection &connection, const QString &path) : m_connection(connection)
{
    // The path is bound as a value, so quotation marks in it need no escaping. The alias is the
    // same for each file, so one connection can hold only one Attached at a time.
    m_connection.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kFileAlias)), {path});
}

// An exception leaving a destructor would end the program, so a failed DETACH is dropped here.
// SQLite refuses to detach a file that a statement is still reading, so queries on it should be
// finished before this object goes.
Attached::~Attached()
{
    try {
        m_connection.exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(kFileAlias)));
    } catch (const StoreError &) {
        // Detached with the connection at the latest.
    }
}

namespace {
// The jobs report a finding by returning one of these words, and checkFile turns it into the
// matching error once the jobs have ended.
const QString kForeignFile = QStringLiteral("foreign");
const QString kOtherLayout = QStringLiteral("layout");
} // namespace

// Reads the header, the list of parts and the list of entries first, holds them against each other
// and the layout, and only then starts the long reading of pages and rows in jobs. `file` is what
// is opened, while `path` appears only in messages. It returns the header of a file that passed
// and throws otherwise.
FileHeader checkFile(const QString &file, const QString &path, const PartPass &pass, bool indexes, TaskProgress *progress,
                     int firstPercent, int lastPercent)
{
    const BackupError foreign(BackupError::Foreign,
                              QStringLiteral("文件 %1 不是本系统的备份文件，或者已经损坏。").arg(shown(path)));
    const BackupError otherLayout(BackupError::Foreign, QStringLiteral("备份文件 %1 的数据格式与本系统不符。").arg(shown(path)));
    FileHeader header;
    QStringList tablesInFile;
    // What else the file holds: each entry's type, name and table.
    struct Entry {
        QString type, name, table;
    };
    std::vector<Entry> others;
    try {
        SqliteLink db(file, SqliteLink::Mode::Read);
        {
            // SQLite lets a value of another type stand in an INTEGER column, so the query itself
            // tests the types and gives the answer as its seventh column.
            Statement q(db.handle(), QStringLiteral("SELECT format, version, backup, name, disk, last, "
                                                    "typeof(disk) = 'integer' AND last IN (0, 1) FROM main.%1")
                                         .arg(quoted(kHeader)));
            if (!q.step() || q.text(0) != kFormat || q.integer(1) < kRowsVersion || q.integer(1) > kOwnTablesImageVersion
                || q.integer(6) == 0)
                throw foreign;
            header.version = int(q.integer(1));
            header.backup = q.text(2);
            header.name = q.text(3);
            header.disk = int(q.integer(4));
            header.last = q.integer(5) != 0;
            // A second header row makes the file foreign, as it would leave open which one counts.
            if (q.step())
                throw foreign;
        }
        {
            // A checksum is a whole number, a digest a blob of its length.
            const QString sumFits =
                keepsDigests(header.version)
                    ? QStringLiteral("typeof(checksum) = 'blob' AND length(checksum) = %1").arg(RowDigest::kBytes)
                    : QStringLiteral("typeof(checksum) = 'integer'");
            Statement q(db.handle(), QStringLiteral("SELECT tablename, columns, part, rows, final, checksum, "
                                                    "typeof(part) = 'integer' AND typeof(rows) = 'integer' AND final IN (0, 1) "
                                                    "AND %1 AND typeof(tablename) = 'text' "
                                                    "FROM main.%2 ORDER BY seq")
                                         .arg(sumFits, quoted(kParts)));
            while (q.step()) {
                if (q.integer(6) == 0)
                    throw foreign;
                header.parts.push_back(
                    {q.text(0), q.text(1), int(q.integer(2)), q.integer(3), q.integer(4) != 0, sumBytes(q.value(5))});
            }
        }
        {
            Statement q(db.handle(), QStringLiteral("SELECT type, name, tbl_name FROM main.sqlite_master"));
            while (q.step()) {
                if (q.text(0) == u"table")
                    tablesInFile << q.text(1);
                else
                    others.push_back({q.text(0), q.text(1), q.text(2)});
            }
        }
    } catch (const BackupError &) {
        // Refusals thrown above pass through unchanged. Other store errors, such as a file that
        // SQLite cannot read or a header table that does not exist, become the same foreign
        // refusal below.
        throw;
    } catch (const StoreError &) {
        throw foreign;
    }
    QStringList partTables;
    for (const PartHeader &part : header.parts) {
        const TableDef *def = nullptr;
        for (const TableDef &t : Schema::tables())
            if (t.name == part.table)
                def = &t;
        // Covers a table unknown to the layout, one newer than the file's version, and columns
        // that differ in name or order. Negative row counts are refused here too, which the start
        // value of -1 in the jobs relies on.
        if (!def || !holds(header.version, *def) || part.columns != columnRecord(*def) || part.rows < 0)
            throw otherLayout;
        // A table may have only one part in a file, because the part is later compared with the
        // whole table.
        if (partTables.contains(part.table))
            throw foreign;
        partTables << part.table;
    }
    const bool image = isImage(header.version);
    const QString sum = sumFunction(header.version);
    for (const QString &table : tablesInFile) {
        // An image keeps the statistics SQLite gathered, if any.
        const bool statistics = image && (table == u"sqlite_stat1" || table == u"sqlite_stat4");
        if (table != kHeader && table != kParts && !partTables.contains(table) && !statistics)
            throw foreign;
    }
    // Rows are read from a file of table parts, and nothing else; an image
    // lands in the database as it is: it holds no view, no trigger and no
    // index but of a table of the layout.
    for (const Entry &entry : others) {
        if (image && (entry.type != u"index" || !partTables.contains(entry.table)))
            throw foreign;
    }
    // Every page, and every table of the file held against its part: its
    // rows must be as many as the part says, with the part's sum; a part of
    // no rows has no rows in the file.
    ReadJobs jobs;
    qint64 allRows = 0;
    for (const PartHeader &part : header.parts)
        allRows += part.rows;
    // The page check is weighted as a quarter of all rows, and the added 1 keeps the weight above
    // zero when there are none: 4000 rows give 1001. quick_check(1) stops at the first problem and
    // answers "ok" when it finds none.
    jobs.add(file, allRows / 4 + 1, [](SqliteLink &db) -> QString {
        Statement check(db.handle(), QStringLiteral("PRAGMA main.quick_check(1)"));
        return check.step() && check.text(0) == u"ok" ? QString() : kForeignFile;
    });
    for (const PartHeader &part : header.parts) {
        // A part of no rows may leave its table out of the file. If the table is there, it is
        // checked like the others.
        if (!tablesInFile.contains(part.table)) {
            if (part.rows != 0)
                throw foreign;
            continue;
        }
        const TableDef *def = &Schema::table(part.table);
        // Whether the file's table has the columns of the layout.
        auto layoutFits = [def, part, image](SqliteLink &db) {
            QStringList columns;
            Statement info(db.handle(), QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(part.table)));
            while (info.step())
                columns << info.text(1);
            // The lists must be equal in order as well as in content. A file of parts has the
            // place column before those of the layout; an image has the layout's columns alone.
            return columns == (image ? QStringList() : QStringList{kPlace}) + def->columnNames();
        };
        // Each index of an image holds exactly its table's rows, in order:
        // the rows' side of the comparison is taken in the pass over them.
        const bool compareIndexes = image && indexes;
        // Comparing indexes adds one more reading of the rows' worth for each index. With 999
        // rows, two index tags and one extra index the weight is 1000 * 4 = 4000, against 1000
        // without the comparison.
        const qint64 weight =
            (part.rows + 1) * (compareIndexes ? qint64(1 + def->indexTags.size() + def->extraIndexes.size()) : 1);
        // The part is copied into the job, but `pass` is held by reference; it stays valid because
        // checkFile waits for the jobs before it returns. A pass runs inside a job, so it must not
        // count on being in the caller's thread.
        jobs.add(file, weight, [def, part, &pass, sum, layoutFits, compareIndexes](SqliteLink &db) -> QString {
            if (!layoutFits(db))
                return kOtherLayout;
            std::optional<DatabaseCheck::IndexComparison> comparison;
            if (compareIndexes)
                comparison.emplace(db, QStringLiteral("main"), part.table);
            // These are further SQL expressions for the same SELECT, so the table is read once for
            // its own sum and for the rows' side of the index comparison.
            const QStringList alsoSums = comparison ? comparison->rowSums() : QStringList();
            const QString from = inPlaceOrder(QStringLiteral("main.") + quoted(part.table));
            qint64 rows = -1;
            QByteArray found;
            QVariantList alsoValues;
            if (pass) {
                // The caller's pass takes over the reading and has to fill in rows, found and
                // alsoValues. If it leaves rows at -1 the part fails, since no accepted part has a
                // negative count.
                pass(db, part, from, sum, rows, found, alsoSums, alsoValues);
            } else {
                const QString also = alsoSums.isEmpty() ? QString() : u',' + alsoSums.join(u',');
                Statement q(db.handle(), QStringLiteral("SELECT count(*), %1(rowid, %2)%3 FROM %4")
                                             .arg(sum, columnList(*def), also, from));
                q.step();
                rows = q.integer(0);
                found = sumBytes(q.value(1));
                // Columns 0 and 1 are the count and the sum, so the further sums start at column
                // 2, in the order of alsoSums.
                for (int i = 0; i < alsoSums.size(); ++i)
                    alsoValues << q.value(2 + i);
            }
            // The count and the sum are settled first; the indexes are compared only for a table
            // whose rows already match its part.
            if (rows != part.rows || found != part.sum)
                return kForeignFile;
            return comparison && !comparison->problem(db, rows, alsoValues).isEmpty() ? kForeignFile : QString();
        });
    }
    jobs.start();
    // This thread only waits and reports, and it stays in the loop after a stop request until the
    // jobs have ended. The share is spread over the caller's range: from 10 to 50 percent, half
    // the work shows 30.
    while (!jobs.finished()) {
        if (progress) {
            if (progress->stopRequested())
                jobs.stop();
            progress->setPercent(firstPercent + int(double(lastPercent - firstPercent) * jobs.share()));
        }
        QThread::msleep(20);
    }
    QString problem;
    try {
        problem = jobs.wait();
    } catch (const StoreError &) {
        throw foreign;
    }
    // Comes before the verdict, because after a stop an empty problem does not show that each job
    // ran to its end.
    if (progress)
        progress->checkStopped();
    if (problem == kOtherLayout)
        throw otherLayout;
    // Any other text from a job, the foreign word included, ends as the foreign refusal.
    if (!problem.isEmpty())
        throw foreign;
    return header;
}

} // namespace BackupFormat

} // namespace vestrolo
