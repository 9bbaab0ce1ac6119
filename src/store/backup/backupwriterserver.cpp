// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The backup writer's files when the data live on a server: the rows of each
// table part are read from the snapshot of the moment the backup began, a
// batch at a time, and written on a private SQLite connection into the file,
// each value as SQLite stores it.
#include "store/backup/backupwriter.h"

#include "store/clock.h"
#include "store/sql/sqlfunctions.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QSqlQuery>

namespace vestrolo {

using namespace BackupFormat;

namespace {

// Rows copied from a server at a time.
constexpr int kCopyBatch = 2000;

// The one transaction in which the private connection writes a file.
class FileTransaction {
public:
    explicit FileTransaction(FileConnection &files) : m_files(files) { m_files.exec(QStringLiteral("BEGIN")); }
    ~FileTransaction()
    {
        if (m_done)
            return;
        try {
            m_files.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError &) {
            // Gone with the connection at the latest.
        }
    }
    FileTransaction(const FileTransaction &) = delete;
    FileTransaction &operator=(const FileTransaction &) = delete;
    void commit()
    {
        m_files.exec(QStringLiteral("COMMIT"));
        m_done = true;
    }

private:
    FileConnection &m_files;
    bool m_done = false;
};

} // namespace

void BackupWriter::writeFile(const DiskPlan &plan, const QString &part, const QString &name, int disk, TaskProgress *)
{
    FileConnection &files = *m_files;
    Attached file(files, part);
    files.exec(QStringLiteral("PRAGMA %1.page_size = 1024").arg(quoted(kFileAlias)));
    files.exec(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(quoted(kFileAlias)));
    files.exec(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(quoted(kFileAlias)));
    // The header goes in first, committed: a file cut short is told as
    // ours by it (BackupParts).
    {
        FileTransaction header(files);
        files.exec(headerTableSql());
        files.exec(headerRowSql(),
                   {kFormat, kOwnTablesRowsVersion, m_backupId, name, disk, plan.finishesBackup ? 1 : 0, Clock::now().toString(Qt::ISODate)});
        files.exec(partsTableSql());
        header.commit();
    }
    FileTransaction transaction(files);
    for (const TablePart &p : plan.parts) {
        QByteArray sum = RowDigest().value();
        if (p.rows > 0) {
            files.exec(partDataTableSql(*p.table));
            qint64 copied = 0;
            sum = copyFromServer(p, copied);
            if (copied != p.rows)
                throw BackupError(BackupError::WriteFailed, QStringLiteral("数据在备份时改变了。"));
        }
        files.exec(partRowSql(), {p.table->name, columnRecord(*p.table), p.part, p.rows, p.final ? 1 : 0, sum});
    }
    transaction.commit();
}

QByteArray BackupWriter::copyFromServer(const TablePart &part, qint64 &copied)
{
    const Backend server = m_store.backend();
    const TableDef &def = *part.table;
    QStringList marks(qsizetype(def.columns.size()) + 1, QStringLiteral("?"));
    QSqlQuery insert = m_files->prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                                            .arg(inFile(def.name), quoted(kPlace), columnList(def), marks.join(u',')));
    const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? AND rowid <= ? ORDER BY rowid LIMIT %3")
                               .arg(columnList(def), def.qualifiedName(server))
                               .arg(kCopyBatch);
    RowDigest digest;
    copied = 0;
    // The file holds each value as SQLite stores it, whichever database
    // wrote the backup.
    for (qint64 after = part.afterRowId;;) {
        QSqlQuery rows = m_snapshot->exec(select, {after, part.lastRowId});
        int read = 0;
        while (rows.next()) {
            QVariantList values{rows.value(0).toLongLong()};
            for (size_t i = 0; i < def.columns.size(); ++i) {
                const ColumnDef &c = def.columns[i];
                values << Dialect::toStored(Backend::SQLite, c, Dialect::fromStored(server, c, rows.value(int(i) + 1)));
            }
            digest.add(values);
            for (qsizetype i = 0; i < values.size(); ++i)
                insert.bindValue(int(i), values[i]);
            FileConnection::run(insert);
            after = values.front().toLongLong();
            ++read;
            ++copied;
        }
        if (read < kCopyBatch)
            break;
    }
    return digest.value();
}

} // namespace vestrolo
