// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"
#include "store/sql/sqlfunctions.h"
#include "store/sql/storeerror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace vestrolo {

class Store;
class SqliteLink;
class TaskProgress;

// A backup of the eleven tables is a series of backup files, one for each
// disk (one in all for a folder). A backup file is a small SQLite database:
// a header says which backup it belongs to, which disk it is and which part
// of which table it holds; every table with rows on that disk follows with
// those rows and their places in stored order. The catalogue `bak` lists the
// files of the last backup by name and disk number.
namespace BackupFiles {
QString extension(); // ".sqlite"
// What every row counts for beyond its own size when a disk is planned.
constexpr qint64 kRowReserve = 2800;
// The size in bytes of a row of the table: text at its full width in UTF-8
// (3 bytes a character), numbers 8, dates 10, dates with time 19, logicals 1.
// A long text counts with its real length in each row, on top of this.
qint64 rowSize(const TableDef &table);
// A table as a progress window names it: "住宿登记（tabdjb）" for the tables
// of the desk's daily work, "表 tabkflx" for the others.
QString shownTable(const QString &table);
// A disk number as the messages write it: right-aligned in 3 characters.
QString diskNumber(int disk);
} // namespace BackupFiles

// A backup file that is missing, unreadable, not one of ours, of another
// backup, or that could not be written. The message names the file and what
// is wrong with it.
class BackupError : public StoreError {
public:
    enum Kind { Missing, Unreadable, Foreign, OtherBackup, WrongDisk, Incomplete, Invalid, WriteFailed, Damaged };
    BackupError(Kind kind, const QString &message) : StoreError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The rows of one table that one backup file holds: those after
// `afterRowId` up to and including `lastRowId`, in stored order.
struct TablePart {
    const TableDef *table = nullptr;
    int part = 0; // 0 for the table's first file
    qint64 afterRowId = 0;
    qint64 lastRowId = 0;
    qint64 rows = 0;
    bool final = false; // no row of the table follows
};

// What goes onto one disk.
struct DiskPlan {
    std::vector<TablePart> parts;
    bool finishesBackup = false; // every table is complete with this disk
    qint64 rows() const;
};

struct CatalogueEntry {
    QString name; // `diskinfo`
    int disk = 0; // `diskno`
};

// What the backup writer and the restore share of the file format: the names
// inside a backup file, the checksum of a table part and the reading of a
// file's header. Not for the screens.
namespace BackupFormat {

inline const QString kFormat = QStringLiteral("Vestrolo backup");
// A file of the first version holds the rows of each table part under the
// table's name, each with its place in stored order (`vestrolo_row`). A file
// of the second is an image of the database itself, copied page by page:
// every table under its own name with its rows in their places and its
// indexes, the header and the list of parts beside them. A whole backup on
// one disk with room for it is an image; a restore copies its pages back.
// Both kept the 64-bit vestrolo_checksum of each part, which some changed
// values slip past; the third and the fourth version are the first and the
// second with the part's vestrolo_digest in its place. The fifth and the
// sixth are the third and the fourth holding the program's own tables too
// (TableDef::firstBackupVersion), and this program writes only them; a file
// of an earlier version restores those tables empty. A program that knows
// fewer versions takes a file of a later one for a stranger
// ("不是本系统的备份文件") and restores nothing.
inline constexpr int kRowsVersion = 1;
inline constexpr int kImageVersion = 2;
inline constexpr int kDigestRowsVersion = 3;
inline constexpr int kDigestImageVersion = 4;
inline constexpr int kOwnTablesRowsVersion = 5;
inline constexpr int kOwnTablesImageVersion = 6;
// Whether a file of the version holds a part of the table.
bool holds(int version, const TableDef &table);
bool isImage(int version);
// Whether a file of the version keeps digests (else checksums).
bool keepsDigests(int version);
// The aggregate that sums a part's rows (its place first, then its columns)
// in a file of the version.
QString sumFunction(int version);
inline const QString kFileAlias = QStringLiteral("vestrolo_file");
// The column that keeps each row's place in stored order.
inline const QString kPlace = QStringLiteral("vestrolo_row");
inline const QString kHeader = QStringLiteral("vestrolo_backup");
inline const QString kParts = QStringLiteral("vestrolo_parts");

// A table of the attached file, as SQL.
QString inFile(const QString &name);
// The file's own tables as the writer makes them in the attached file: the
// header (one row: format, version, backup, name, disk, last, written) and
// the list of parts (one row a table part: table, columns, part, rows,
// final, checksum: the part's sum, by the version's sumFunction), and a
// table part's rows under their places.
QString headerTableSql();
QString headerRowSql();
QString partsTableSql();
QString partRowSql();
QString partDataTableSql(const TableDef &table);
// The table's columns, quoted and separated by commas.
QString columnList(const TableDef &table);
// The header's record of the columns, to tell a file of another layout.
QString columnRecord(const TableDef &table);

// A path as the messages show it.
QString shown(const QString &path);

// The SQLite connection that backup files are attached to and read on: the
// store's own when the data live in SQLite (rows then go between the tables
// and a file in one statement), a private one when they live on a server.
// It knows the program's own SQL functions (SqlFunctions).
class FileConnection {
public:
    explicit FileConnection(Store &store);
    ~FileConnection();
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    // Whether the tables of the store are on this connection too.
    bool holdsTheTables() const { return m_store != nullptr; }
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // A statement prepared once and run for many rows.
    QSqlQuery prepare(const QString &sql);
    static void run(QSqlQuery &query);

private:
    Store *m_store = nullptr;
    QSqlDatabase m_db;
    QString m_name;
};

// The sum of the table's rows in the attached file as a file of the version
// keeps it in its list of parts (a whole number or a blob).
QVariant partSum(FileConnection &connection, int version, const TableDef &table);
// A sum as read from a list of parts or from its aggregate, to compare: the
// 8 bytes of a checksum (big-endian), a digest as it is.
QByteArray sumBytes(const QVariant &sum);
// A table for the sum of its rows: read in the order of their places, never
// through an index.
QString inPlaceOrder(const QString &table);

// A backup file attached to the connection for as long as the object lives.
class Attached {
public:
    Attached(FileConnection &connection, const QString &path);
    ~Attached();
    Attached(const Attached &) = delete;
    Attached &operator=(const Attached &) = delete;

private:
    FileConnection &m_connection;
};

struct PartHeader {
    QString table;
    QString columns;
    int part = 0;
    qint64 rows = 0;
    bool final = false;
    QByteArray sum; // as sumBytes gives it
};

struct FileHeader {
    int version = kRowsVersion;
    QString backup;
    QString name;
    int disk = 0;
    bool last = false;
    std::vector<PartHeader> parts;
};

// Reads and checks the backup file at `file` (told as `path`): our header,
// an intact file, tables of the layout of this system, each holding exactly
// the rows (count and sum) its part in the header says, a part of no
// rows none. Throws BackupError(Foreign) otherwise. It works on read-only
// connections of its own, so that it may run in any thread: every page
// and each table part in jobs of their own at once. `pass` reads a part's
// rows once with the version's sumFunction (SQL), giving their count and sum
// and the values of the aggregates `alsoSums` (RestoreChecks::scan checks
// their values in the same pass); by default only those are taken. An image
// holds nothing but the tables of the layout and their indexes, the header
// and the list of parts; with `indexes` each index of an image is held
// against its table too (a restore copies the indexes as they are), the
// rows' side of it taken in the part's one pass.
// TaskProgress::Stopped when `progress` asks for a stop.
using PartPass = std::function<void(SqliteLink &db, const PartHeader &part, const QString &from, const QString &sumFunction,
                                    qint64 &rows, QByteArray &sum, const QStringList &alsoSums, QVariantList &alsoValues)>;
FileHeader checkFile(const QString &file, const QString &path, const PartPass &pass = {}, bool indexes = false,
                     TaskProgress *progress = nullptr, int firstPercent = 0, int lastPercent = 100);

} // namespace BackupFormat

} // namespace vestrolo
