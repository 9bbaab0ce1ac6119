// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/trail/trailcheck.h"

#include "store/configuration.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"

#include <QCryptographicHash>
#include <QSettings>
#include <algorithm>
#include <optional>
#include <vector>

namespace vestrolo::Trail {

namespace {

namespace T = TrailTable;

// Reads trail entries back and reports the first place where numbering, contents or chaining do
// not hold. checkChain() walks the whole trail in pages, or only its last entries, passing each
// entry and the one before it to fault(), which decides the kind of fault. checkEnd() instead
// compares the last sequence with the one remembered in the settings, since a trail that has lost
// its newest entries still chains soundly. The first fault ends a walk.
constexpr qint64 kPage = 20000;

// Columns in schema order, by which readEntries() takes them back by index.
QString columnsSql()
{
    QStringList names;
    for (const ColumnDef &c : Schema::table(Tables::trail).columns)
        names << quoted(c.name);
    return names.join(u',');
}

template <typename Db> std::vector<Entry> readEntries(const Db &db, Backend backend, const QString &sql, const QVariantList &values)
{
    const TableDef &def = Schema::table(Tables::trail);
    std::vector<Entry> entries;
    Statement q(db, sql);
    q.bind(values);
    while (q.step()) {
        Row row;
        for (int i = 0; i < int(def.columns.size()); ++i)
            row.set(def.columns[size_t(i)].name, Dialect::fromStored(backend, def.columns[size_t(i)], q.value(i)));
        entries.push_back(fromRow(row));
    }
    return entries;
}

// SQLite is read through its own handle, a server through the Qt connection.
std::vector<Entry> read(Store &store, const QString &sql, const QVariantList &values = {})
{
    if (store.backend() == Backend::SQLite)
        return readEntries(store.handle(), Backend::SQLite, sql, values);
    return readEntries(store.connection(), store.backend(), sql, values);
}

// Checks `entry` after `previous` (nullptr: the first entry of the trail,
// or of a part whose entry before it is unknown).
ChainState::Kind fault(const Entry &entry, const Entry *previous, bool first, qint64 &at)
{
    // Rows come sorted by sequence, so in practice this is a repeated number.
    if (previous && entry.sequence <= previous->sequence) {
        at = entry.sequence;
        return ChainState::Kind::Inserted;
    }
    // A gap is reported at the first missing number: 8 after 5 gives 6. With `first` set the trail
    // has to begin at 1, so a start at 4 gives 1.
    if ((previous && entry.sequence > previous->sequence + 1) || (first && entry.sequence != 1)) {
        at = previous ? previous->sequence + 1 : 1;
        return ChainState::Kind::Removed;
    }
    // Tested before the link, so an entry with altered contents is reported under its own number.
    if (hashOf(entry) != entry.hash) {
        at = entry.sequence;
        return ChainState::Kind::Changed;
    }
    // The entry agrees with its own hash but not with its neighbour's. An entry replaced together
    // with its hash shows up here, at the one after it. The very first entry must have no previous
    // hash.
    if ((previous && entry.previousHash != previous->hash) || (first && !entry.previousHash.isEmpty())) {
        at = entry.sequence;
        return ChainState::Kind::Inserted;
    }
    return ChainState::Kind::Sound;
}

template <typename Db> qint64 number(const Db &db, const QString &sql)
{
    Statement q(db, sql);
    return q.step() ? q.integer(0) : 0;
}

// Every entry in the order written, a page at a time, on the connection
// given.
template <typename Db> ChainState checkWhole(const Db &db, Backend backend, const std::function<bool(qint64, qint64)> &progress)
{
    const QString table = Schema::table(Tables::trail).qualifiedName(backend);
    const QString sequence = quoted(T::sequence);
    ChainState state;
    std::optional<Entry> previous;
    bool first = true;
    qint64 after = 0;
    // Counted once, before the walk. Entries appended meanwhile can take `checked` above it, which
    // is why the test after the loop is < and not !=.
    const qint64 total = number(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    for (;;) {
        // A false answer stops the walk between pages; the state returned then covers only the
        // entries checked so far and is not marked whole.
        if (progress && !progress(state.checked, total))
            return state;
        // Each page starts after the last sequence read instead of at an offset, so entries added
        // at the end do not shift it.
        const std::vector<Entry> page = readEntries(
            db, backend, QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4").arg(columnsSql(), table, sequence).arg(kPage),
            {after});
        for (const Entry &e : page) {
            state.kind = fault(e, previous ? &*previous : nullptr, first, state.at);
            if (!state.sound())
                return state;
            ++state.checked;
            // Carried over from page to page, so the first entry of a page is checked against the
            // last of the page before.
            previous = e;
            first = false;
        }
        // A short page is the last. With exactly 20000 entries a second, empty page is read before
        // the loop ends.
        if (qint64(page.size()) < kPage)
            break;
        after = page.back().sequence;
    }
    // Two entries of one number: the second is not read in the pages above.
    if (state.checked < total) {
        // Reached when equal numbers fall on either side of a page's end, where the next page's ">
        // ?" skips the second. Within one page fault() has already reported them.
        state.kind = ChainState::Kind::Inserted;
        state.at = number(db, QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1 ORDER BY %1 LIMIT 1").arg(sequence, table));
        return state;
    }
    state.whole = true;
    if (progress)
        progress(state.checked, total);
    return state;
}

// The settings key of this database's remembered end. Hashing the place gives a key of fixed
// length without slashes, which QSettings would take for groups.
QString settingsKey(Store &store)
{
    const DatabaseLocation &where = store.location();
    const QString place = where.backend == Backend::SQLite
                              ? store.databasePath()
                              : QStringLiteral("%1:%2/%3").arg(where.host).arg(where.port).arg(where.database);
    return QStringLiteral("trail/") + QString::fromLatin1(QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// A sound result says whether the whole trail or only its latest entries were checked; for the
// faults `at` is the entry named.
QString ChainState::text() const
{
    switch (kind) {
    case Kind::Sound:
        return whole ? QStringLiteral("操作日志完好（共检查 %1 条记录）。").arg(checked)
                     : QStringLiteral("操作日志最近的 %1 条记录完好。").arg(checked);
    case Kind::Changed:
        return QStringLiteral("操作日志已被改动：第 %1 条记录的内容被修改过。").arg(at);
    case Kind::Removed:
        return QStringLiteral("操作日志已被改动：从第 %1 条起有记录被删除。").arg(at);
    case Kind::Inserted:
        return QStringLiteral("操作日志已被改动：第 %1 条记录处有记录被插入或替换。").arg(at);
    }
    return {};
}

ChainState checkChain(Store &store, qint64 last, const std::function<bool(qint64, qint64)> &progress)
{
    // 0 asks for the whole trail, read in pages; any other count is read in one go.
    if (last == 0)
        return store.backend() == Backend::SQLite ? checkWhole(store.handle(), Backend::SQLite, progress)
                                                  : checkWhole(store.connection(), store.backend(), progress);
    const QString table = Schema::table(Tables::trail).qualifiedName(store.backend());
    ChainState state;
    std::optional<Entry> previous;
    // The entry before the part checked is its anchor, not checked itself.
    std::vector<Entry> part =
        read(store, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT ?").arg(columnsSql(), table, quoted(T::sequence)), {last + 1});
    // Descending order was needed to get the newest entries, but fault() expects them in the order
    // written.
    std::reverse(part.begin(), part.end());
    // Fewer rows than asked for means the trail's beginning was reached. With last = 100, 101 rows
    // give an anchor and 100 to check; 60 rows are the whole trail, whose first entry then has to
    // be number 1.
    bool first = qint64(part.size()) <= last;
    state.whole = first;
    if (!first) {
        previous = part.front();
        part.erase(part.begin());
    }
    for (const Entry &e : part) {
        state.kind = fault(e, previous ? &*previous : nullptr, first, state.at);
        if (!state.sound())
            return state;
        ++state.checked;
        previous = e;
        first = false;
    }
    return state;
}

ChainState checkChain(sqlite3 *db, const std::function<bool(qint64, qint64)> &progress)
{
    return checkWhole(db, Backend::SQLite, progress);
}

ChainState checkChain(const QSqlDatabase &db, const std::function<bool(qint64, qint64)> &progress)
{
    return checkWhole(db, Backend::Postgres, progress);
}

// Tells whether the trail ends earlier than when it was last seen, without walking it. The
// settings hold "firstHash end" for each database.
ChainState checkEnd(Store &store)
{
    ChainState state;
    const QString table = Schema::table(Tables::trail).qualifiedName(store.backend());
    // At most the first and the last entry are wanted; a trail of one entry gives a single row,
    // which serves as both.
    const std::vector<Entry> ends =
        read(store, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1 OR %3 = (SELECT max(%3) FROM %2) ORDER BY %3")
                        .arg(columnsSql(), table, quoted(T::sequence)));
    // The first entry's hash identifies the trail. It stays empty when entry 1 is not there.
    const QString firstHash = !ends.empty() && ends.front().sequence == 1 ? ends.front().hash : QString();
    const qint64 end = ends.empty() ? 0 : ends.back().sequence;
    QSettings settings(Configuration::path(), QSettings::IniFormat);
    const QString key = settingsKey(store);
    const QStringList seen = settings.value(key).toString().split(u' ');
    // A new database (set aside, found missing) starts a trail of its own.
    const bool sameTrail = seen.size() == 2 && (firstHash.isEmpty() || seen[0] == firstHash);
    const bool newHouse = !store.setAside().isEmpty() || store.foundMissing();
    // With 120 remembered and 117 found, the loss is reported from 118. Returning here leaves the
    // remembered end as it was, so the next call reports the loss again.
    if (sameTrail && !newHouse && seen[1].toLongLong() > end) {
        state.kind = ChainState::Kind::Removed;
        state.at = end + 1;
        return state;
    }
    // Without a first entry nothing is stored, which keeps the earlier record from being
    // overwritten by an end of 0.
    if (!firstHash.isEmpty())
        settings.setValue(key, QStringLiteral("%1 %2").arg(firstHash).arg(end));
    return state;
}

} // namespace vestrolo::Trail
