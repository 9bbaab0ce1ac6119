// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/table.h"

#include "store/sql/resultset.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/trail/trail.h"

#include <QSqlQuery>

namespace vestrolo {

namespace {
// Stored values with trailing blanks still fall inside the searched range.
const QString kBlankPad(256, u' ');

// The clause brings its own leading blank, so callers append it straight after the table name. An
// empty condition yields no text at all, which is why Condition::all() makes a select, update or
// delete reach every row.
QString whereClause(const Condition &condition)
{
    return condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
}
} // namespace

// A text column is matched by a range on the bare column, which an index can serve, plus an rtrim
// comparison that settles equality. The rtrim alone would be exact but hides the column from a
// plain index; the range alone would let through other values that sort between its bounds.
Condition Condition::whole(const TableDef &table, const QString &column, const QString &value, Backend backend)
{
    const ColumnDef &def = table.columnOrThrow(column);
    // Other kinds have no trailing blanks to disregard, so plain equality with the converted value
    // is enough.
    if (!def.isText())
        return equals(table, column, value, backend);
    QString key = value;
    // The key loses its trailing blanks because it is compared with an rtrim result, which never
    // has any: "AB  " becomes "AB". A value of blanks alone becomes the empty key and matches
    // stored values that are empty or blank.
    while (key.endsWith(u' '))
        key.chop(1);
    const QString c = quoted(column);
    // For "AB" the bounds are "AB" and "AB" followed by 256 blanks. A stored "AB " lies between
    // them and passes the rtrim test, while "ABC" sorts above the upper bound. The three values
    // are bound in the order of the three marks.
    return {QStringLiteral("(%1 >= ? AND %1 <= ? AND rtrim(%1, ' ') = ?)").arg(c),
            {QVariant(key), QVariant(QString(key + kBlankPad)), QVariant(key)}};
}

Condition Condition::equals(const TableDef &table, const QString &column, const QVariant &value, Backend backend)
{
    const ColumnDef &def = table.columnOrThrow(column);
    return {quoted(column) + QStringLiteral(" = ?"), {Dialect::toStored(backend, def, value)}};
}

Condition Condition::raw(const QString &sql, const QVariantList &values) { return {sql, values}; }

Condition Condition::operator&&(const Condition &other) const
{
    // A condition without text must not be joined: its empty parentheses would be invalid SQL.
    if (isAll())
        return other;
    if (other.isAll())
        return *this;
    // Each side keeps its own parentheses, since AND binds tighter than OR: "a = ? OR b = ?"
    // joined with "c = ?" becomes "(a = ? OR b = ?) AND (c = ?)". The values are appended in the
    // same order as the texts, because placeholders are matched by position.
    return {u'(' + sql + QStringLiteral(") AND (") + other.sql + u')', values + other.values};
}

QString Order::sql(const QString &alias, bool descending, Backend backend) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    // A unary plus keeps the value and its order but hides the index.
    const QString unindexed = sortFound ? Dialect::unindexedMark(backend) : QString();
    for (const QString &c : columns)
        parts << unindexed + prefix + quoted(c) + direction;
    // The rowid closes every order, so rows with equal keys still have one fixed sequence. It
    // takes the same direction as the columns, which makes the descending order the exact reverse
    // of the ascending one; Table::last depends on that.
    parts << prefix + QStringLiteral("rowid") + direction;
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// Asked per table, because the store decides which database holds each one; SQL text and value
// conversion must both follow that answer.
Backend Table::backend() const { return m_store->backendFor(*m_def); }

QString Table::orderSql(const Order &order, bool descending) const { return order.sql({}, descending, backend()); }

// The order of this list, rowid and then the columns as defined, is a contract with rowFromQuery,
// which reads by position and not by name.
QString Table::selectColumnsSql(const QString &alias) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    QStringList parts{prefix + QStringLiteral("rowid")};
    for (const ColumnDef &c : m_def->columns)
        parts << prefix + quoted(c.name);
    return parts.join(QStringLiteral(", "));
}

