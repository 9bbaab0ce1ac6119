// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/dialect.h"
#include "store/sql/row.h"
#include "store/sql/schema.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace vestrolo {

class Store;
class ResultSet;

// A condition whose text is written by the code; every value a user typed is
// a bound value, never part of the text. Placeholders are "?".
struct Condition {
    QString sql;
    QVariantList values;

    bool isAll() const { return sql.isEmpty(); }

    static Condition all() { return {}; }
    // The column equals the value as a whole; trailing blanks of the stored
    // value never count and a prefix never matches. Uses the column's index.
    static Condition whole(const TableDef &table, const QString &column, const QString &value,
                           Backend backend = Dialect::current());
    // Plain equality with a value of the column's own kind (logical, date, ...),
    // stored as the backend's database stores it.
    static Condition equals(const TableDef &table, const QString &column, const QVariant &value,
                            Backend backend = Dialect::current());
    // A condition written by the code, with bound values.
    static Condition raw(const QString &sql, const QVariantList &values = {});

    Condition operator&&(const Condition &other) const;
};

// The order of a query: the named columns ascending, ties (and an empty
// list) in stored order.
struct Order {
    QStringList columns;
    // The rows found are sorted once found instead of read along the order's
    // index: under a condition that no index narrows to a few rows, reading a
    // large table in index order costs one random read per row.
    bool sortFound = false;
    static Order stored() { return {}; }
    static Order by(const QString &column) { return {{column}}; }
    static Order sortedBy(const QString &column) { return {{column}, true}; }
    QString sql(const QString &tableAlias = {}, bool descending = false, Backend backend = Dialect::current()) const;
};

// Access to one table: find, insert, update, delete, empty and query. Every
// screen uses these; none writes SQL of its own for them.
class Table {
public:
    Table(Store &store, const TableDef &def) : m_store(&store), m_def(&def) {}

    const TableDef &def() const { return *m_def; }
    const QString &name() const { return m_def->name; }

    // The first row, in the given order, that meets the condition.
    std::optional<Row> first(const Condition &condition, const Order &order = Order::stored()) const;
    std::optional<Row> last(const Condition &condition, const Order &order = Order::stored()) const;
    // The first row in stored order whose column equals the value as a whole.
    std::optional<Row> findByKey(const QString &column, const QString &value) const;
    // Every row that meets the condition; for small tables and lists only.
    std::vector<Row> select(const Condition &condition = Condition::all(), const Order &order = Order::stored()) const;
    // One column of the rows found, e.g. the names of a combo box.
    QStringList texts(const QString &column, const Condition &condition = Condition::all(),
                      const Order &order = Order::stored()) const;
    // Several columns of the rows found as text, row by row.
    std::vector<QStringList> texts(const QStringList &columns, const Condition &condition,
                                   const Order &order = Order::stored()) const;
    qint64 count(const Condition &condition = Condition::all()) const;
    // The highest value of a text column in text order ("" for an empty table).
    QString maxText(const QString &column, const Condition &condition = Condition::all()) const;

    // Inserts a whole row with its values in column order; left-out columns
    // get their empty value. Returns the new row's place in stored order.
    qint64 insert(const Row &row);
    // Sets the named columns of every row that meets the condition; returns
    // how many rows changed.
    int update(const Condition &condition, const Row &changes);
    int updateByKey(const QString &column, const QString &value, const Row &changes);
    // Deletes every row that meets the condition. Deleted rows are purged
    // from the file at once (secure delete): nothing stays to be seen.
    int remove(const Condition &condition);
    // Removes every row.
    void empty();
    // Takes the table for this transaction alone: nobody else writes to it
    // until the transaction ends (SQLite's write transaction holds the whole
    // file already). Throws TableBusy when another desk keeps it too long.
    void takeForSoleUse();

    // Runs a query into a read-only result set in the given order: a copy
    // whose rows keep the values they had when the query ran.
    std::shared_ptr<ResultSet> query(const Condition &condition, const Order &order = Order::stored()) const;
    // The table itself in the given order, as a result set whose rows show
    // what the table holds whenever they are read.
    std::shared_ptr<ResultSet> view(const Order &order = Order::stored()) const;

    // Row from a query whose columns are "rowid" followed by every column.
    Row rowFromQuery(const QSqlQuery &query, int firstColumn = 1) const;
    QString selectColumnsSql(const QString &alias = {}) const;

private:
    // The writes themselves; the public ones record them in the trail.
    qint64 insertRow(const Row &row);
    int updateRows(const Condition &condition, const Row &changes);
    int removeRows(const Condition &condition);
    // The backend of the database that holds the table.
    Backend backend() const;
    QString orderSql(const Order &order, bool descending = false) const;

    Store *m_store;
    const TableDef *m_def;
};

} // namespace vestrolo
