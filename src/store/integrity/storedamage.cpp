// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The store's care of a damaged database file: refusing every write to it,
// keeping a copy, setting aside a file nothing can be read from, telling the
// clerk what to restore, and putting a rebuilt file in its place.
#include "store/sql/store.h"

#include "store/clock.h"
#include "store/integrity/layout.h"
#include "store/integrity/privatefiles.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"
#include "store/sql/walcheckpoints.h"
#include "store/tables/catalogue.h"
#include "store/trail/trail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace vestrolo {

namespace {

// noteBackup() writes backup times in this form and lastBackup() parses them with it, so the two
// must change together or stored times no longer read back.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Forces a file's contents, or a folder's entries, onto the disk. A rename or removal survives a
// power cut only once the folder itself is synced, which is why putAside() and rebuild() call this
// on the data folder too. A folder can only be opened for reading, hence the two sets of flags.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Once the file is found damaged nothing is written to it or to the
// catalogue; temporary tables (results, staged rows) are still made.
int refuseWritesToTheFiles(void *, int action, const char *first, const char *, const char *database, const char *)
{
    // SQLite passes null where an action has no schema. Temporary tables and the vestrolo_new
    // schema of rebuild() are not in this pair, so they stay writable while this refusal is in
    // force.
    auto ours = [](const char *name) { return name && (qstrcmp(name, "main") == 0 || qstrcmp(name, "bakdb") == 0); };
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        return ours(database) ? SQLITE_DENY : SQLITE_OK;
    // For ALTER TABLE, SQLite hands over the schema name as the first argument, not in the
    // database argument as for the actions above.
    case SQLITE_ALTER_TABLE:
        return ours(first) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        // (A pragma without a schema applies to main.)
        return first && (!database || ours(database))
                       && (qstricmp(first, "wal_checkpoint") == 0 || qstricmp(first, "user_version") == 0
                           || qstricmp(first, "incremental_vacuum") == 0 || qstricmp(first, "optimize") == 0)
                   ? SQLITE_DENY
                   : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}
} // namespace

// Reads one table from each of the two files, main and bakdb. True says only that these two can be
// read; checkWhole() makes the thorough check.
bool Store::readable()
{
    try {
        exec(QStringLiteral("SELECT count(*) FROM main.%1").arg(quoted(Tables::purview)));
        exec(QStringLiteral("SELECT count(*) FROM bakdb.%1").arg(quoted(Tables::backupCatalogue)));
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

// Moves an unreadable database out of the way, so that a new one can be started under its name.
// The connection is closed first, since the files must not be renamed under an open one. Throws
// when a rename fails.
void Store::putAside(const QString &details)
{
    disconnect();
    // markDamaged() may have made a copy already; a second one is not needed.
    if (m_damageCopy.isEmpty())
        keepCopy();
    const QString path = databasePath();
    m_setAside = dataFolder() + QStringLiteral("/roommanage-damaged-") + Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"))
                 + QStringLiteral(".sqlite");
    // The journal moves before the main file. Stopped between the two renames, this leaves no old
    // -wal beside a name that a new database is about to take. Both get the same new stem, so
    // SQLite still finds them as a pair.
    for (const QString &suffix : {QStringLiteral("-wal"), QString()}) {
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, m_setAside + suffix))
            throw StoreError(StoreError::Kind::DiskError, QStringLiteral("损坏的数据库文件不能改名。"),
                             StoreError::reasonOf(StoreError::Kind::DiskError));
    }
    // The -shm file is only an index of the journal, which SQLite builds again when it needs it.
    QFile::remove(path + QStringLiteral("-shm"));
    syncPath(dataFolder(), true);
    // The path no longer holds a damaged file, so writing is allowed again; m_setAside keeps the
    // fact for damageMessage().
    m_damaged = false;
    log(QStringLiteral("读不出的数据库文件已经改名为 %1，程序用新的数据库启动").arg(m_setAside), details);
}

