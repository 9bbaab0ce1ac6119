// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/backup/backupformat.h"
#include "store/integrity/databasecheck.h"

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

namespace vestrolo {

class Store;
class TableSnapshot;
class TaskProgress;
class ReadJobs;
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
    // no file behind when that fails or is stopped (TaskProgress::Stopped).
    // On SQLite it works on connections of its own and may run in another
    // thread, telling `progress` how far it has come; with the first disk
    // it checks the whole database at once (every page, every index against
    // its table, the catalogue) and throws BackupError(Damaged) with what it
    // found when the database is damaged. On a server it runs in the
    // store's thread.
    void write(const DiskPlan &plan, const QString &path, const QString &name, int disk, TaskProgress *progress = nullptr);
    // Whether write() works on connections of its own (may run in another thread).
    bool writesOnItsOwn() const;
    // On SQLite, starts the check of the whole database (every page, every
    // index against its table, the catalogue) on connections of its own, at
    // once with what follows; the first disk written waits for its end.
    void startCheck();
    // Whether that check has not been waited for yet.
    bool checking() const { return m_check != nullptr; }
    // Waits for the check (from any thread), telling `progress` how far it
    // has come between the two percents; throws BackupError(Damaged) with
    // what it found when the database is damaged.
    void finishCheck(TaskProgress *progress = nullptr, int firstPercent = 0, int lastPercent = 100);
    const std::vector<CatalogueEntry> &written() const { return m_written; }
    // Replaces the catalogue with the files written, in one transaction,
    // noting when and to which path (as typed) the backup went. On SQLite
    // it works on a connection of its own (writesOnItsOwn()) and may run in
    // another thread, so that waiting for the disk leaves the screens free.
    void record(const QString &target);

private:
    struct Cursor {
        qint64 lastRowId = 0;
        int nextPart = 0;
        bool final = false;
    };
    // On a server (backupwriterserver.cpp): writes the plan's rows into the
    // new file on the private connection, copying the rows of a part from
    // the server into the attached file and returning their digest.
    void writeFile(const DiskPlan &plan, const QString &part, const QString &name, int disk, TaskProgress *progress);
    QByteArray copyFromServer(const TablePart &part, qint64 &copied);
    // Copies the plan's rows on a connection of its own into the new file;
    // checks the database meanwhile when it has not been checked yet.
    void copyOnSqlite(const DiskPlan &plan, const QString &part, const QString &name, int disk, TaskProgress *progress);
    // record() on a connection of its own to the catalogue's file.
    void recordOnSqlite(const QString &target);
    // Whether the disk takes an image of the database: the whole backup on
    // the first disk, with room for every page.
    bool imageFits(const DiskPlan &plan, int disk, const QString &part) const;

    Store &m_store;
    std::unique_ptr<TableSnapshot> m_snapshot;
    std::unique_ptr<BackupFormat::FileConnection> m_files;
    QString m_backupId;
    std::vector<Cursor> m_cursors; // one for each table, in catalogue order
    std::vector<CatalogueEntry> m_written;
    std::unique_ptr<ReadJobs> m_check;
    std::vector<TableFigures> m_figures; // of each table, from the check
    std::atomic<int> m_figuresTaken{0};  // how many of them are in
    // Waits until the check has the figures of every table, or has ended.
    void waitForFigures(TaskProgress *progress);
    QString m_databasePath, m_catalogPath;
};

} // namespace vestrolo
