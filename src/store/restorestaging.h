#pragma once

#include "store/backupformat.h"

#include <QString>
#include <memory>
#include <vector>

namespace vestrolo {

class Store;

// Reads the files of a backup one after the other into temporary tables,
// checking each before anything of it is kept: its header, that it is the
// disk asked for and of the same backup as the others, that each table's
// parts follow each other, and its rows. Only when every table is complete
// do the tables get the staged rows, all in one transaction. The temporary
// tables go with the object. A backup restores onto either database,
// whichever wrote it: the files hold the values as SQLite stores them.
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
    // Copies the rows of a part from the attached file into the server's
    // staging table.
    void stageOnServer(const TableDef &def);
    void replaceOnServer();

    Store &m_store;
    std::unique_ptr<BackupFormat::FileConnection> m_files;
    QString m_backupId;
    bool m_sawLast = false;
    std::vector<Cursor> m_cursors;
};

} // namespace vestrolo
