// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/resultset.h"

#include "store/sql/snapshot.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace vestrolo {

namespace {

// Rows read by one statement when a page asks for places out of order.
constexpr qint64 kBatch = 250;
// A result of up to so many rows is kept as rows (a few megabytes at most)
// rather than read through its snapshot.
constexpr qint64 kHeldRows = 1000;

// Runs a query for one number and returns the first column of its first row, or 0 when no row
// comes back.
qint64 single(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    Statement q(db, sql);
    q.bind(values);
    return q.step() ? q.integer(0) : 0;
}

// The rowid comes first and the table's columns follow in the order of their definition; rowFrom()
// reads them back by these positions.
QString columnList(const TableDef &table)
{
    QStringList parts{QStringLiteral("rowid")};
    for (const ColumnDef &c : table.columns)
        parts << quoted(c.name);
    return parts.join(QStringLiteral(", "));
}

Row rowFrom(Backend backend, const TableDef &table, const Statement &q)
{
    Row row;
    row.setRowId(q.integer(0));
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &c = table.columns[i];
        // Column 0 of the statement is the rowid, so column i of the table stands at i + 1.
        row.set(c.name, Dialect::fromStored(backend, c, q.value(int(i) + 1)));
    }
    return row;
}

} // namespace

void ResultSet::Places::clear()
{
    m_narrow = {};
    m_wide = {};
    m_isWide = false;
    m_size = 0;
}

// Appends one place. Places start as 32-bit numbers; the first that is negative or above
// 4294967295 moves the whole list to 64 bits, where it stays until clear().
void ResultSet::Places::push(qint64 rowId)
{
    if (!m_isWide && (rowId < 0 || rowId > qint64(std::numeric_limits<quint32>::max()))) {
        // The copy goes through at(), which still reads the narrow blocks here; m_isWide may be
        // set only after it, and the blocks dropped only after it.
        m_wide.reserve(size_t(m_size + 1));
        for (qint64 i = 0; i < m_size; ++i)
            m_wide.push_back(at(i));
        m_narrow = {};
        m_isWide = true;
    }
    if (m_isWide) {
        m_wide.push_back(rowId);
    } else {
        // True for the first place and again whenever the last block is full, at 65536, 131072 and
        // so on.
        if (m_size % kBlock == 0) {
            m_narrow.emplace_back();
            m_narrow.back().reserve(size_t(kBlock));
        }
        m_narrow.back().push_back(quint32(rowId));
    }
    ++m_size;
}

// The index must lie in 0 .. size()-1, as nothing is checked here. In narrow form index 70000 is
// slot 4464 of block 1.
qint64 ResultSet::Places::at(qint64 index) const
{
    if (m_isWide)
        return m_wide[size_t(index)];
    return m_narrow[size_t(index / kBlock)][size_t(index % kBlock)];
}

// The query runs in the constructor, so a failure is thrown from here. Only a pointer to `table`
// is kept: the definition must outlive the set.
ResultSet::ResultSet(Store &store, const TableDef &table, const Condition &condition, const Order &order, Values values)
    : m_store(&store), m_backend(store.backendFor(table)), m_table(&table), m_condition(condition), m_order(order),
      m_values(values)
{
    find();
}

// Defined here because the header only declares Snapshot, and unique_ptr needs the full type to
// delete it.
ResultSet::~ResultSet() = default;

bool ResultSet::wholeTableInStoredOrder() const { return m_condition.isAll() && m_order.columns.isEmpty(); }

// Gives an invalid connection when there is no snapshot and the store has been closed or replaced;
// callers test isValid() before they read.
QSqlDatabase ResultSet::reader() const
{
    if (m_snapshot)
        return m_snapshot->connection();
    // The table itself is read through the store's own connection, while
    // that store is open.
    return Store::isOpen() && &Store::current() == m_store ? m_store->connection() : QSqlDatabase();
}

