// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/row.h"
#include "store/sql/table.h"

#include <QString>
#include <optional>

namespace vestrolo {

// The current row of a table as a screen steps through it, in stored order
// or in ascending key order (key, ties in stored order). Every move is one
// indexed query relative to the current row; the table is never loaded.
class TableCursor {
public:
    struct Position {
        qint64 rowId = 0;
        QString key;
    };

    TableCursor(const QString &table, const QString &keyColumn);

    bool keyOrder() const { return m_keyOrder; }
    void setKeyOrder(bool on) { m_keyOrder = on; }
    Order order() const;

    const std::optional<Position> &current() const { return m_current; }
    bool hasCurrent() const { return m_current.has_value(); }
    // Makes a row current (none: no current row).
    void moveTo(const std::optional<Row> &row);
    void moveTo(qint64 rowId, const QString &key) { m_current = Position{rowId, key}; }
    void clear() { m_current.reset(); }

    // The first or last row of the table; none when it is empty.
    void toFirst();
    void toLast();
    // One row on or back. False when there is none beyond the current row
    // (the current row stays). Without a current row, "on" goes to the first
    // row and "back" finds nothing.
    bool toNext();
    bool toPrevious();

    // The current row as the table holds it now; none when there is no
    // current row or it is gone.
    std::optional<Row> row() const;
    // The first row, in the cursor's order, that meets a condition.
    std::optional<Row> firstWhere(const Condition &condition) const;

private:
    Table table() const;
    std::optional<Row> beyond(bool next) const;

    QString m_table;
    QString m_keyColumn;
    bool m_keyOrder = false;
    std::optional<Position> m_current;
};

} // namespace vestrolo
