#include "store/numberedkey.h"

namespace vestrolo {

std::optional<QString> NumberedKey::after(const QString &prefix, const QString &highestKey)
{
    qint64 next = 1;
    const QString key = highestKey.trimmed();
    if (!key.isEmpty()) {
        // The number is read from the character after the prefix on; digits
        // only, as far as they go.
        qint64 number = 0;
        for (qsizetype i = prefix.size(); i < key.size() && key[i].isDigit(); ++i)
            number = number * 10 + key[i].digitValue();
        next = number + 1;
    }
    if (next > kLastNumber)
        return std::nullopt;
    return prefix + QStringLiteral("%1").arg(next, kDigits, 10, QLatin1Char('0'));
}

std::optional<QString> NumberedKey::propose(const Table &table, const QString &column, const QString &prefix)
{
    return after(prefix, table.maxText(column));
}

QString NumberedKey::exhaustedMessage(const QString &prefix)
{
    return QStringLiteral("编号已用完（最大为%1%2），不能再添加！").arg(prefix).arg(kLastNumber);
}

} // namespace vestrolo