// Runs `read` and, if it throws a StoreError and the connections can be regained, runs it once
// more; an error of the second run goes to the caller. `read` must therefore be repeatable from
// its start. The return type is deduced, so this definition has to stand before its first use.
template <typename Read>
auto ResultSet::readAgainIfLost(Read read) const
{
    try {
        return read();
    } catch (const StoreError &) {
        // The server dropped the connection (a restart): once the desk's
        // connections are back the rows are read again, through a snapshot
        // of now where the result had one.
        if (!Store::isOpen() || &Store::current() != m_store || !m_store->regainConnections(reader()))
            throw;
        if (m_snapshot)
            m_snapshot = std::make_unique<Snapshot>(*m_store);
        return read();
    }
}

void ResultSet::find()
{
    readAgainIfLost([this] { findOnce(); });
}

void ResultSet::findOnce()
{
    m_held.clear();
    if (m_values != Values::AsQueried) {
        findPlaces();
        return;
    }
    // Released first on its own: plain assignment would open the new snapshot while the old one
    // was still held.
    m_snapshot.reset();
    m_snapshot = std::make_unique<Snapshot>(*m_store);
    findPlaces();
    // A few rows are copied at once and the snapshot ends: the WAL is held
    // only while a large result is shown.
    if (m_size <= kHeldRows) {
        // rows() must read from the database here, so m_holding is set only after the copy, and
        // the snapshot ends only after it too.
        m_held = rows(0, m_size);
        m_snapshot.reset();
        m_holding = true;
    }
}

