#include "store/fixed2.h"

#include <cstdlib>

namespace vestrolo {

qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    const qint64 magnitude = (std::llabs(numerator) + denominator / 2) / denominator;
    return numerator < 0 ? -magnitude : magnitude;
}

std::optional<Fixed2> Fixed2::parse(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Fixed2();
    qsizetype pos = 0;
    bool negative = false;
    if (trimmed[0] == u'-' || trimmed[0] == u'+') {
        negative = trimmed[0] == u'-';
        pos = 1;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; pos < trimmed.size() && trimmed[pos].isDigit(); ++pos) {
        if (++wholeDigits > 15)
            return std::nullopt;
        whole = whole * 10 + trimmed[pos].digitValue();
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    if (pos < trimmed.size() && trimmed[pos] == u'.') {
        for (++pos; pos < trimmed.size() && trimmed[pos].isDigit(); ++pos) {
            if (++fractionDigits > 2)
                return std::nullopt;
            fraction = fraction * 10 + trimmed[pos].digitValue();
        }
    }
    if (pos != trimmed.size() || (wholeDigits == 0 && fractionDigits == 0 && trimmed.size() > (negative ? 1 : 0) + 1))
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    const qint64 value = whole * 100 + fraction;
    return Fixed2(negative ? -value : value);
}

QString Fixed2::toString() const
{
    const qint64 magnitude = std::llabs(m_hundredths);
    QString text = QString::number(magnitude / 100) + u'.'
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return m_hundredths < 0 ? u'-' + text : text;
}

QString Fixed2::toShortString() const
{
    QString text = toString();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

Fixed2 Fixed2::times(Fixed2 factor) const
{
    return Fixed2(roundedQuotient(m_hundredths * factor.m_hundredths, 100));
}

Fixed2 Fixed2::percent(Fixed2 percentage) const
{
    return Fixed2(roundedQuotient(m_hundredths * percentage.m_hundredths, 10000));
}

std::optional<qint64> Fixed2::dividedToWhole(Fixed2 divisor) const
{
    if (divisor.m_hundredths == 0)
        return std::nullopt;
    qint64 numerator = m_hundredths;
    qint64 denominator = divisor.m_hundredths;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return roundedQuotient(numerator, denominator);
}

qint64 Fixed2::roundedToWhole() const
{
    return roundedQuotient(m_hundredths, 100);
}

} // namespace vestrolo