// Turns the open store into one that can only be read. The steps have an order: stop statements
// that write, stop checkpoints, then copy, so that the main file and its -wal are not changed by
// this store while they are copied. Later calls return at once, so the first finding is the one
// logged.
void Store::markDamaged(const QString &details)
{
    if (m_damaged)
        return;
    m_damaged = true;
    if (m_main.db.isOpen()) {
        if (sqlite3 *db = handle()) {
            // Closing the last connection would otherwise checkpoint the -wal into the damaged
            // file and delete it.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_set_authorizer(db, refuseWritesToTheFiles, nullptr);
        }
        if (m_checkpoints)
            m_checkpoints->hold(); // one under way is over before the copy is kept
        QSqlQuery(m_main.db).exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    }
    keepCopy();
    log(QStringLiteral("数据库文件已经损坏")
            + (m_damageCopy.isEmpty() ? QStringLiteral("，副本没有做成") : QStringLiteral("，副本在 ") + m_damageCopy),
        details);
}

// Copies the main file and its -wal under matching names, so that the copy opens as one database
// with its latest commits. It is all or nothing: m_damageCopy is set only when every existing file
// was copied.
void Store::keepCopy()
{
    // A copy for the user, the damaged file itself left as it is.
    const QString copy = dataFolder() + QStringLiteral("/damaged-") + Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    bool copied = PrivateFiles::makeFolder(copy);
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        const QString from = databasePath() + suffix;
        if (copied && QFileInfo::exists(from)) {
            const QString to = copy + QStringLiteral("/roommanage.sqlite") + suffix;
            // QFile::copy() does not overwrite, and a folder made within the same second may
            // already hold this name.
            QFile::remove(to);
            copied = QFile::copy(from, to);
        }
    }
    if (copied)
        m_damageCopy = copy;
    else
        QDir(copy).removeRecursively();
}

// Chooses among three states, in this order: the file was missing, it was set aside, or it is
// still in place and read-only. Each text ends with the last backup to restore, or with the advice
// for when none is recorded.
QString Store::damageMessage() const
{
    const std::optional<BackupNote> last = const_cast<Store *>(this)->lastBackup();
    // The sentence starts without a connecting word, as it follows “然后” in two of the messages and
    // “请” in the third.
    const QString restore = last ? QStringLiteral("在“系统维护”→“数据恢复”中恢复上次的备份（%1 备份到 %2）。")
                                       .arg(last->written.toString(QStringLiteral("yyyy.MM.dd hh:mm")), last->target)
                                 : QString();
    const QString noBackup = QStringLiteral("没有可以恢复的备份记录，请与维护人员联系。");
    QString text;
    if (m_foundMissing) {
        return QStringLiteral(
                   "数据库文件 %1 "
                   "不见了（可能被删除或移走了）。程序现在用一个新的空数据库启动：请先在登录窗口按“确定”建立系统管理员")
                   .arg(shown(databasePath()))
               + (last ? QStringLiteral("，然后") + restore : QStringLiteral("。") + noBackup);
    }
    if (!m_setAside.isEmpty()) {
        text = QStringLiteral("数据库文件 %1 已经损坏，读不出数据。它已经改名为 %2 保存，没有写入任何内容。")
                   .arg(shown(databasePath()), shown(m_setAside));
        if (!m_damageCopy.isEmpty())
            text += QStringLiteral("另有一份副本在 %1。").arg(shown(m_damageCopy));
        text += QStringLiteral("\n程序现在用一个新的空数据库启动：请先在登录窗口按“确定”建立系统管理员")
                + (last ? QStringLiteral("，然后") + restore : QStringLiteral("。") + noBackup);
        return text;
    }
    text = QStringLiteral("数据库文件 %1 已经损坏。为了不让损坏扩大，程序不再写入这个文件：现在只能查看数据，不能保存。")
               .arg(shown(databasePath()));
    text += m_damageCopy.isEmpty() ? QStringLiteral("损坏的文件没有能复制出来（磁盘空间可能不足），请不要删除它。")
                                   : QStringLiteral("损坏的文件已经复制到 %1。").arg(shown(m_damageCopy));
    return text + u'\n' + (last ? QStringLiteral("请") + restore : noBackup);
}

bool Store::checkWhole()
{
    if (backend() != Backend::SQLite)
        return true; // the server keeps its own files whole
    if (m_damaged)
        return false;
    // An empty text means that no problem was found; any other text becomes the details in the
    // log.
    const QString problem = DatabaseCheck::fullProblem(*this);
    if (problem.isEmpty())
        return true;
    markDamaged(problem);
    return false;
}