// firstColumn is the position of the table's first own column, with the rowid directly before it,
// so it must be at least 1. With 5, the rowid is read from 4 and the columns from 5 onwards. The
// query must already stand on a row.
Row Table::rowFromQuery(const QSqlQuery &query, int firstColumn) const
{
    const Backend stored = backend();
    Row row;
    row.setRowId(query.value(firstColumn - 1).toLongLong());
    for (size_t i = 0; i < m_def->columns.size(); ++i) {
        const ColumnDef &c = m_def->columns[i];
        row.set(c.name, Dialect::fromStored(stored, c, query.value(firstColumn + int(i))));
    }
    return row;
}

std::optional<Row> Table::first(const Condition &condition, const Order &order) const
{
    // The texts go into one arg call, which fills all the places in a single pass. Chained calls
    // would also replace a "%1" that happens to stand inside a condition's text.
    QSqlQuery q =
        m_store->execFor(*m_def,
                         QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT 1")
                             .arg(selectColumnsSql(), m_def->qualifiedName(backend()), whereClause(condition), orderSql(order)),
                         condition.values);
    if (!q.next())
        return std::nullopt;
    return rowFromQuery(q);
}

std::optional<Row> Table::last(const Condition &condition, const Order &order) const
{
    // Reversing the whole order turns the last row into the first one found, so one row is fetched
    // here as well.
    QSqlQuery q = m_store->execFor(
        *m_def,
        QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT 1")
            .arg(selectColumnsSql(), m_def->qualifiedName(backend()), whereClause(condition), orderSql(order, true)),
        condition.values);
    if (!q.next())
        return std::nullopt;
    return rowFromQuery(q);
}

std::optional<Row> Table::findByKey(const QString &column, const QString &value) const
{
    // When several rows carry the value, the default stored order picks the one with the lowest
    // rowid.
    return first(Condition::whole(*m_def, column, value, backend()));
}

std::vector<Row> Table::select(const Condition &condition, const Order &order) const
{
    QSqlQuery q =
        m_store->execFor(*m_def,
                         QStringLiteral("SELECT %1 FROM %2%3%4")
                             .arg(selectColumnsSql(), m_def->qualifiedName(backend()), whereClause(condition), orderSql(order)),
                         condition.values);
    std::vector<Row> rows;
    while (q.next())
        rows.push_back(rowFromQuery(q));
    return rows;
}

namespace {
// The rows of a statement, each as the texts of its first `columns` columns.
// Lists fill combo boxes and views of every room: on the store's SQLite
// connection they are stepped through SQLite itself, without the driver's
// cost of some thousands of instructions a row; elsewhere through the store.
std::vector<QStringList> textRows(Store &store, const TableDef &def, const QString &sql, const QVariantList &values, int columns)
{
    std::vector<QStringList> rows;
    // Both branches below build their rows here and differ only in how the text of column i is
    // read.
    auto add = [&](auto &&text) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << text(i);
        rows.push_back(std::move(row));
    };
    // The direct path needs both an SQLite handle and a table held in SQLite; a table kept by the
    // other backend must go through execFor even if the store has a handle.
    if (store.handle() && store.backendFor(def) == Backend::SQLite) {
        Statement q(store.handle(), sql);
        q.bind(values);
        while (q.step())
            add([&](int i) { return q.text(i); });
    } else {
        QSqlQuery q = store.execFor(def, sql, values);
        while (q.next())
            add([&](int i) { return q.value(i).toString(); });
    }
    return rows;
}
} // namespace

QStringList Table::texts(const QString &column, const Condition &condition, const Order &order) const
{
    m_def->columnOrThrow(column);
    QStringList values;
    // The rows are taken by non-const reference so their text can be moved out. Each has exactly
    // one element, as one column is asked for.
    for (QStringList &row :
         textRows(*m_store, *m_def,
                  QStringLiteral("SELECT %1 FROM %2%3%4")
                      .arg(quoted(column), m_def->qualifiedName(backend()), whereClause(condition), orderSql(order)),
                  condition.values, 1))
        values << std::move(row.first());
    return values;
}

