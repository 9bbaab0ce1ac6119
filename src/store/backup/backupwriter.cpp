// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The backup writer: the plan of each disk, the file of each disk written,
// read back and named, the rows of a part (or the image of the database)
// copied on SQLite while the database is checked, and the catalogue. The
// rows of a server are copied in backupwriterserver.cpp, the image in
// backupimage.cpp.
#include "store/backup/backupwriter.h"

#include "store/backup/backupimage.h"
#include "store/backup/backupmedia.h"
#include "store/backup/backupparts.h"
#include "store/clock.h"
#include "store/integrity/databasecheck.h"
#include "store/sql/readjobs.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"
#include "store/tables/catalogue.h"
#include "store/taskprogress.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vestrolo {

using namespace BackupFormat;

namespace {

bool hasLongText(const TableDef &table)
{
    return std::any_of(table.columns.begin(), table.columns.end(),
                       [](const ColumnDef &c) { return c.type == ColumnType::LongText; });
}

// The planning size of a row as SQL over the table's columns.
QString rowCostSql(Backend backend, const TableDef &table)
{
    QString sql = QString::number(BackupFiles::rowSize(table) + BackupFiles::kRowReserve);
    for (const ColumnDef &c : table.columns)
        if (c.type == ColumnType::LongText)
            sql += QStringLiteral(" + ") + Dialect::byteLength(quoted(c.name), backend);
    return sql;
}

// Flushes a file, or the entry of a folder, to the disk.
bool syncToDisk(const QString &path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

BackupWriter::BackupWriter(Store &store)
    : m_store(store), m_snapshot(std::make_unique<TableSnapshot>(store)), m_files(std::make_unique<FileConnection>(store)),
      m_backupId(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_cursors(Schema::tables().size()),
      m_databasePath(store.backend() == Backend::SQLite ? store.databasePath() : QString()),
      m_catalogPath(store.backend() == Backend::SQLite ? store.catalogPath() : QString())
{
}

BackupWriter::~BackupWriter() = default;

bool BackupWriter::finished() const
{
    return std::all_of(m_cursors.begin(), m_cursors.end(), [](const Cursor &c) { return c.final; });
}

DiskPlan BackupWriter::plan(qint64 freeBytes) const
{
    DiskPlan plan;
    qint64 budget = std::max<qint64>(freeBytes, 0);
    // On SQLite the counts are read on a connection of their own, so that
    // the screen may plan in another thread (counting a large table takes
    // a while); on a server in the snapshot of the backup.
    std::optional<SqliteLink> own;
    if (!m_databasePath.isEmpty())
        own.emplace(m_databasePath, SqliteLink::Mode::Read);
    // The first `columns` values of the query's first row.
    auto firstRow = [&](const QString &sql, const QVariantList &values = {}, int columns = 1) {
        QVariantList row;
        if (own) {
            Statement q(own->handle(), sql);
            q.bind(values);
            if (q.step())
                for (int i = 0; i < columns; ++i)
                    row << q.value(i);
        } else {
            QSqlQuery q = m_snapshot->exec(sql, values);
            if (q.next())
                for (int i = 0; i < columns; ++i)
                    row << q.value(i);
        }
        return row;
    };
    const std::vector<TableDef> &tables = Schema::tables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const Cursor &cursor = m_cursors[i];
        if (cursor.final)
            continue;
        const TableDef &def = tables[i];
        const QString table = def.qualifiedName(m_store.backend());
        const qint64 leastCost = BackupFiles::rowSize(def) + BackupFiles::kRowReserve;
        const qint64 most = budget / leastCost;
        qint64 rows = 0;
        qint64 last = cursor.lastRowId;
        qint64 used = 0;
        bool final = false;
        if (!hasLongText(def)) {
            // Every row costs the same: as many as fit, or all that are left.
            // Counted alone and without a condition, SQLite counts along the
            // smallest index; the greatest place alone is one step down the
            // tree.
            qint64 remaining = 0, greatest = 0;
            if (cursor.lastRowId == 0) {
                remaining = firstRow(QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toLongLong();
                greatest = firstRow(QStringLiteral("SELECT max(rowid) FROM %1").arg(table)).value(0).toLongLong();
            } else {
                const QVariantList left =
                    firstRow(QStringLiteral("SELECT count(*), max(rowid) FROM %1 WHERE rowid > ?").arg(table), {cursor.lastRowId}, 2);
                remaining = left.value(0).toLongLong();
                greatest = left.value(1).toLongLong();
            }
            rows = std::min(remaining, most);
            final = rows == remaining;
            if (final && rows > 0) {
                last = greatest;
            } else if (rows > 0) {
                last = firstRow(QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1 OFFSET ?").arg(table),
                                {cursor.lastRowId, rows - 1})
                           .value(0)
                           .toLongLong();
            }
            used = rows * leastCost;
        } else {
            if (most > 0) {
                // The longest run of the next rows whose sizes add up to no
                // more than the budget.
                const QVariantList q = firstRow(
                    QStringLiteral("SELECT count(*), coalesce(max(rid), 0), coalesce(max(used), 0) FROM ("
                                   " SELECT rid, sum(cost) OVER (ORDER BY rid ROWS UNBOUNDED PRECEDING) AS used FROM ("
                                   "  SELECT rowid AS rid, %1 AS cost FROM %2 WHERE rowid > ? ORDER BY rowid LIMIT ?) AS costs"
                                   ") AS sums WHERE used <= ?")
                        .arg(rowCostSql(m_store.backend(), def), table),
                    {cursor.lastRowId, most, budget}, 3);
                rows = q.value(0).toLongLong();
                if (rows > 0)
                    last = q.value(1).toLongLong();
                used = q.value(2).toLongLong();
            }
            final = !firstRow(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE rowid > ?)").arg(table), {last})
                         .value(0)
                         .toBool();
        }
        if (rows == 0 && !final)
            break; // the disk is full before this table's next row
        plan.parts.push_back({&def, cursor.nextPart, cursor.lastRowId, last, rows, final});
        budget -= used;
        if (!final)
            break;
    }
    plan.finishesBackup = true;
    for (size_t i = 0; i < tables.size(); ++i) {
        bool final = m_cursors[i].final;
        for (const TablePart &p : plan.parts)
            if (p.table == &tables[i])
                final = p.final;
        plan.finishesBackup = plan.finishesBackup && final;
    }
    return plan;
}

qint64 BackupWriter::bytesNeeded() const
{
    qint64 total = 0;
    const std::vector<TableDef> &tables = Schema::tables();
    for (size_t i = 0; i < tables.size(); ++i) {
        if (m_cursors[i].final)
            continue;
        QSqlQuery q =
            m_snapshot->exec(QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE rowid > ?")
                                 .arg(rowCostSql(m_store.backend(), tables[i]), tables[i].qualifiedName(m_store.backend())),
                             {m_cursors[i].lastRowId});
        q.next();
        total += q.value(0).toLongLong();
    }
    return total;
}

QString BackupWriter::newName(const BackupTarget &target) const
{
    const QStringList catalogued = m_store.table(Tables::backupCatalogue).texts(Catalogue::fileName);
    const QDateTime now = Clock::now();
    // A month of seconds: past that every name of the month is taken.
    for (int step = 0; step < 31 * 24 * 3600; ++step) {
        const QString name = now.addSecs(step).toString(QStringLiteral("ddhhmmss"));
        const bool used =
            std::any_of(m_written.begin(), m_written.end(), [&](const CatalogueEntry &e) { return e.name == name; });
        const QString path = target.filePath(name);
        if (!used && !catalogued.contains(name) && !QFileInfo::exists(path) && !QFileInfo::exists(path + BackupParts::suffix()))
            return name;
    }
    throw BackupError(BackupError::WriteFailed, QStringLiteral("%1 中的备份文件名已经用完。").arg(shown(target.folder())));
}

bool BackupWriter::writesOnItsOwn() const { return m_files->holdsTheTables(); }

void BackupWriter::write(const DiskPlan &plan, const QString &path, const QString &name, int disk, TaskProgress *progress)
{
    const QString part = path + BackupParts::suffix();
    // What a backup to this folder that was cut short left behind goes first.
    for (const QString &gone : BackupParts::removeAbandoned(QFileInfo(path).absolutePath()))
        m_store.log(QStringLiteral("删除中断的备份留下的文件 %1").arg(gone));
    auto refused = [&](const QString &why) {
        return BackupError(BackupError::WriteFailed, QStringLiteral("备份文件 %1 写入失败：%2").arg(shown(path), why));
    };
    auto failed = [&](const QString &why) {
        QFile::remove(part);
        return refused(why);
    };
    if (QFileInfo::exists(path))
        throw refused(QStringLiteral("文件已经存在。"));
    // Readable by the owner only, and locked while it is written.
    const BackupParts::Writing writing(part);
    if (writing.existed())
        throw refused(QStringLiteral("文件已经存在。"));
    bool named = false;
    try {
        try {
            if (m_files->holdsTheTables())
                copyOnSqlite(plan, part, name, disk, progress);
            else
                writeFile(plan, part, name, disk, progress);
            if (!syncToDisk(part, false))
                throw failed(QStringLiteral("不能写到磁盘上。"));
            if (progress)
                progress->checkStopped();
            if (!QFile::rename(part, path))
                throw failed(QStringLiteral("不能命名文件。"));
            named = true;
            syncToDisk(QFileInfo(path).absolutePath(), true);
        } catch (const BackupError &) {
            QFile::remove(part);
            throw;
        } catch (const StoreError &error) {
            throw failed(error.message());
        }
        // Read back what was written before the file counts as written:
        // every page, every part's rows and digest.
        if (progress)
            progress->report(disk > 1 || !plan.finishesBackup
                                 ? QStringLiteral("正在读出并核对第%1张备份盘……").arg(BackupFiles::diskNumber(disk))
                                 : QStringLiteral("正在读出并核对备份文件……"),
                             85);
        try {
            const FileHeader header = checkFile(path, path, {}, false, progress, 85, 95);
            bool same = header.backup == m_backupId && header.name == name && header.disk == disk
                        && header.last == plan.finishesBackup && header.parts.size() == plan.parts.size();
            for (size_t i = 0; same && i < plan.parts.size(); ++i)
                same = header.parts[i].table == plan.parts[i].table->name && header.parts[i].rows == plan.parts[i].rows;
            if (!same)
                throw BackupError(BackupError::WriteFailed, QString());
        } catch (const StoreError &) {
            QFile::remove(path);
            throw BackupError(BackupError::WriteFailed,
                              QStringLiteral("备份文件 %1 写入后读出的内容不对，磁盘可能已经损坏。").arg(shown(path)));
        }
        // The rest of the check of the database, which went on meanwhile:
        // a damaged database would take the place of the last good backup.
        if (m_check) {
            try {
                finishCheck(progress, 95, 100);
            } catch (const StoreError &) {
                QFile::remove(path);
                throw;
            }
        }
    } catch (const TaskProgress::Stopped &) {
        if (m_check)
            m_check->stop();
        // A backup stopped leaves no file of its own behind.
        QFile::remove(part);
        if (named)
            QFile::remove(path);
        throw;
    }
    const std::vector<TableDef> &tables = Schema::tables();
    for (const TablePart &p : plan.parts) {
        Cursor &cursor = m_cursors[size_t(p.table - tables.data())];
        cursor.lastRowId = p.lastRowId;
        cursor.nextPart = p.part + 1;
        cursor.final = p.final;
    }
    m_written.push_back({name, disk});
}

namespace {

// A database file attached read-only (a URI, so that the mode holds).
QString readOnlyUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
}

const QString kData = QStringLiteral("vestrolo_data");

// Rows copied by one statement: a step of the progress and of a stop.
constexpr int kCopyStep = 20000;

} // namespace

bool BackupWriter::imageFits(const DiskPlan &plan, int disk, const QString &part) const
{
    return plan.finishesBackup && disk == 1 && BackupImage::fits(m_databasePath, QFileInfo(part).absolutePath());
}

void BackupWriter::copyOnSqlite(const DiskPlan &plan, const QString &part, const QString &name, int disk, TaskProgress *progress)
{
    SqliteLink link;
    if (progress)
        link.stopWhen(progress->stopFlag());
    link.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kData)), {readOnlyUri(m_databasePath)});
    // A whole backup on one disk with room for it is an image of the
    // database, copied page by page, that a restore copies back the same
    // way; other disks hold the rows of table parts.
    const bool image = imageFits(plan, disk, part);
    const std::vector<TableDef> &tables = Schema::tables();
    // The figures of a whole table come from the check, when it runs.
    const bool checked = m_check != nullptr;
    const QString diskText =
        disk > 1 || !plan.finishesBackup ? QStringLiteral("第%1张备份盘：").arg(BackupFiles::diskNumber(disk)) : QString();
    const qint64 total = std::max<qint64>(plan.rows(), 1);
    qint64 done = 0;
    // A part of no rows has the digest of no rows.
    std::vector<QByteArray> sums(plan.parts.size(), RowDigest().value());
    std::vector<bool> summed(plan.parts.size(), false);
    std::exception_ptr copyFailure;
    // A part that is not the whole table is summed as it is copied; a
    // whole table's sum comes with its check.
    auto sum = [&](size_t i) {
        const TablePart &p = plan.parts[i];
        if (p.rows == 0 || (checked && p.afterRowId == 0 && p.final))
            return;
        sums[i] = link.single(QStringLiteral("SELECT vestrolo_digest(rowid, %1) FROM %2 WHERE rowid > ? AND rowid <= ?")
                                  .arg(columnList(*p.table), inPlaceOrder(quoted(kData) + u'.' + quoted(p.table->name))),
                              {p.afterRowId, p.lastRowId})
                      .toByteArray();
        summed[i] = true;
    };
    // The header goes in first, committed: a file cut short (the program
    // ended, the power gone) is told as ours by it (BackupParts).
    auto begin = [&](int version) {
        link.exec(QStringLiteral("BEGIN"));
        link.exec(headerTableSql());
        link.exec(headerRowSql(),
                  {kFormat, version, m_backupId, name, disk, plan.finishesBackup ? 1 : 0, Clock::now().toString(Qt::ISODate)});
        link.exec(partsTableSql());
        link.exec(QStringLiteral("COMMIT"));
        link.exec(QStringLiteral("BEGIN"));
    };
    try {
        if (image) {
            // The pages and the sums in one moment of the database.
            link.exec(QStringLiteral("BEGIN"));
            link.single(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoted(kData)));
            BackupImage::copy(link, kData, part, progress, QStringLiteral("正在备份全部数据表……"));
            for (size_t i = 0; i < plan.parts.size(); ++i)
                sum(i);
            link.exec(QStringLiteral("COMMIT"));
            link.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kFileAlias)), {part});
            link.exec(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(quoted(kFileAlias)));
            link.exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(quoted(kFileAlias)));
            begin(kOwnTablesImageVersion);
        } else {
            link.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(kFileAlias)), {part});
            // Small pages keep a file of few rows small (a diskette); a whole
            // backup on one disk takes larger ones, a large one the largest
            // that copy fastest. No journal: the file is new and is thrown
            // away when anything fails; it is flushed to the disk once written.
            const bool whole = plan.finishesBackup && disk == 1;
            const int pageSize = !whole ? 1024 : plan.rows() > 10000 ? 16384 : 4096;
            link.exec(QStringLiteral("PRAGMA %1.page_size = %2").arg(quoted(kFileAlias)).arg(pageSize));
            link.exec(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(quoted(kFileAlias)));
            link.exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(quoted(kFileAlias)));
            begin(kOwnTablesRowsVersion);
        }
        for (size_t i = 0; !image && i < plan.parts.size(); ++i) {
            const TablePart &p = plan.parts[i];
            if (p.rows == 0)
                continue;
            const TableDef &def = *p.table;
            const QString from = quoted(kData) + u'.' + quoted(def.name);
            link.exec(partDataTableSql(def));
            sum(i);
            Statement copy(link.handle(), QStringLiteral("INSERT INTO %1 (%2, %3) SELECT rowid, %3 FROM %4 "
                                                         "WHERE rowid > ? AND rowid <= ? ORDER BY rowid LIMIT %5")
                                              .arg(inFile(def.name), quoted(kPlace), columnList(def), from)
                                              .arg(kCopyStep));
            Statement last(link.handle(), QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(kPlace), inFile(def.name)));
            qint64 copied = 0;
            for (qint64 after = p.afterRowId;;) {
                if (progress) {
                    progress->checkStopped();
                    progress->report(QStringLiteral("正在备份%1%2……").arg(diskText, BackupFiles::shownTable(def.name)),
                                     int(75 * done / total));
                }
                copy.reset();
                copy.bind(1, after);
                copy.bind(2, p.lastRowId);
                copy.step();
                const qint64 changed = sqlite3_changes64(link.handle());
                copied += changed;
                done += changed;
                if (changed < kCopyStep)
                    break;
                last.reset();
                last.step();
                after = last.integer(0);
            }
            if (copied != p.rows)
                throw BackupError(BackupError::WriteFailed, QStringLiteral("数据在备份时改变了。"));
        }
    } catch (const TaskProgress::Stopped &) {
        if (m_check)
            m_check->stop();
        throw;
    } catch (...) {
        copyFailure = std::current_exception();
    }
    // A failed copy may have met damage, which the check tells in full; a
    // copy done needs only the figures of the check, whose end the file
    // waits for once it has been read back.
    if (m_check) {
        try {
            if (copyFailure)
                finishCheck(progress, 75, 85);
            else
                waitForFigures(progress);
        } catch (const BackupError &) {
            throw;
        } catch (const StoreError &) {
            if (!copyFailure)
                throw;
        }
    }
    if (copyFailure) {
        try {
            std::rethrow_exception(copyFailure);
        } catch (const StoreError &error) {
            if (error.kind() == StoreError::Kind::Damaged && !dynamic_cast<const BackupError *>(&error))
                throw BackupError(BackupError::Damaged, error.details().isEmpty() ? error.message() : error.details());
            throw;
        }
    }
    for (size_t i = 0; i < plan.parts.size(); ++i) {
        const TablePart &p = plan.parts[i];
        if (p.rows > 0 && !summed[i])
            sums[i] = m_figures[size_t(p.table - tables.data())].digest;
        link.exec(partRowSql(), {p.table->name, columnRecord(*p.table), p.part, p.rows, p.final ? 1 : 0, sums[i]});
    }
    link.exec(QStringLiteral("COMMIT"));
    link.exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(kFileAlias)));
}

