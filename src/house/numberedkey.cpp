// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/numberedkey.h"

#include "store/sql/dialect.h"

#include <algorithm>

namespace vestrolo {

std::optional<QString> NumberedKey::after(const QString &prefix, const QString &highestKey)
{
    qint64 next = 1;
    const QString key = highestKey.trimmed();
    if (!key.isEmpty()) {
        // The number is read from the character after the prefix on; ASCII
        // digits only, as far as they go.
        qint64 number = 0;
        for (qsizetype i = prefix.size(); i < key.size() && key[i] >= u'0' && key[i] <= u'9' && number <= kLastNumber; ++i)
            number = number * 10 + (key[i].unicode() - u'0');
        next = number + 1;
    }
    if (next > kLastNumber)
        return std::nullopt;
    return prefix + QStringLiteral("%1").arg(next, kDigits, 10, QLatin1Char('0'));
}

bool NumberedKey::isOwnForm(const QString &prefix, const QString &key)
{
    if (key.size() != prefix.size() + kDigits || !key.startsWith(prefix))
        return false;
    return std::all_of(key.begin() + prefix.size(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<QString> NumberedKey::propose(const Table &table, const QString &column, const QString &prefix)
{
    // The highest key of the program's own form: a key of another form (one
    // typed before, "CZY1") is no number to count on, and counting on it
    // would propose a key that a row already holds.
    QString highest = table.maxText(column);
    if (!highest.isEmpty() && !isOwnForm(prefix, highest.trimmed())) {
        const QString c = quoted(column);
        highest = table.maxText(column,
                                Condition::raw(QStringLiteral("%1 >= ? AND %1 < ? AND %2").arg(c, Dialect::hasShape(c)),
                                               {QVariant(QString(prefix + u'0')), QVariant(QString(prefix + u':')),
                                                QVariant(Dialect::shapeValue(prefix + QStringLiteral("#").repeated(kDigits)))}));
    }
    // A key with blanks before it (no window writes one, but an old or
    // restored house may hold one) is the same key as without them. Such
    // keys sort before every letter, so they are few and read one by one.
    const QString blankLed = quoted(column) + QStringLiteral(" < ?");
    for (const QString &text : table.texts(column, Condition::raw(blankLed, {QVariant(QStringLiteral("!"))}))) {
        const QString key = text.trimmed();
        if (isOwnForm(prefix, key) && (highest.isEmpty() || key > highest.trimmed()))
            highest = key;
    }
    std::optional<QString> key = after(prefix, highest);
    // No row holds the key proposed, whatever form the others have.
    while (key && table.findByKey(column, *key))
        key = after(prefix, *key);
    return key;
}

QString NumberedKey::exhaustedMessage(const QString &prefix)
{
    return QStringLiteral("编号已用完（最大为%1%2），不能再添加！").arg(prefix).arg(kLastNumber);
}

} // namespace vestrolo
