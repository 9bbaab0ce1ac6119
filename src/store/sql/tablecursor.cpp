// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/tablecursor.h"

#include "store/sql/store.h"

namespace vestrolo {

TableCursor::TableCursor(const QString &table, const QString &keyColumn) : m_table(table), m_keyColumn(keyColumn) {}

// Fetched anew on each use, so the cursor works on whichever store is current at that moment.
Table TableCursor::table() const { return Store::current().table(m_table); }

Order TableCursor::order() const { return m_keyOrder ? Order::by(m_keyColumn) : Order::stored(); }

void TableCursor::moveTo(const std::optional<Row> &row)
{
    // The key is kept beside the rowid even in stored order, so the order can be switched without
    // reading the row again.
    if (row)
        m_current = Position{row->rowId(), row->text(m_keyColumn)};
    else
        m_current.reset();
}

void TableCursor::toFirst() { moveTo(table().first(Condition::all(), order())); }

void TableCursor::toLast() { moveTo(table().last(Condition::all(), order())); }

std::optional<Row> TableCursor::beyond(bool next) const
{
    if (!m_current)
        return next ? table().first(Condition::all(), order()) : std::nullopt;
    const QString op = next ? QStringLiteral(">") : QStringLiteral("<");
    // (key, rowid) is what the key's index holds, so the step is a seek in it.
    const Condition past = m_keyOrder ? Condition::raw(QStringLiteral("(%1, rowid) %2 (?, ?)").arg(quoted(m_keyColumn), op),
                                                       {m_current->key, m_current->rowId})
                                      : Condition::raw(QStringLiteral("rowid %1 ?").arg(op), {m_current->rowId});
    const Table t = table();
    // Going back takes the last of the smaller rows, which is the nearest one.
    return next ? t.first(past, order()) : t.last(past, order());
}

bool TableCursor::toNext()
{
    const std::optional<Row> found = beyond(true);
    // Moving only on a find keeps the position at the end of the table, as moveTo would clear it.
    if (found)
        moveTo(found);
    return found.has_value();
}

bool TableCursor::toPrevious()
{
    const std::optional<Row> found = beyond(false);
    if (found)
        moveTo(found);
    return found.has_value();
}

std::optional<Row> TableCursor::row() const
{
    if (!m_current)
        return std::nullopt;
    // Looked up by rowid alone, so a row whose key has changed since is still found.
    return table().first(Condition::raw(QStringLiteral("rowid = ?"), {m_current->rowId}));
}

std::optional<Row> TableCursor::firstWhere(const Condition &condition) const { return table().first(condition, order()); }

} // namespace vestrolo