// Builds a complete new database beside the damaged one, lets `fill` put the rows into the schema
// it is given, and then swaps the files. Until the connection is closed for the swap the damaged
// file is untouched, so an exception from `fill` costs only the unfinished new file.
void Store::rebuild(const std::function<void(const QString &schema)> &fill)
{
    const QString fresh = dataFolder() + QStringLiteral("/roommanage-restoring.sqlite");
    const QString schema = QStringLiteral("vestrolo_new");
    // A file left by an interrupted run would already hold tables, and creating them again would
    // fail.
    QFile::remove(fresh);
    // It takes the database's name: readable by the owner only.
    PrivateFiles::createFile(fresh);
    try {
        exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoted(schema)), {fresh});
        {
            // The inner block ends the transaction before DETACH, which SQLite refuses while the
            // attached database is still in one.
            Transaction transaction(*this);
            for (const TableDef &def : Schema::tables()) {
                exec(Layout::createTableSql(def, schema));
                for (const std::vector<IndexDef> *indexes : {&def.indexTags, &def.extraIndexes})
                    for (const IndexDef &index : *indexes)
                        exec(Layout::createIndexSql(def, index, schema));
            }
            exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(quoted(schema)).arg(Layout::kVersion));
            fill(schema);
            transaction.commit();
        }
        exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(schema)));
        // The contents must be on the disk before the file takes the name; otherwise a power cut
        // could leave the database's name on an incomplete file.
        if (!syncPath(fresh, false))
            throw StoreError(StoreError::Kind::DiskError, QStringLiteral("新的数据库文件不能写到磁盘上。"),
                             StoreError::reasonOf(StoreError::Kind::DiskError));
    } catch (...) {
        // Run past exec(), so that a DETACH with nothing attached cannot replace the error being
        // passed on.
        QSqlQuery(m_main.db).exec(QStringLiteral("DETACH DATABASE %1").arg(quoted(schema)));
        QFile::remove(fresh);
        throw;
    }
    // The damaged file's journal belongs to it alone: it goes before the new
    // file takes the name, or it would be read into the new file.
    disconnect();
    const QString path = databasePath();
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    // rename() replaces an existing file in one step, whereas QFile::rename() refuses when the
    // target exists.
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        // Opens the connection again before throwing, so that the store is not left closed.
        connectSqlite();
        throw StoreError(StoreError::Kind::DiskError, QStringLiteral("新的数据库文件不能放到原处。"),
                         StoreError::reasonOf(StoreError::Kind::DiskError));
    }
    syncPath(dataFolder(), true);
    m_damaged = false;
    connectSqlite();
    setJournal();
    log(QStringLiteral("损坏的数据库文件已由恢复的数据换掉"), m_damageCopy);
}

// Gives nothing both when the catalogue cannot be read and when it holds no backup; the messages
// treat the two alike.
std::optional<Store::BackupNote> Store::lastBackup()
{
    // Read past exec(): this is asked while a failure is being told.
    const TableDef &info = Schema::backupInfo();
    QSqlQuery q(linkFor(info).db);
    if (!q.exec(QStringLiteral("SELECT %1, %2 FROM %3 LIMIT 1")
                    .arg(quoted(BackupInfo::written), quoted(BackupInfo::target), info.qualifiedName(backendFor(info))))
        || !q.next())
        return std::nullopt;
    return BackupNote{QDateTime::fromString(q.value(0).toString(), kDateTimeFormat), q.value(1).toString()};
}

void Store::noteBackup(Store &store, const QDateTime &written, const QString &target)
{
    const TableDef &info = Schema::backupInfo();
    const QString table = info.qualifiedName(store.backendFor(info));
    // The old row goes before the new one is inserted, so the table holds one backup at most and
    // lastBackup() can take the first row it meets.
    store.execFor(info, QStringLiteral("DELETE FROM %1").arg(table));
    store.execFor(info,
                  QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                      .arg(table, quoted(BackupInfo::written), quoted(BackupInfo::target)),
                  {written.toString(kDateTimeFormat), target});
    noteBackupInTrail(store, target);
}

void Store::noteBackupInTrail(Store &store, const QString &target)
{
    // A file found damaged is written no more, and a trail that refuses the
    // entry leaves the backup made all the same.
    if (store.isDamaged())
        return;
    try {
        Trail::Entry made = Trail::entry(Trail::Action::backup);
        made.after = QStringLiteral("备份=%1").arg(target);
        Trail::record(store, made);
    } catch (const StoreError &e) {
        store.log(e.message(), e.details());
    }
}

} // namespace vestrolo
