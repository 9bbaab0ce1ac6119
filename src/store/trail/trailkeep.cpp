// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/trail/trailkeep.h"

#include "store/integrity/layout.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"

namespace vestrolo::Trail {

namespace {

namespace T = TrailTable;

const QString kKept = QStringLiteral("temp.vestrolo_trail_kept");
const QString kRestored = QStringLiteral("temp.vestrolo_trail_restored");

QString columns()
{
    QStringList names;
    for (const ColumnDef &c : Schema::table(Tables::trail).columns)
        names << quoted(c.name);
    return names.join(u',');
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

KeptTrail::KeptTrail(Store &store, const QString &from) : m_store(store), m_from(from)
{
    // The server's restore leaves the trail in place and adds to it; a
    // damaged file's trail is not to be trusted, and the backup's takes
    // its place.
    if (store.backend() != Backend::SQLite || store.isDamaged())
        return;
    try {
        store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kKept));
        store.exec(QStringLiteral("CREATE TABLE %1 AS SELECT rowid AS place, %2 FROM %3")
                       .arg(kKept, columns(), Schema::table(Tables::trail).qualifiedName(Backend::SQLite)));
        m_kept = true;
    } catch (const StoreError &) {
        // A trail that cannot be read is not kept; the start's check tells.
    }
}

KeptTrail::~KeptTrail()
{
    if (!m_kept)
        return;
    QSqlQuery(m_store.connection()).exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kKept));
    QSqlQuery(m_store.connection()).exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kRestored));
}

void KeptTrail::putBack()
{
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
    const TableDef &def = Schema::table(Tables::trail);
    const QString trail = def.qualifiedName(Backend::SQLite);
    Unrecorded unrecorded;
    m_store.retrying([&] {
        Transaction transaction(m_store);
        // A backup written before the trail restores without its table.
        m_store.exec(Layout::createTableSql(def, QStringLiteral("main")).replace(QStringLiteral("CREATE TABLE "),
                                                                                  QStringLiteral("CREATE TABLE IF NOT EXISTS ")));
        for (const IndexDef &index : def.indexTags)
            m_store.exec(Layout::createIndexSql(def, index, QStringLiteral("main")));
        for (const IndexDef &index : def.extraIndexes)
            m_store.exec(Layout::createIndexSql(def, index, QStringLiteral("main")));
        m_store.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kRestored));
        m_store.exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM %3").arg(kRestored, columns(), trail));
        m_store.exec(QStringLiteral("DELETE FROM %1").arg(trail));
        m_store.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT place, %2 FROM %3 ORDER BY place").arg(trail, columns(), kKept));
        addRestored(m_store, kRestored, m_from);
        transaction.commit();
    });
}

} // namespace vestrolo::Trail
