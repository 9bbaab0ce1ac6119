// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/textrules.h"

#include "store/sql/dialect.h"
#include "store/sql/storeerror.h"

#include <algorithm>

namespace vestrolo {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// SQLite counts the characters of a text by code points.
qsizetype length(const QString &text) { return qsizetype(text.toUcs4().size()); }

QString firstCharacters(const QString &text, qsizetype count)
{
    const QList<uint> points = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), std::min<qsizetype>(count, points.size()));
}

// substr(S, 1, n) <op> substr(T, 1, n): S is the stored value at the column's
// full width (blank-padded), T the text compared with, n the length of the
// shorter of the two.
Condition windowed(const QString &column, int width, const QString &text, const QString &op)
{
    const QString c = quoted(column);
    const qint64 textLength = length(text);
    if (textLength <= width) {
        // The padded stored value is never the shorter side.
        return Condition::raw(QStringLiteral("substr(%1 || ?, 1, ?) %2 ?").arg(c, op),
                              {QString(qsizetype(textLength), u' '), textLength, text});
    }
    const QString n =
        Dialect::least(Dialect::greatest(QStringLiteral("?"), QStringLiteral("length(%1)").arg(c)), QStringLiteral("?"));
    return Condition::raw(QStringLiteral("substr(%1 || ?, 1, %2) %3 substr(?, 1, %2)").arg(c, n, op),
                          {QString(width, u' '), width, textLength, text, width, textLength});
}

// Bounds on the plain stored value that every row meeting a windowed
// comparison also meets; they let an index on the column narrow the scan and
// never change what is found. `m` is the shortest window a row can have.
//
// ">=" side: a row whose window is not below T holds a value not below T's
// first m characters cut before the first character at or below a blank
// (a blank-padded value is below any longer text of higher characters).
Condition lowerBound(const QString &column, const QString &text, qsizetype m)
{
    QString cut;
    for (const char32_t point : firstCharacters(text, m).toUcs4()) {
        if (point <= u' ')
            break;
        cut += QString::fromUcs4(&point, 1);
    }
    if (cut.isEmpty())
        return Condition::all();
    return Condition::raw(quoted(column) + QStringLiteral(" >= ?"), {cut});
}

// "<=" side: a row whose window is not above T holds a value below T's first
// m characters with their last character raised by one.
Condition upperBound(const QString &column, const QString &text, qsizetype m)
{
    QList<uint> points = firstCharacters(text, m).toUcs4();
    if (points.isEmpty() || points.last() >= kLastCodePoint)
        return Condition::all();
    uint &last = points.last();
    last = last + 1 == 0xD800 ? 0xE000 : last + 1; // no surrogate is a character
    const QString raised = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
    return Condition::raw(quoted(column) + QStringLiteral(" < ?"), {raised});
}

} // namespace

QStringList Comparisons::items(bool withAll)
{
    QStringList all{QStringLiteral("All"), QStringLiteral("like"), QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")};
    if (!withAll)
        all.removeFirst();
    return all;
}

std::optional<Comparison> Comparisons::fromItem(const QString &item)
{
    static const QStringList known = items(true);
    const qsizetype at = known.indexOf(item);
    if (at < 0)
        return std::nullopt;
    return Comparison(int(at));
}

Condition searchCondition(const TableDef &table, const QString &column, Comparison comparison, RuleSet rules,
                          const QString &typed)
{
    const ColumnDef &def = table.columnOrThrow(column);
    if (def.type != ColumnType::Text && def.type != ColumnType::LongText)
        throw StoreError(QStringLiteral("列 %1 不能按文字查询").arg(column));
    const QString value = typed.trimmed();
    const int width = def.width;

    switch (comparison) {
    case Comparison::All:
        return Condition::all();
    case Comparison::Like:
        return Condition::raw(Dialect::contains(quoted(column)), {value});
    case Comparison::Equal:
        if (rules == RuleSet::WholeValue)
            return Condition::whole(table, column, value);
        break;
    case Comparison::Greater:
    case Comparison::Less:
        break;
    }

    const QString text = rules == RuleSet::WholeValue ? value + u'*' : value;
    const QString op = comparison == Comparison::Equal     ? QStringLiteral("=")
                       : comparison == Comparison::Greater ? QStringLiteral(">")
                                                           : QStringLiteral("<");
    Condition condition = windowed(column, width, text, op);
    if (width > 0) {
        const qsizetype m = std::min<qsizetype>(length(text), width);
        if (comparison != Comparison::Less)
            condition = lowerBound(column, text, m) && condition;
        if (comparison != Comparison::Greater)
            condition = upperBound(column, text, m) && condition;
    }
    return condition;
}

} // namespace vestrolo
