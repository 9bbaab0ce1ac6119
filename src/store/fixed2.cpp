// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/fixed2.h"

#include <cstdlib>

namespace vestrolo {

// Adding half the denominator to the magnitude before the truncating division rounds halves away
// from zero: for -250 / 100, (250 + 50) / 100 is 3, and the sign makes it -3.
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    const qint64 magnitude = (std::llabs(numerator) + denominator / 2) / denominator;
    return numerator < 0 ? -magnitude : magnitude;
}

// Folds every result outside the range into the single out-of-range value, so that later
// computations recognise it.
Fixed2 Fixed2::checked(qint64 hundredths, bool overflowed)
{
    const Fixed2 value(hundredths);
    return overflowed || !value.inRange() ? outOfRange() : value;
}

Fixed2 Fixed2::operator+(Fixed2 other) const
{
    qint64 sum = 0;
    // The range tests come first and cut the addition short, so the out-of-range marker is never
    // used as a number.
    const bool overflowed = !inRange() || !other.inRange() || __builtin_add_overflow(m_hundredths, other.m_hundredths, &sum);
    return checked(sum, overflowed);
}

Fixed2 Fixed2::operator-(Fixed2 other) const
{
    qint64 difference = 0;
    const bool overflowed =
        !inRange() || !other.inRange() || __builtin_sub_overflow(m_hundredths, other.m_hundredths, &difference);
    return checked(difference, overflowed);
}

Fixed2 Fixed2::operator-() const { return inRange() ? Fixed2(-m_hundredths) : outOfRange(); }

std::optional<Fixed2> Fixed2::parse(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Fixed2();
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype pos = 0;
    bool negative = false;
    if (trimmed[0] == u'-' || trimmed[0] == u'+') {
        negative = trimmed[0] == u'-';
        pos = 1;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; pos < trimmed.size() && isDigit(trimmed[pos]); ++pos) {
        // Fifteen digits times 100 still fit in 64 bits, so the value can be built first and held
        // against the narrower range afterwards. Leading zeros count as digits.
        if (++wholeDigits > 15)
            return std::nullopt;
        whole = whole * 10 + (trimmed[pos].unicode() - u'0');
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    if (pos < trimmed.size() && trimmed[pos] == u'.') {
        for (++pos; pos < trimmed.size() && isDigit(trimmed[pos]); ++pos) {
            if (++fractionDigits > 2)
                return std::nullopt;
            fraction = fraction * 10 + (trimmed[pos].unicode() - u'0');
        }
    }
    if (pos != trimmed.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // A single decimal means tenths: "360.5" gives 36000 + 50 hundredths.
    if (fractionDigits == 1)
        fraction *= 10;
    const Fixed2 value(whole * 100 + fraction);
    if (!value.inRange())
        return std::nullopt;
    return negative ? -value : value;
}

QString Fixed2::toString() const
{
    if (!inRange())
        return QStringLiteral("溢出");
    // The sign is added at the end because the whole part can lose it: -5 hundredths has a whole
    // part of 0 and must read "-0.05".
    const qint64 magnitude = std::llabs(m_hundredths);
    QString text = QString::number(magnitude / 100) + u'.' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return m_hundredths < 0 ? u'-' + text : text;
}

QString Fixed2::toShortString() const
{
    QString text = toString();
    // The point stops the loop, so zeros of the whole part stay: "360.00" becomes "360." and then
    // "360". The overflow text passes unchanged.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

Fixed2 Fixed2::times(Fixed2 factor) const
{
    qint64 product = 0;
    if (!inRange() || !factor.inRange() || __builtin_mul_overflow(m_hundredths, factor.m_hundredths, &product))
        return outOfRange();
    // Two counts of hundredths multiply to ten-thousandths, so one factor of 100 is taken out:
    // 0.05 × 0.10 is 5 × 10 = 50, which rounds to 0.01.
    return checked(roundedQuotient(product, 100), false);
}

Fixed2 Fixed2::percent(Fixed2 percentage) const
{
    qint64 product = 0;
    if (!inRange() || !percentage.inRange() || __builtin_mul_overflow(m_hundredths, percentage.m_hundredths, &product))
        return outOfRange();
    // Takes out 100 for the scale and 100 for the percentage: 360.00 at 85.00 is 36000 × 8500 /
    // 10000 = 30600, or 306.00.
    return checked(roundedQuotient(product, 10000), false);
}

std::optional<qint64> Fixed2::dividedToWhole(Fixed2 divisor) const
{
    if (divisor.m_hundredths == 0 || !inRange() || !divisor.inRange())
        return std::nullopt;
    qint64 numerator = m_hundredths;
    qint64 denominator = divisor.m_hundredths;
    // roundedQuotient needs a positive denominator, so both signs are turned. The hundredths
    // cancel out: 7.00 / 2.00 is 700 / 200, rounded to 4.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return roundedQuotient(numerator, denominator);
}

qint64 Fixed2::roundedToWhole() const { return roundedQuotient(m_hundredths, 100); }

} // namespace vestrolo
