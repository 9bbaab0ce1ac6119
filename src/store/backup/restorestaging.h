// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/backup/backupformat.h"
#include "store/backup/restorechecks.h"

#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

namespace vestrolo {

class Store;
class TaskProgress;
struct BackupTarget;

// Reads the files of a backup one after the other into temporary tables,
// checking each before anything of it is kept: its header, that it is the
// disk asked for and of the same backup as the others, that each table's
// parts follow each other, and its rows. Only when every table is complete
// and every staged value fits its column and the rules of the tables
// (RestoreChecks) do the tables get the staged rows, all in one
// transaction. The temporary tables go with the object; the copy of a
// backup file read off its disk is readable by its owner only and is gone
// when the file has been read. A backup restores onto either database,
// whichever wrote it: the files hold the values as SQLite stores them.
class RestoreStaging {
public:
    // `catalogue`: every file of the backup, to tell the wrong disk of it.
    RestoreStaging(Store &store, const std::vector<CatalogueEntry> &catalogue);
    ~RestoreStaging();
    RestoreStaging(const RestoreStaging &) = delete;
    RestoreStaging &operator=(const RestoreStaging &) = delete;

    // Reads the file of the catalogue entry at the target. Throws BackupError
    // and keeps nothing of the file when it is not the file asked for; a
    // file of another disk of the same backup is named as the wrong disk.
    void add(const BackupTarget &target, const CatalogueEntry &entry);

    // The same in two steps: prepare() copies the file off its disk and
    // checks it (every page, every part's rows and sum, every value),
    // on connections of its own, so that it may run in another thread,
    // telling `progress` how far it has come; stage() then holds the file
    // against the disks read before and keeps its rows. Neither changes the
    // tables.
    struct Prepared {
        QString path; // at the target
        CatalogueEntry entry;
        std::unique_ptr<QTemporaryFile> copy; // readable by its owner only, gone with the object
        BackupFormat::FileHeader header;
        std::vector<RestoreChecks::TableFindings> findings; // for each part of the header
    };
    std::unique_ptr<Prepared> prepare(const BackupTarget &target, const CatalogueEntry &entry, TaskProgress *progress = nullptr);
    void stage(std::unique_ptr<Prepared> prepared);
    bool complete() const;
    // Replaces the rows of every table with the staged rows, in their stored
    // places. Throws BackupError before it changes anything when some table
    // is not complete (Incomplete) or a staged value or row breaks a rule of
    // the tables (Invalid). A damaged database is not written: a new file
    // with the staged rows takes its place.
    void replaceTables(TaskProgress *progress = nullptr);
    // Whether replaceTables() works on a connection of its own (and may run
    // in another thread, stopped by `progress` until its commit): on SQLite,
    // from a backup of one file, into a sound database.
    bool replacesOnItsOwn() const;

private:
    struct Cursor {
        qint64 lastRowId = 0;
        int nextPart = 0;
        bool final = false;
    };
    // The catalogue entry other than `asked` whose file lies at the target.
    const CatalogueEntry *otherDiskAt(const BackupTarget &target, const CatalogueEntry &asked) const;
    // Copies the rows of a part from the attached file into a table of the
    // server (its staging table, or the table itself).
    void copyToServer(const TableDef &def, const QString &into);
    void replaceOnServer();
    // Puts the rows of the file into the staging tables.
    void stageRows(const BackupFormat::FileHeader &header);
    // Replaces the rows of every table straight from the one file kept.
    void replaceFromFile(TaskProgress *progress);
    // Whether the file kept is an image of a database of the same shape as
    // this one (settings, tables and indexes), whose pages may take the
    // place of the database's.
    bool imageMatches() const;
    // Copies every page of the image kept into the database.
    void replaceFromImage(TaskProgress *progress);

    Store &m_store;
    std::vector<CatalogueEntry> m_catalogue;
    std::unique_ptr<BackupFormat::FileConnection> m_files;
    QString m_backupId;
    bool m_sawLast = false;
    std::vector<Cursor> m_cursors;
    RestoreChecks::Findings m_findings;
    // A backup of one file is not staged: its checked copy is kept until
    // the tables take its rows (on a server straight from the file).
    bool m_direct = false;
    std::unique_ptr<Prepared> m_kept;
};

} // namespace vestrolo
