// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/restorestaging.h"

#include "store/backup/backupimage.h"
#include "store/backup/backupmedia.h"
#include "store/backup/restorechecks.h"
#include "store/backup/restorecopy.h"
#include "store/sql/servercopy.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"
#include "store/tables/trail.h"
#include "store/taskprogress.h"
#include "store/trail/trailkeep.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <algorithm>
#include <mutex>
#include <optional>

namespace vestrolo {

using namespace BackupFormat;

namespace {

// The staging table of a table, a temporary table of the store's connection.
QString staged(Backend backend, const TableDef &table)
{
    return Dialect::temporary(quoted(QStringLiteral("vestrolo_restore_") + table.name), backend);
}

// The bytes of rows sent to a server's staging table at a time.
constexpr qsizetype kCopyChunk = 1 << 20;

// The copy of a backup file in the data folder. Whatever SQLite opened
// beside it while it was read (a journal, or the -wal and -shm of a file
// whose header asks for them) goes with it.
class StagedCopy : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    ~StagedCopy() override
    {
        const QString path = fileName();
        if (path.isEmpty())
            return;
        for (const char *beside : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(beside));
    }
};

} // namespace

RestoreStaging::RestoreStaging(Store &store, const std::vector<CatalogueEntry> &catalogue)
    : m_store(store), m_catalogue(catalogue), m_files(std::make_unique<FileConnection>(store)), m_cursors(Schema::tables().size())
{
    const Backend backend = store.backend();
    const bool server = backend == Backend::Postgres;
    m_direct = !store.isDamaged() && catalogue.size() == 1;
    for (const TableDef &def : Schema::tables()) {
        m_store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(staged(backend, def)));
        // On the server the staging table has the table's own columns and
        // types, and the place of each row.
        m_store.exec(server
                         ? QStringLiteral("CREATE TEMP TABLE %1 (LIKE %2)").arg(staged(backend, def), def.qualifiedName(backend))
                         : QStringLiteral("CREATE TABLE %1 (%2)").arg(staged(backend, def), columnList(def)));
    }
}

RestoreStaging::~RestoreStaging()
{
    for (const TableDef &def : Schema::tables()) {
        QSqlQuery drop(m_store.connection());
        drop.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(staged(m_store.backend(), def)));
    }
}

bool RestoreStaging::complete() const
{
    return std::all_of(m_cursors.begin(), m_cursors.end(), [](const Cursor &c) { return c.final; });
}

const CatalogueEntry *RestoreStaging::otherDiskAt(const BackupTarget &target, const CatalogueEntry &asked) const
{
    for (const CatalogueEntry &entry : m_catalogue)
        if (entry.disk != asked.disk && entry.name != asked.name && QFileInfo::exists(target.filePath(entry.name)))
            return &entry;
    return nullptr;
}

void RestoreStaging::add(const BackupTarget &target, const CatalogueEntry &entry) { stage(prepare(target, entry)); }