// Fills either the run (m_firstRowId and m_size) or m_places from the current reader(). All
// earlier results are reset first, since a retry or a refresh comes through here again.
void ResultSet::findPlaces()
{
    m_holding = false;
    const QSqlDatabase db = reader();
    if (!db.isValid())
        throw StoreError(QStringLiteral("数据库没有打开"));
    m_places.clear();
    m_run = false;
    m_firstRowId = 0;
    m_size = 0;
    const QString table = m_table->qualifiedName(m_backend);
    if (wholeTableInStoredOrder()) {
        // Rows that were only ever appended (or emptied all at once) have
        // consecutive rowids: a row's place in the list gives its rowid.
        const qint64 count = single(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        if (count == 0) {
            m_run = true;
            return;
        }
        const qint64 low = single(db, QStringLiteral("SELECT min(rowid) FROM %1").arg(table));
        const qint64 high = single(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
        // Rowids are unique, so the span equals the count only without gaps: 5 to 9 with 5 rows is
        // a run, while 5, 6, 8 span 4 with 3 rows and go into the list.
        if (high - low + 1 == count) {
            m_run = true;
            m_firstRowId = low;
            m_size = count;
            return;
        }
    }
    Statement q(db, QStringLiteral("SELECT rowid FROM %1%2%3")
                        .arg(table, m_condition.isAll() ? QString() : QStringLiteral(" WHERE ") + m_condition.sql,
                             m_order.sql({}, false, m_backend)));
    q.bind(m_condition.values);
    while (q.step())
        m_places.push(q.integer(0));
    m_size = m_places.size();
}

std::vector<Row> ResultSet::rows(qint64 first, qint64 count) const
{
    return readAgainIfLost([&] { return readRows(first, count); });
}

// Reads a page in one of three ways: from the held copy, by a range of rowids for a run, or by
// batches of listed rowids. A start outside the result gives an empty page, and a count past the
// end is cut.
std::vector<Row> ResultSet::readRows(qint64 first, qint64 count) const
{
    if (count <= 0 || first < 0 || first >= m_size)
        return {};
    const qint64 wanted = std::min(count, m_size - first);
    if (m_holding)
        return {m_held.begin() + first, m_held.begin() + first + wanted};
    // Sized in advance with empty rows: each row read is put at its own index, and one no longer
    // in the table leaves an empty row instead of shifting the rest.
    std::vector<Row> result(static_cast<size_t>(wanted));
    const QSqlDatabase db = reader();
    if (!db.isValid())
        return result; // the store is gone: nothing to show
    const QString select =
        QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(columnList(*m_table), m_table->qualifiedName(m_backend));
    if (m_run) {
        // With m_firstRowId 5, first 10 and 20 rows wanted, this reads rowids 15 to 34, and rowid
        // 17 lands at index 2. No ORDER BY is needed.
        const qint64 low = m_firstRowId + first;
        Statement q(db, select + QStringLiteral("rowid BETWEEN ? AND ?"));
        q.bind(1, low);
        q.bind(2, low + wanted - 1);
        while (q.step()) {
            Row row = rowFrom(m_backend, *m_table, q);
            result[size_t(row.rowId() - low)] = std::move(row);
        }
        return result;
    }
    // A page of 600 rows takes three statements, for 250, 250 and 100 places.
    for (qint64 start = 0; start < wanted; start += kBatch) {
        const qint64 n = std::min(kBatch, wanted - start);
        // IN gives the rows back in no promised order, so the map leads each rowid to its index in
        // the page.
        std::unordered_map<qint64, size_t> place;
        QStringList marks;
        for (qint64 i = 0; i < n; ++i) {
            place.emplace(m_places.at(first + start + i), size_t(start + i));
            marks << QStringLiteral("?");
        }
        Statement q(db, select + QStringLiteral("rowid IN (%1)").arg(marks.join(u',')));
        for (qint64 i = 0; i < n; ++i)
            q.bind(int(i) + 1, m_places.at(first + start + i));
        while (q.step()) {
            Row row = rowFrom(m_backend, *m_table, q);
            const auto at = place.find(row.rowId());
            if (at != place.end())
                result[at->second] = std::move(row);
        }
    }
    return result;
}

// An index outside the result gives an empty Row, not an error.
Row ResultSet::row(qint64 index) const
{
    std::vector<Row> one = rows(index, 1);
    return one.empty() ? Row() : one.front();
}

std::vector<qint64> ResultSet::rowIds(qint64 first, qint64 count) const
{
    std::vector<qint64> ids;
    if (count <= 0 || first < 0 || first >= m_size)
        return ids;
    const qint64 wanted = std::min(count, m_size - first);
    ids.reserve(size_t(wanted));
    // Worked out from what find() kept, without reading the database.
    for (qint64 i = first; i < first + wanted; ++i)
        ids.push_back(m_run ? m_firstRowId + i : m_places.at(i));
    return ids;
}

ResultSet::Change ResultSet::refresh()
{
    return readAgainIfLost([this] { return refreshOnce(); });
}

// Looks for growth at the end of a run with a few small queries and falls back to find() for
// anything else. A list of places, or an empty result, is always found again.
ResultSet::Change ResultSet::refreshOnce()
{
    if (m_values == Values::AsQueried)
        return Change::None;
    if (!m_run || m_size == 0) {
        const qint64 before = m_size;
        find();
        if (before == 0)
            return m_size == 0 ? Change::None : Change::Appended;
        return Change::Renewed;
    }
    const QSqlDatabase db = reader();
    if (!db.isValid())
        throw StoreError(QStringLiteral("数据库没有打开"));
    const QString table = m_table->qualifiedName(m_backend);
    const qint64 last = m_firstRowId + m_size - 1;
    const qint64 low = single(db, QStringLiteral("SELECT min(rowid) FROM %1").arg(table));
    const qint64 high = single(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
    // The run's first rowid has to be the same and its last one not passed below; otherwise rows
    // went from an end or came in before it.
    if (low != m_firstRowId || high < last) {
        find();
        return Change::Renewed;
    }
    if (high == last)
        return Change::None;
    const qint64 added = single(db, QStringLiteral("SELECT count(*) FROM %1 WHERE rowid > ?").arg(table), {last});
    // For a run 5 to 9 and a new highest rowid 12, three rows must lie above 9. Fewer mean a gap,
    // and the rowids can no longer be computed from the first.
    if (added != high - last) {
        find();
        return Change::Renewed;
    }
    m_size += added;
    return Change::Appended;
}

} // namespace vestrolo
