#pragma once

#include "store/backupformat.h"

#include <QString>
#include <memory>
#include <vector>

namespace vestrolo {

class Store;
class TableSnapshot;
struct BackupTarget;

// Writes one backup, disk after disk: each plan takes the rows that fit into
// a disk's free space, continuing where the last disk written ended. A file
// is written under a temporary name, read back and only then given its own
// name; the catalogue changes only when the whole backup is written. On a
// server every disk holds the tables as they were when the backup began.
class BackupWriter {
public:
    explicit BackupWriter(Store &store);
    ~BackupWriter();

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
    // Replaces the catalogue with the files written, in one transaction,
    // noting when and to which path (as typed) the backup went.
    void record(const QString &target);

private:
    struct Cursor {
        qint64 lastRowId = 0;
        int nextPart = 0;
        bool final = false;
    };
    // Copies the rows of a part from the server into the attached file;
    // returns their checksum.
    qint64 copyFromServer(const TablePart &part, qint64 &copied);

    Store &m_store;
    std::unique_ptr<TableSnapshot> m_snapshot;
    std::unique_ptr<BackupFormat::FileConnection> m_files;
    QString m_backupId;
    std::vector<Cursor> m_cursors; // one for each table, in catalogue order
    std::vector<CatalogueEntry> m_written;
};

} // namespace vestrolo