std::unique_ptr<RestoreStaging::Prepared> RestoreStaging::prepare(const BackupTarget &target, const CatalogueEntry &entry,
                                                                  TaskProgress *progress)
{
    auto prepared = std::make_unique<Prepared>();
    const QString path = target.filePath(entry.name);
    prepared->path = path;
    prepared->entry = entry;
    const QFileInfo info(path);
    const QString asked = BackupFiles::diskNumber(entry.disk);
    if (!info.exists()) {
        if (const CatalogueEntry *other = otherDiskAt(target, entry)) {
            const QString found = BackupFiles::diskNumber(other->disk);
            throw BackupError(BackupError::WrongDisk,
                              target.diskette ? QStringLiteral("插入的是第%1张恢复盘，不是第%2张恢复盘。").arg(found, asked)
                                              : QStringLiteral("%1 中只有第%2张盘上的备份文件，没有第%3张盘上的 %4。")
                                                    .arg(shown(target.folder()), found, asked, shown(path)));
        }
        throw BackupError(BackupError::Missing, QStringLiteral("没有找到备份文件 %1。").arg(shown(path)));
    }
    if (progress)
        progress->report(
            target.diskette ? QStringLiteral("正在读入第%1张恢复盘……").arg(asked) : QStringLiteral("正在读入备份文件……"), 0);
    // Readable by the owner only: it holds the operators' password hashes.
    prepared->copy =
        std::make_unique<StagedCopy>(m_store.dataFolder() + QStringLiteral("/restore-XXXXXX") + BackupFiles::extension());
    QTemporaryFile &copy = *prepared->copy;
    if (!copy.open())
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("数据目录 %1 不能写入。").arg(shown(m_store.dataFolder())),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly));
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const CopyResult copied = info.isFile() ? copyOff(path, copy) : CopyResult::Unreadable;
    if (copied == CopyResult::Unreadable)
        throw BackupError(BackupError::Unreadable, QStringLiteral("备份文件 %1 不能读取。").arg(shown(path)));
    if (copied == CopyResult::Foreign)
        throw BackupError(BackupError::Foreign, QStringLiteral("文件 %1 不是本系统的备份文件，或者已经损坏。").arg(shown(path)));
    if (copied == CopyResult::NoRoom) {
        const QString reason = QStringLiteral("数据目录 %1 所在的磁盘空间不足，不能读入备份文件，请腾出磁盘空间后再试。")
                                   .arg(shown(m_store.dataFolder()));
        throw StoreError(StoreError::Kind::DiskFull, reason, reason);
    }
    copy.close();
    if (progress) {
        progress->checkStopped();
        progress->report(target.diskette ? QStringLiteral("正在检查第%1张恢复盘上的数据……").arg(asked)
                                         : QStringLiteral("正在检查备份文件中的数据……"),
                         20);
    }
    // Every value of every row is checked in the same pass as the part's
    // count and sum.
    std::mutex found;
    std::vector<std::pair<QString, RestoreChecks::TableFindings>> findings;
    prepared->header = checkFile(
        copy.fileName(), path,
        [&](SqliteLink &db, const PartHeader &part, const QString &from, const QString &sumFunction, qint64 &rows,
            QByteArray &sum, const QStringList &alsoSums, QVariantList &alsoValues) {
            QVariant stored;
            const TableDef &def = Schema::table(part.table);
            RestoreChecks::TableFindings f = RestoreChecks::scan(db, def, from, sumFunction, rows, stored, alsoSums, &alsoValues);
            sum = sumBytes(stored);
            f.twiceKey = RestoreChecks::twiceKey(db, def, QStringLiteral("main.") + quoted(part.table));
            std::lock_guard lock(found);
            findings.emplace_back(part.table, std::move(f));
        },
        true, progress, 20, 100);
    for (const PartHeader &part : prepared->header.parts) {
        RestoreChecks::TableFindings f;
        for (auto &[table, partFindings] : findings)
            if (table == part.table)
                f = std::move(partFindings);
        prepared->findings.push_back(std::move(f));
    }
    return prepared;
}

void RestoreStaging::stage(std::unique_ptr<Prepared> kept)
{
    Prepared &prepared = *kept;
    const QString &path = prepared.path;
    const CatalogueEntry &entry = prepared.entry;
    const FileHeader &header = prepared.header;
    const QString asked = BackupFiles::diskNumber(entry.disk);
    std::optional<Attached> file;
    try {
        file.emplace(*m_files, prepared.copy->fileName());
    } catch (const StoreError &) {
        throw BackupError(BackupError::Foreign, QStringLiteral("文件 %1 不是本系统的备份文件，或者已经损坏。").arg(shown(path)));
    }
    const BackupError other(BackupError::OtherBackup, QStringLiteral("文件 %1 不属于上次的备份。").arg(shown(path)));
    const bool sameBackup = m_backupId.isEmpty() || header.backup == m_backupId;
    const BackupError wrongDisk(BackupError::WrongDisk, QStringLiteral("文件 %1 是第%2张盘上的，不是第%3张盘上的。")
                                                            .arg(shown(path), BackupFiles::diskNumber(header.disk), asked));
    if (header.name != entry.name || header.disk != entry.disk) {
        // A file of another disk of this backup (renamed, or copied to the
        // place of this one) is the wrong disk, not a stranger.
        const bool ofThisBackup = std::any_of(m_catalogue.begin(), m_catalogue.end(), [&](const CatalogueEntry &e) {
            return e.name == header.name && e.disk == header.disk;
        });
        throw sameBackup && ofThisBackup ? wrongDisk : other;
    }
    if (!sameBackup || m_sawLast)
        throw other;

    // Each table's parts must follow on from what the earlier disks held.
    const std::vector<TableDef> &tables = Schema::tables();
    std::vector<Cursor> after = m_cursors;
    // A table the file's version does not hold is restored empty.
    for (size_t t = 0; t < tables.size(); ++t)
        if (!holds(header.version, tables[t]))
            after[t].final = true;
    for (const PartHeader &part : header.parts) {
        const auto def = std::find_if(tables.begin(), tables.end(), [&](const TableDef &t) { return t.name == part.table; });
        Cursor &cursor = after[size_t(def - tables.begin())];
        if (cursor.final || part.part != cursor.nextPart)
            throw other;
        if (part.rows > 0) {
            // (min and max apart: together they would read every row.)
            QSqlQuery first = m_files->exec(QStringLiteral("SELECT min(rowid) FROM %1").arg(inFile(part.table)));
            first.next();
            if (first.value(0).toLongLong() <= cursor.lastRowId)
                throw other;
            QSqlQuery last = m_files->exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(inFile(part.table)));
            last.next();
            cursor.lastRowId = last.value(0).toLongLong();
        }
        cursor.nextPart = part.part + 1;
        cursor.final = part.final;
    }
    const bool allFinal = std::all_of(after.begin(), after.end(), [](const Cursor &c) { return c.final; });
    if (header.last != allFinal)
        throw other;
    // A value that breaks its column's rule refuses the restore before any
    // of it is staged (a server's column would refuse some of them itself).
    for (const RestoreChecks::TableFindings &f : prepared.findings)
        if (!f.badValue.isEmpty())
            throw BackupError(BackupError::Invalid, f.badValue);

    if (m_direct) {
        file.reset();
    } else {
        stageRows(header);
    }
    for (size_t i = 0; i < header.parts.size(); ++i)
        m_findings.add(Schema::table(header.parts[i].table), std::move(prepared.findings[i]));
    m_cursors = after;
    m_backupId = header.backup;
    m_sawLast = header.last;
    if (m_direct)
        m_kept = std::move(kept);
}

