// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace vestrolo {

// One row of a table, by column name. Values carry their meaning:
// text as QString, two-decimal numbers as Fixed2, dates as QDate (null =
// empty), date-and-time as QDateTime (invalid = empty), logicals as bool,
// whole numbers as qint64. Columns left out have their empty value.
class Row {
public:
    Row() = default;

    bool has(const QString &column) const { return m_values.contains(column); }
    QVariant value(const QString &column) const { return m_values.value(column); }
    Row &set(const QString &column, const QVariant &value)
    {
        m_values.insert(column, value);
        return *this;
    }
    Row &set(const QString &column, const QString &value) { return set(column, QVariant(value)); }
    Row &set(const QString &column, const char16_t *value) { return set(column, QVariant(QString::fromUtf16(value))); }
    Row &set(const QString &column, Fixed2 value) { return set(column, QVariant::fromValue(value)); }
    Row &set(const QString &column, bool value) { return set(column, QVariant(value)); }
    Row &set(const QString &column, QDate value) { return set(column, QVariant(value)); }

    QString text(const QString &column) const { return m_values.value(column).toString(); }
    Fixed2 fixed(const QString &column) const { return m_values.value(column).value<Fixed2>(); }
    QDate date(const QString &column) const { return m_values.value(column).toDate(); }
    QDateTime dateTime(const QString &column) const { return m_values.value(column).toDateTime(); }
    bool logical(const QString &column) const { return m_values.value(column).toBool(); }
    qint64 integer(const QString &column) const { return m_values.value(column).toLongLong(); }

    // The row's place in stored order (0 for a row not read from a table).
    qint64 rowId() const { return m_rowId; }
    void setRowId(qint64 id) { m_rowId = id; }

    QStringList columns() const { return m_values.keys(); }

private:
    QHash<QString, QVariant> m_values;
    qint64 m_rowId = 0;
};

} // namespace vestrolo
