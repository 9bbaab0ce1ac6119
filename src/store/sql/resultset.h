// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/row.h"
#include "store/sql/table.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

namespace vestrolo {

class Snapshot;

// The rows of one table that a query found, in the order the query gave
// them, read a page at a time. The set keeps only where its rows are (their
// places in stored order; for the whole table in stored order without gaps
// not even that), so a million rows cost a few megabytes at most.
//
// A query's result is a read-only copy: its rows show the values they had
// when the query ran, whatever another window changes or deletes later. A
// result of up to a thousand rows copies them at once; a larger one reads
// them through a snapshot of its own (see Snapshot), which costs no copying
// and ends with the set. The table itself (Values::Current) shows each row
// as the table holds it when a page is read.
class ResultSet {
public:
    enum class Values {
        AsQueried, // a copy: every row as it was when the query ran
        Current,   // the table itself: every row as it stands now
    };

    ResultSet(Store &store, const TableDef &table, const Condition &condition, const Order &order,
              Values values = Values::AsQueried);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    const TableDef &table() const { return *m_table; }
    Values values() const { return m_values; }
    qint64 size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Rows first .. first+count-1 of the result (fewer at its end). A row of
    // the table itself deleted since it was found shows empty values.
    std::vector<Row> rows(qint64 first, qint64 count) const;
    Row row(qint64 index) const;
    // The rows' places in stored order, in result order.
    std::vector<qint64> rowIds(qint64 first, qint64 count) const;

    // How the table itself changed since its rows were found.
    enum class Change {
        None,     // the same rows (a copy never changes)
        Appended, // rows were added at its end, nothing else moved
        Renewed,  // the rows were found again
    };
    // Takes in what the table holds now (the table itself only). Rows added
    // at the end of a table in stored order cost what they are, not what
    // the table is.
    Change refresh();

private:
    QSqlDatabase reader() const;
    template <typename Read>
    auto readAgainIfLost(Read read) const;
    void find();
    void findOnce();
    std::vector<Row> readRows(qint64 first, qint64 count) const;
    Change refreshOnce();
    void findPlaces();
    bool wholeTableInStoredOrder() const;

    Store *m_store;
    // Of the database that holds the table, kept: rows are read through the
    // snapshot also when the store is gone.
    Backend m_backend;
    const TableDef *m_table;
    Condition m_condition;
    Order m_order;
    Values m_values;
    mutable std::unique_ptr<Snapshot> m_snapshot; // made anew when the server dropped it
    qint64 m_size = 0;
    // The rows' places: a run of consecutive rowids from m_firstRowId, or
    // the list m_places.
    class Places {
    public:
        void clear();
        void push(qint64 rowId);
        qint64 at(qint64 index) const;
        qint64 size() const { return m_size; }

    private:
        // Blocks of a fixed size: no block is ever copied to grow, and
        // places that fit 32 bits (every place, in practice) take 4 bytes.
        static constexpr qint64 kBlock = 65536;
        std::vector<std::vector<quint32>> m_narrow;
        std::vector<qint64> m_wide; // all places, once one does not fit
        bool m_isWide = false;
        qint64 m_size = 0;
    };
    bool m_run = false;
    qint64 m_firstRowId = 0;
    Places m_places;
    // A small copy keeps its rows themselves and no snapshot.
    bool m_holding = false;
    std::vector<Row> m_held;
};

} // namespace vestrolo