void RestoreStaging::stageRows(const FileHeader &header)
{
    Transaction transaction(m_store);
    for (const PartHeader &part : header.parts) {
        if (part.rows == 0)
            continue;
        const TableDef &def = Schema::table(part.table);
        if (m_files->holdsTheTables())
            m_store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                             .arg(staged(m_store.backend(), def), columnList(def), inFile(part.table)));
        else
            copyToServer(def, staged(m_store.backend(), def));
    }
    transaction.commit();
}

void RestoreStaging::copyToServer(const TableDef &def, const QString &into)
{
    const Backend server = m_store.backend();
    QSqlQuery rows =
        m_files->prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(columnList(def), inFile(def.name)));
    FileConnection::run(rows);
    // COPY's text format: a line a row, its values apart by tabs. The file
    // holds each value as SQLite stores it.
    ServerCopy copy(m_store, QStringLiteral("COPY %1 (rowid, %2) FROM STDIN").arg(into, columnList(def)));
    QByteArray lines;
    while (rows.next()) {
        lines += QByteArray::number(rows.value(0).toLongLong());
        for (size_t i = 0; i < def.columns.size(); ++i) {
            const ColumnDef &c = def.columns[i];
            lines += '\t';
            ServerCopy::appendValue(lines, Dialect::toStored(server, c, Dialect::fromStored(Backend::SQLite, c, rows.value(int(i) + 1))));
        }
        lines += '\n';
        if (lines.size() >= kCopyChunk) {
            copy.send(lines);
            lines.clear();
        }
    }
    copy.send(lines);
    copy.finish();
}

void RestoreStaging::replaceOnServer()
{
    const Backend server = m_store.backend();
    // The rows of a backup of one file go from its checked copy straight
    // into the tables.
    std::optional<Attached> file;
    if (m_kept)
        file.emplace(*m_files, m_kept->copy->fileName());
    auto rowsInFile = [&](const TableDef &def) {
        qint64 rows = 0;
        for (const PartHeader &part : m_kept->header.parts)
            if (part.table == def.name)
                rows += part.rows;
        return rows;
    };
    try {
        m_store.retrying([&] {
            Transaction transaction(m_store);
            // Every table for this desk alone: other desks' saves wait for
            // the restore, then see the rows restored.
            for (const TableDef &def : Schema::tables())
                if (!def.appendOnly)
                    m_store.table(def.name).takeForSoleUse();
            for (const TableDef &def : Schema::tables()) {
                const QString table = def.qualifiedName(server);
                // A table whose rows are only ever added stays; the trail
                // takes the backup's entries besides.
                if (def.appendOnly) {
                    if (def.name == Tables::trail)
                        Trail::addRestored(m_store, staged(server, def), m_catalogue.front().name);
                    continue;
                }
                m_store.exec(QStringLiteral("DELETE FROM %1").arg(table));
                if (!m_kept)
                    m_store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                                     .arg(table, columnList(def), staged(server, def)));
                else if (rowsInFile(def) > 0)
                    copyToServer(def, table);
                // New rows are stored after the restored ones. The desk may
                // only draw numbers (USAGE), not set the sequence: it draws
                // until it is past the last place restored.
                m_store.exec(QStringLiteral("SELECT count(nextval(pg_get_serial_sequence(?, 'rowid'))) FROM generate_series(1, "
                                            "(SELECT coalesce(max(rowid), 0) FROM %1) - nextval(pg_get_serial_sequence(?, 'rowid')))")
                                 .arg(table),
                             {table, table});
            }
            transaction.commit();
        });
    } catch (const TableBusy &) {
        throw StoreError(QStringLiteral("数据表正被其他程序使用，现在不能恢复，请稍后再试！"));
    }
}