std::vector<QStringList> Table::texts(const QStringList &columns, const Condition &condition, const Order &order) const
{
    QStringList names;
    for (const QString &column : columns) {
        // Column names become part of the SQL text and cannot be bound, so each is looked up in
        // the definition before it is quoted.
        m_def->columnOrThrow(column);
        names << quoted(column);
    }
    return textRows(*m_store, *m_def,
                    QStringLiteral("SELECT %1 FROM %2%3%4")
                        .arg(names.join(u','), m_def->qualifiedName(backend()), whereClause(condition), orderSql(order)),
                    condition.values, int(columns.size()));
}

qint64 Table::count(const Condition &condition) const
{
    QSqlQuery q = m_store->execFor(
        *m_def, QStringLiteral("SELECT count(*) FROM %1%2").arg(m_def->qualifiedName(backend()), whereClause(condition)),
        condition.values);
    // An aggregate without GROUP BY returns one row even when nothing matches, so there is a value
    // to read.
    q.next();
    return q.value(0).toLongLong();
}

QString Table::maxText(const QString &column, const Condition &condition) const
{
    m_def->columnOrThrow(column);
    QSqlQuery q = m_store->execFor(
        *m_def,
        QStringLiteral("SELECT max(%1) FROM %2%3").arg(quoted(column), m_def->qualifiedName(backend()), whereClause(condition)),
        condition.values);
    q.next();
    // Where no row meets the condition, max gives NULL, which toString turns into an empty text.
    return q.value(0).toString();
}

namespace {
// Runs a write with its entries of the trail in one transaction: the
// store's open one, or a save of its own.
template <typename Write> auto recorded(Store &store, const TableDef &def, Write &&write)
{
    using Result = decltype(write());
    // Without a trail there is nothing to keep together with the write, so no transaction is
    // opened here.
    if (!Trail::records(def))
        return write();
    // Kept outside the block handed to retrying, so the result is still there to return after the
    // commit.
    Result result{};
    store.retrying([&] {
        Transaction transaction(store);
        result = write();
        // Reached only when the write and its trail entries have gone through; an exception from
        // either skips the commit.
        transaction.commit();
    });
    return result;
}
} // namespace

qint64 Table::insert(const Row &row)
{
    return recorded(*m_store, *m_def, [&] {
        const qint64 rowId = insertRow(row);
        // Asked again because recorded runs this block for tables without a trail too.
        if (Trail::records(*m_def)) {
            Row stored = row;
            // The trail gets a copy that carries the new rowid, which the caller's row cannot know
            // before the insert.
            stored.setRowId(rowId);
            Trail::recordInserted(*m_store, *m_def, stored);
        }
        return rowId;
    });
}

qint64 Table::insertRow(const Row &row)
{
    // The loop further down walks the defined columns, so a misspelt name in the row would
    // otherwise be dropped without notice.
    for (const QString &given : row.columns())
        m_def->columnOrThrow(given);
    const Backend stored = backend();
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const ColumnDef &c : m_def->columns) {
        names << quoted(c.name);
        marks << QStringLiteral("?");
        // Every column is named in the insert, and one the row leaves out gets its kind's empty
        // value instead of a default chosen by the database.
        values << Dialect::toStored(stored, c, row.has(c.name) ? row.value(c.name) : Dialect::emptyValue(c));
    }
    // The server says the new row's place itself; SQLite keeps it for the
    // connection.
    const bool server = stored == Backend::Postgres;
    QSqlQuery q = m_store->execFor(*m_def,
                                   QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                                       .arg(m_def->qualifiedName(stored), names.join(u','), marks.join(u','),
                                            server ? QStringLiteral(" RETURNING rowid") : QString()),
                                   values);
    if (server)
        return q.next() ? q.value(0).toLongLong() : 0;
    return q.lastInsertId().toLongLong();
}

