#pragma once

#include "store/row.h"
#include "store/table.h"

#include <QString>
#include <vector>

namespace vestrolo {

// The rows found by one query, in the order the query gave them. The set
// holds the found rows' places in a temporary table, so that a million rows
// cost a few megabytes; the values of a page are read by place when they are
// shown, so they are those of the table at that moment (a row deleted since
// the query shows empty values). Each query makes a new set; dropping the set
// drops its temporary table.
class ResultSet {
public:
    ResultSet(Store &store, const TableDef &table, const Condition &condition, const Order &order);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    const TableDef &table() const { return *m_table; }
    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Rows first .. first+count-1 of the result (fewer at its end).
    std::vector<Row> rows(qint64 first, qint64 count) const;
    Row row(qint64 index) const;
    // Every row's place in stored order, in result order (small results only).
    std::vector<qint64> rowIds(qint64 first, qint64 count) const;

private:
    QString temp() const;
    Store *m_store;
    const TableDef *m_table;
    QString m_tempName;
    qint64 m_size = 0;
};

} // namespace vestrolo
