// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/trail/trailkeep.h"

#include "store/integrity/layout.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"

#include <QFile>
#include <QSqlQuery>

#include <fcntl.h>
#include <unistd.h>

namespace vestrolo::Trail {

namespace {

namespace T = TrailTable;

// The house's entries while a restore replaces the tables, and the backup's
// that the restore brought while they are put back.
const QString kKept = QStringLiteral("vestrolo_kept");
const QString kEntries = kKept + QStringLiteral(".entries");
const QString kAbout = kKept + QStringLiteral(".restore");
const QString kRestored = QStringLiteral("temp.vestrolo_trail_restored");

QString columns()
{
    QStringList names;
    for (const ColumnDef &c : Schema::table(Tables::trail).columns)
        names << quoted(c.name);
    return names.join(u',');
}

bool syncToDisk(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDWR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void attach(Store &store, const QString &path) { store.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kKept), {path}); }

void detach(Store &store) { QSqlQuery(store.connection()).exec(QStringLiteral("DETACH DATABASE %1").arg(kKept)); }

// The house's entries, each at its place, and the backup restored.
void keepEntries(Store &store, const QString &from)
{
    store.exec(QStringLiteral("CREATE TABLE %1 AS SELECT rowid AS place, %2 FROM %3")
                   .arg(kEntries, columns(), Schema::table(Tables::trail).qualifiedName(Backend::SQLite)));
    store.exec(QStringLiteral("CREATE TABLE %1 (backup TEXT)").arg(kAbout));
    store.exec(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(kAbout), {from});
}

} // namespace

void addRestored(Store &store, const QString &backupEntries, const QString &from)
{
    const TableDef &def = Schema::table(Tables::trail);
    const Backend backend = store.backend();
    std::vector<Entry> added;
    {
        QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2 b WHERE NOT EXISTS (SELECT 1 FROM %3 h WHERE h.%4 = b.%4 "
                                                "AND h.%5 = b.%5) ORDER BY b.%4")
                                     .arg(columns(), backupEntries, def.qualifiedName(backend), quoted(T::sequence),
                                          quoted(T::hash)));
        while (q.next()) {
            Row row;
            for (int i = 0; i < int(def.columns.size()); ++i)
                row.set(def.columns[size_t(i)].name, Dialect::fromStored(backend, def.columns[size_t(i)], q.value(i)));
            added.push_back(fromRow(row));
        }
    }
    Entry restore = entry(Action::restore);
    restore.before = QStringLiteral("备份=%1").arg(from);
    restore.after = QStringLiteral("备份中本日志没有的记录=%1 条，接在本条之后").arg(added.size());
    append(store, restore);
    for (Entry &e : added)
        append(store, std::move(e));
}

namespace {

// The entries kept back in the trail's place and the restored backup's
// that they lack after them, in one transaction.
void putBackFrom(Store &store, const QString &from)
{
    const TableDef &def = Schema::table(Tables::trail);
    const QString trail = def.qualifiedName(Backend::SQLite);
    Unrecorded unrecorded;
    store.retrying([&] {
        Transaction transaction(store);
        // A backup written before the trail restores without its table.
        store.exec(Layout::createTableSql(def, QStringLiteral("main")).replace(QStringLiteral("CREATE TABLE "),
                                                                                QStringLiteral("CREATE TABLE IF NOT EXISTS ")));
        for (const IndexDef &index : def.indexTags)
            store.exec(Layout::createIndexSql(def, index, QStringLiteral("main")));
        for (const IndexDef &index : def.extraIndexes)
            store.exec(Layout::createIndexSql(def, index, QStringLiteral("main")));
        store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kRestored));
        store.exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM %3").arg(kRestored, columns(), trail));
        store.exec(QStringLiteral("DELETE FROM %1").arg(trail));
        store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT place, %2 FROM %3 ORDER BY place").arg(trail, columns(), kEntries));
        addRestored(store, kRestored, from);
        store.exec(QStringLiteral("DROP TABLE %1").arg(kRestored));
        transaction.commit();
    });
}

} // namespace

QString keptTrailPath(const Store &store) { return store.dataFolder() + QStringLiteral("/roommanage-trail-kept.sqlite"); }

KeptTrail::KeptTrail(Store &store, const QString &from) : m_store(store), m_from(from)
{
    // The server's restore leaves the trail in place and adds to it; a
    // damaged file's trail is not to be trusted, and the backup's takes
    // its place.
    if (store.backend() != Backend::SQLite || store.isDamaged())
        return;
    try {
        // A trail an earlier restore left is back before this one is kept.
        putBackKept(store);
    } catch (const StoreError &e) {
        store.log(e.message(), e.details());
    }
    const QString path = keptTrailPath(store);
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    try {
        attach(store, part);
        keepEntries(store, from);
        // Whole on the disk before its name says it is there.
        if (!syncToDisk(part, false) || ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0
            || !syncToDisk(store.dataFolder(), true))
            throw StoreError(QStringLiteral("不能写入文件 %1。").arg(path));
        m_kept = true;
        return;
    } catch (const StoreError &e) {
        store.log(e.message(), e.details());
        detach(store);
        QFile::remove(part);
    }
    // A data folder that takes no file: the trail is kept in memory, and
    // only a program ended before it is back loses it.
    try {
        attach(store, QStringLiteral(":memory:"));
        keepEntries(store, from);
        m_kept = true;
    } catch (const StoreError &) {
        // A trail that cannot be read is not kept; the start's check tells.
        detach(store);
    }
}

KeptTrail::~KeptTrail()
{
    if (!m_kept)
        return;
    detach(m_store);
    // Nothing was replaced: the trail is the house's own.
    if (!m_putBack)
        QFile::remove(keptTrailPath(m_store));
}

void KeptTrail::putBack()
{
    m_putBack = true;
    if (!m_kept) {
        if (m_store.backend() == Backend::SQLite) {
            Entry restore = entry(Action::restore);
            restore.before = QStringLiteral("备份=%1").arg(m_from);
            // The rows are back whatever the trail says; a refusal is logged.
            try {
                record(m_store, restore);
            } catch (const StoreError &e) {
                m_store.log(e.message(), e.details());
            }
        }
        return;
    }
    putBackFrom(m_store, m_from);
    detach(m_store);
    m_kept = false;
    QFile::remove(keptTrailPath(m_store));
}

bool putBackKept(Store &store)
{
    const QString path = keptTrailPath(store);
    QFile::remove(path + QStringLiteral(".part"));
    if (store.backend() != Backend::SQLite || store.isDamaged() || !QFile::exists(path))
        return false;
    attach(store, path);
    bool missing = false;
    try {
        QSqlQuery q = store.exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM %1 h JOIN (SELECT %2, %3 FROM %4 ORDER BY %2 DESC "
                                                "LIMIT 1) k ON h.%2 = k.%2 AND h.%3 = k.%3) AND EXISTS (SELECT 1 FROM %4)")
                                     .arg(Schema::table(Tables::trail).qualifiedName(Backend::SQLite), quoted(T::sequence),
                                          quoted(T::hash), kEntries));
        missing = q.next() && q.value(0).toBool();
        q.finish();
        if (missing) {
            QSqlQuery about = store.exec(QStringLiteral("SELECT backup FROM %1").arg(kAbout));
            const QString from = about.next() ? about.value(0).toString() : QString();
            about.finish();
            putBackFrom(store, from);
        }
    } catch (...) {
        detach(store);
        throw;
    }
    detach(store);
    QFile::remove(path);
    return missing;
}

} // namespace vestrolo::Trail