void BackupWriter::startCheck()
{
    if (!m_files->holdsTheTables() || m_check)
        return;
    std::vector<qint64> rows;
    for (const TableDef &def : Schema::tables()) {
        QSqlQuery q =
            m_store.exec(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(def.qualifiedName(m_store.backend())));
        rows.push_back(q.next() ? q.value(0).toLongLong() : 0);
    }
    m_check = std::make_unique<ReadJobs>();
    m_figuresTaken = 0;
    DatabaseCheck::addWholeCheck(*m_check, m_databasePath, m_catalogPath, rows, &m_figures, &m_figuresTaken);
    m_check->start();
}

void BackupWriter::waitForFigures(TaskProgress *progress)
{
    const int tables = int(Schema::tables().size());
    while (m_figuresTaken.load(std::memory_order_acquire) < tables) {
        if (m_check->finished()) {
            // Ended before every table's figures: it found something.
            finishCheck(progress, 75, 85);
            break;
        }
        if (progress) {
            progress->checkStopped();
            progress->report(QStringLiteral("正在检查数据库文件……"), 75);
        }
        QThread::msleep(5);
    }
}

void BackupWriter::finishCheck(TaskProgress *progress, int firstPercent, int lastPercent)
{
    if (!m_check)
        return;
    while (!m_check->finished()) {
        if (progress) {
            if (progress->stopRequested())
                m_check->stop();
            progress->report(QStringLiteral("正在检查数据库文件……"),
                             firstPercent + int(double(lastPercent - firstPercent) * m_check->share()));
        }
        QThread::msleep(20);
    }
    if (progress)
        progress->checkStopped();
    QString damage;
    try {
        damage = m_check->wait();
    } catch (...) {
        m_check.reset();
        throw;
    }
    m_check.reset();
    // A damaged database would take the place of the last good backup.
    if (!damage.isEmpty())
        throw BackupError(BackupError::Damaged, damage);
}