bool RestoreStaging::replacesOnItsOwn() const
{
    return m_direct && m_kept && !m_store.isDamaged() && m_store.backend() == Backend::SQLite;
}

void RestoreStaging::replaceTables(TaskProgress *progress)
{
    if (!complete())
        throw BackupError(BackupError::Incomplete, QStringLiteral("备份不完整：备份记录中的文件没有包括全部数据。"));
    // The rules that hold across the rows of every disk, whichever database
    // the rows go into.
    // A table spread over several disks has its keys held against each
    // other in its staged rows.
    auto twiceAcrossParts = [this](const TableDef &def) {
        const Backend backend = m_store.backend();
        const QString sql = RestoreChecks::twiceKeyQuery(def, staged(backend, def), backend);
        if (sql.isEmpty())
            return QString();
        QSqlQuery twice = m_store.exec(sql);
        return twice.next() ? twice.value(0).toString() : QString();
    };
    if (const QString violation = m_findings.firstViolation(twiceAcrossParts); !violation.isEmpty())
        throw BackupError(BackupError::Invalid, violation);
    if (m_store.backend() == Backend::Postgres) {
        replaceOnServer();
        return;
    }
    if (replacesOnItsOwn()) {
        if (imageMatches())
            replaceFromImage(progress);
        else
            replaceFromFile(progress);
        return;
    }
    if (m_direct && m_kept) {
        // Found damaged since the file was read: the rows are staged for
        // the new file after all.
        Attached file(*m_files, m_kept->copy->fileName());
        stageRows(m_kept->header);
    }
    if (m_store.isDamaged()) {
        m_store.rebuild([this](const QString &schema) {
            for (const TableDef &def : Schema::tables())
                m_store.exec(QStringLiteral("INSERT INTO %1.%2 (rowid, %3) SELECT rowid, %3 FROM %4 ORDER BY rowid")
                                 .arg(quoted(schema), quoted(def.name), columnList(def), staged(m_store.backend(), def)));
        });
        return;
    }
    // The write transaction is sole use of every table while its rows are
    // replaced; another program writing makes it wait, then fail.
    std::optional<Transaction> transaction;
    transaction.emplace(m_store);
    for (const TableDef &def : Schema::tables()) {
        // The table's indexes are built again once its rows are in, which
        // is several times faster than keeping them up to date row by row.
        QStringList names;
        QStringList indexes;
        {
            QSqlQuery q = m_store.exec(
                QStringLiteral(
                    "SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
                {def.name});
            while (q.next()) {
                names << q.value(0).toString();
                indexes << q.value(1).toString();
            }
        }
        for (const QString &name : names)
            m_store.exec(QStringLiteral("DROP INDEX main.%1").arg(quoted(name)));
        const QString table = def.qualifiedName(m_store.backend());
        m_store.exec(QStringLiteral("DELETE FROM %1").arg(table));
        m_store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                         .arg(table, columnList(def), staged(m_store.backend(), def)));
        for (const QString &index : indexes)
            m_store.exec(index);
    }
    transaction->commit();
    // The journal of so large a write gives its room back to the disk.
    QSqlQuery checkpoint(m_store.connection());
    checkpoint.exec(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
}

bool RestoreStaging::imageMatches() const
{
    return m_kept && isImage(m_kept->header.version)
           && BackupImage::takesThePlaceOf(m_kept->copy->fileName(), m_store.databasePath());
}

void RestoreStaging::replaceFromImage(TaskProgress *progress)
{
    const QString image = m_kept->copy->fileName();
    if (progress) {
        progress->checkStopped();
        progress->report(QStringLiteral("正在恢复全部数据表……"), 0);
    }
    // The header and the list of parts are no tables of the database; the
    // pages they leave hold nothing. Dropped in a transaction of its own, so
    // that a failure leaves the checked image whole (and nothing is copied).
    {
        SqliteLink file(image, SqliteLink::Mode::Own);
        file.exec(QStringLiteral("PRAGMA secure_delete = ON"));
        // The image is a copy of our own that is read right after and then
        // thrown away: its journal may stay in memory, and nothing of it
        // need wait for the disk (the database's commit does).
        file.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        file.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        file.exec(QStringLiteral("BEGIN IMMEDIATE"));
        file.exec(QStringLiteral("DROP TABLE main.%1").arg(quoted(kHeader)));
        file.exec(QStringLiteral("DROP TABLE main.%1").arg(quoted(kParts)));
        file.exec(QStringLiteral("COMMIT"));
    }
    // Every page of the checked image takes the place of the database's, in
    // one write transaction on a connection of its own; another program
    // writing makes it wait, then fail. Until the last step a stop rolls
    // back.
    SqliteLink from(image, SqliteLink::Mode::Read);
    SqliteLink link(m_store.databasePath(), SqliteLink::Mode::Write);
    link.copyPagesFrom(from, QStringLiteral("main"), [&](qint64 copied, qint64 pages, bool last) {
        if (!progress)
            return;
        progress->checkStopped();
        progress->setPercent(int(95 * copied / pages));
        if (last) {
            if (!progress->pastReturn())
                throw TaskProgress::Stopped{};
            progress->report(QStringLiteral("正在写入磁盘……"), 95);
        }
    });
    // The journal of so large a write gives its room back to the disk.
    try {
        link.exec(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
    } catch (const StoreError &) {
        // A reader holds it; the next checkpoint does it.
    }
    m_kept.reset();
}

void RestoreStaging::replaceFromFile(TaskProgress *progress)
{
    // On a write connection of its own, in one transaction that is sole use
    // of every table while its rows are replaced; another program writing
    // makes it wait, then fail. Until the commit a stop rolls back.
    SqliteLink link(m_store.databasePath(), SqliteLink::Mode::Write);
    if (progress)
        link.stopWhen(progress->stopFlag());
    // The indexes are built again by sorting every row; a few threads sort
    // at once.
    link.exec(QStringLiteral("PRAGMA threads = 4"));
    link.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kFileAlias)), {m_kept->copy->fileName()});
    const FileHeader &header = m_kept->header;
    auto rowsOf = [&](const TableDef &def) {
        for (const PartHeader &part : header.parts)
            if (part.table == def.name)
                return part.rows;
        return qint64(0);
    };
    // The share done: emptying, filling and each index of a table count
    // its rows once each.
    qint64 total = 1;
    for (const TableDef &def : Schema::tables())
        total += rowsOf(def) * qint64(2 + def.indexTags.size() + def.extraIndexes.size());
    qint64 done = 0;
    auto advance = [&](qint64 units) {
        done += units;
        if (progress) {
            progress->checkStopped();
            progress->setPercent(int(95 * done / total));
        }
    };
    link.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const TableDef &def : Schema::tables()) {
            const qint64 rows = rowsOf(def);
            if (progress) {
                progress->checkStopped();
                progress->report(QStringLiteral("正在恢复%1……").arg(BackupFiles::shownTable(def.name)), int(95 * done / total));
            }
            // The table's indexes are built again once its rows are in,
            // which is several times faster than keeping them up to date
            // row by row.
            QStringList names, indexes;
            {
                Statement q(link.handle(), QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' "
                                                          "AND tbl_name = ? AND sql IS NOT NULL"));
                q.bind(1, def.name);
                while (q.step()) {
                    names << q.text(0);
                    indexes << q.text(1);
                }
            }
            for (const QString &name : names)
                link.exec(QStringLiteral("DROP INDEX main.%1").arg(quoted(name)));
            const QString table = def.qualifiedName(Backend::SQLite);
            link.exec(QStringLiteral("DELETE FROM %1").arg(table));
            advance(rows);
            if (rows > 0)
                link.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 ORDER BY rowid")
                              .arg(table, columnList(def), inFile(def.name)));
            advance(rows);
            for (const QString &index : indexes) {
                link.exec(index);
                advance(rows);
            }
        }
        if (progress && !progress->pastReturn())
            throw TaskProgress::Stopped{};
        if (progress)
            progress->report(QStringLiteral("正在写入磁盘……"), 95);
    } catch (...) {
        try {
            link.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError &) {
            // Rolled back with the connection at the latest.
        }
        throw;
    }
    link.exec(QStringLiteral("COMMIT"));
    link.exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(kFileAlias)));
    // The journal of so large a write gives its room back to the disk.
    try {
        link.exec(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
    } catch (const StoreError &) {
        // A reader holds it; the next checkpoint does it.
    }
    m_kept.reset();
}

} // namespace vestrolo