int Table::update(const Condition &condition, const Row &changes)
{
    if (!Trail::records(*m_def))
        return updateRows(condition, changes);
    return recorded(*m_store, *m_def, [&] {
        // The old rows are read before the update, because the change may stop them from matching:
        // with "state = 1" as the condition and state set to 2, none would be found afterwards.
        const std::vector<Row> before = Trail::rowsBefore(*m_store, *m_def, condition.sql, condition.values, changes);
        const int changed = updateRows(condition, changes);
        for (const Row &row : before)
            Trail::recordChanged(*m_store, *m_def, row, changes);
        return changed;
    });
}

int Table::updateRows(const Condition &condition, const Row &changes)
{
    const Backend stored = backend();
    QStringList sets;
    QVariantList values;
    for (const ColumnDef &c : m_def->columns) {
        if (!changes.has(c.name))
            continue;
        sets << quoted(c.name) + QStringLiteral(" = ?");
        values << Dialect::toStored(stored, c, changes.value(c.name));
    }
    for (const QString &given : changes.columns())
        m_def->columnOrThrow(given);
    // Without changes the statement would have an empty SET list, which is invalid, so nothing is
    // run.
    if (sets.isEmpty())
        return 0;
    // The SET marks precede those of WHERE, so the new values are bound first: for "SET a = ?, b =
    // ? WHERE c = ?" the order is a, b, c.
    QSqlQuery q =
        m_store->execFor(*m_def,
                         QStringLiteral("UPDATE %1 SET %2%3")
                             .arg(m_def->qualifiedName(stored), sets.join(QStringLiteral(", ")), whereClause(condition)),
                         values + condition.values);
    return q.numRowsAffected();
}

int Table::updateByKey(const QString &column, const QString &value, const Row &changes)
{
    // Changes every row whose column equals the value, not just the one findByKey would return,
    // and reaches the trail through update.
    return update(Condition::whole(*m_def, column, value, backend()), changes);
}

int Table::remove(const Condition &condition)
{
    if (!Trail::records(*m_def))
        return removeRows(condition);
    return recorded(*m_store, *m_def, [&] {
        // Whole rows are read while they still exist, since their trail entries are written after
        // the delete.
        const std::vector<Row> before = select(condition);
        const int removed = removeRows(condition);
        for (const Row &row : before)
            Trail::recordRemoved(*m_store, *m_def, row);
        return removed;
    });
}

int Table::removeRows(const Condition &condition)
{
    QSqlQuery q =
        m_store->execFor(*m_def, QStringLiteral("DELETE FROM %1%2").arg(m_def->qualifiedName(backend()), whereClause(condition)),
                         condition.values);
    return q.numRowsAffected();
}

// No window empties a table of the house: the clearing for new books does,
// on a connection of its own, and records itself as one entry.
void Table::empty() { m_store->execFor(*m_def, QStringLiteral("DELETE FROM %1").arg(m_def->qualifiedName(backend()))); }

void Table::takeForSoleUse()
{
    // In Postgres this mode blocks other writers but lets plain reads continue, and it lasts until
    // the transaction ends, so one must be open when this is called. For SQLite nothing is
    // executed.
    if (backend() == Backend::Postgres)
        m_store->execFor(*m_def, QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(m_def->qualifiedName(backend())));
}

std::shared_ptr<ResultSet> Table::query(const Condition &condition, const Order &order) const
{
    return std::make_shared<ResultSet>(*m_store, *m_def, condition, order);
}

std::shared_ptr<ResultSet> Table::view(const Order &order) const
{
    return std::make_shared<ResultSet>(*m_store, *m_def, Condition::all(), order, ResultSet::Values::Current);
}

} // namespace vestrolo