void BackupWriter::record(const QString &target)
{
    if (m_files->holdsTheTables()) {
        recordOnSqlite(target);
        return;
    }
    Table catalogue = m_store.table(Tables::backupCatalogue);
    Transaction transaction(m_store, catalogue.def());
    catalogue.empty();
    for (const CatalogueEntry &entry : m_written)
        catalogue.insert(Row().set(Catalogue::fileName, entry.name).set(Catalogue::disk, QVariant(qint64(entry.disk))));
    Store::noteBackup(m_store, Clock::now(), target);
    transaction.commit();
}

void BackupWriter::recordOnSqlite(const QString &target)
{
    // The same rows as the store's tables would write, each value stored as
    // the table stores it, into the catalogue's file (WAL, synchronous=FULL).
    SqliteLink link(m_catalogPath, SqliteLink::Mode::Write);
    auto insert = [&](const TableDef &def, const Row &row) {
        QStringList names, marks;
        QVariantList values;
        for (const ColumnDef &c : def.columns) {
            names << quoted(c.name);
            marks << QStringLiteral("?");
            values << Dialect::toStored(Backend::SQLite, c, row.has(c.name) ? row.value(c.name) : Dialect::emptyValue(c));
        }
        link.exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)").arg(quoted(def.name), names.join(u','), marks.join(u',')),
                  values);
    };
    const TableDef &catalogue = Schema::table(Tables::backupCatalogue);
    const TableDef &info = Schema::backupInfo();
    link.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        link.exec(QStringLiteral("DELETE FROM main.%1").arg(quoted(catalogue.name)));
        for (const CatalogueEntry &entry : m_written)
            insert(catalogue, Row().set(Catalogue::fileName, entry.name).set(Catalogue::disk, QVariant(qint64(entry.disk))));
        link.exec(QStringLiteral("DELETE FROM main.%1").arg(quoted(info.name)));
        insert(info, Row().set(BackupInfo::written, Clock::now()).set(BackupInfo::target, target));
        link.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            link.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError &) {
            // Rolled back with the connection at the latest.
        }
        throw;
    }
}

} // namespace vestrolo
