#pragma once

#include "store/schema.h"
#include "store/storeerror.h"

#include <QString>
#include <vector>

namespace vestrolo {

class Store;
struct BackupTarget;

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
// A disk number as the messages write it: right-aligned in 3 characters.
QString diskNumber(int disk);
} // namespace BackupFiles

// A backup file that is missing, unreadable, not one of ours, of another
// backup, or that could not be written. The message names the file and what
// is wrong with it.
class BackupError : public StoreError {
public:
    enum Kind { Missing, Unreadable, Foreign, OtherBackup, WrongDisk, Incomplete, WriteFailed };
    BackupError(Kind kind, const QString &message) : StoreError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The rows of one table that one backup file holds: those after
// `afterRowId` up to and including `lastRowId`, in stored order.
struct TablePart {
    const TableDef *table = nullptr;
    int part = 0;          // 0 for the table's first file
    qint64 afterRowId = 0;
    qint64 lastRowId = 0;
    qint64 rows = 0;
    bool final = false;    // no row of the table follows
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

// Writes one backup, disk after disk: each plan takes the rows that fit into
// a disk's free space, continuing where the last disk written ended. A file
// is written under a temporary name, read back and only then given its own
// name; the catalogue changes only when the whole backup is written.
class BackupWriter {
public:
    explicit BackupWriter(Store &store);

    bool finished() const;
    // The next rows, table by table in catalogue order, whose planning size
    // (row size plus the reserve) fits into that many bytes. Tables that are
    // already complete and empty ones cost nothing.
    DiskPlan plan(qint64 freeBytes) const;
    // The planning size of every row still to be written.
    qint64 bytesNeeded() const;
    // An 8-character name from the clock (day, hour, minute, second), not
    // used by this backup, by the catalogue, or by a file at the target.
    QString newName(const BackupTarget &target) const;
    // Writes the plan into the new file `path`; throws BackupError and leaves
    // no file behind when that fails.
    void write(const DiskPlan &plan, const QString &path, const QString &name, int disk);
    const std::vector<CatalogueEntry> &written() const { return m_written; }
    // Replaces the catalogue with the files written, in one transaction.
    void record();

private:
    struct Cursor {
        qint64 lastRowId = 0;
        int nextPart = 0;
        bool final = false;
    };
    Store &m_store;
    QString m_backupId;
    std::vector<Cursor> m_cursors; // one for each table, in catalogue order
    std::vector<CatalogueEntry> m_written;
};

// Reads the files of a backup one after the other into temporary tables,
// checking each before anything of it is kept: its header, that it is the
// disk asked for and of the same backup as the others, that each table's
// parts follow each other, and its rows. Only when every table is complete
// do the tables get the staged rows, all in one transaction. The temporary
// tables go with the object.
class RestoreStaging {
public:
    explicit RestoreStaging(Store &store);
    ~RestoreStaging();
    RestoreStaging(const RestoreStaging &) = delete;
    RestoreStaging &operator=(const RestoreStaging &) = delete;

    // Reads the file of the catalogue entry at `path`. Throws BackupError and
    // keeps nothing of the file when it is not the file asked for.
    void add(const QString &path, const CatalogueEntry &entry);
    bool complete() const;
    // Replaces the rows of every table with the staged rows, in their stored
    // places. Throws BackupError (Incomplete) before it changes anything when
    // some table is not complete.
    void replaceTables();

private:
    struct Cursor {
        qint64 lastRowId = 0;
        int nextPart = 0;
        bool final = false;
    };
    Store &m_store;
    QString m_backupId;
    bool m_sawLast = false;
    std::vector<Cursor> m_cursors;
};

} // namespace vestrolo
