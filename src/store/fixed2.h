// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <limits>
#include <optional>

namespace vestrolo {

// An exact number with two decimals (amounts, days, percentages), held as a
// whole count of hundredths so that no binary floating-point drift ever
// reaches a stored or shown value.
//
// Values range over ±999,999,999,999.99. A computation whose result leaves
// that range gives a value out of range (inRange() false), and every
// computation with such a value stays out of range, so that a bill is
// checked once at its end and never wraps around.
class Fixed2 {
public:
    static constexpr qint64 kMostHundredths = 99'999'999'999'999;

    constexpr Fixed2() = default;
    static constexpr Fixed2 fromHundredths(qint64 hundredths) { return Fixed2(hundredths); }
    static constexpr Fixed2 fromUnits(qint64 units)
    {
        return units > kMostHundredths / 100 || units < -kMostHundredths / 100 ? outOfRange() : Fixed2(units * 100);
    }
    static constexpr Fixed2 outOfRange() { return Fixed2(kOutOfRange); }

    // Reads "360", "360.5", "360.50", "5.", ".5", "-12.34", " 7 ": a sign,
    // ASCII digits with at most one point and two decimals, at least one
    // digit. An empty text is 0. Anything else, and a value out of range, is
    // refused.
    static std::optional<Fixed2> parse(QStringView text);

    constexpr qint64 hundredths() const { return m_hundredths; }
    constexpr bool isZero() const { return m_hundredths == 0; }
    constexpr bool inRange() const
    {
        return m_hundredths != kOutOfRange && m_hundredths >= -kMostHundredths && m_hundredths <= kMostHundredths;
    }

    // "360.00", "-260.00", "0.50"; "溢出" for a value out of range.
    QString toString() const;
    // Without trailing zeros of the decimals: "37.5", "2", "0.25".
    QString toShortString() const;

    Fixed2 operator+(Fixed2 other) const;
    Fixed2 operator-(Fixed2 other) const;
    Fixed2 operator-() const;
    constexpr auto operator<=>(const Fixed2 &) const = default;

    // Product of two two-decimal numbers (price × days), rounded half away
    // from zero to two decimals.
    Fixed2 times(Fixed2 factor) const;
    // this × percent / 100 (a fee at a discount), rounded half away from zero.
    Fixed2 percent(Fixed2 percentage) const;
    // this / divisor rounded half away from zero to a whole number; nullopt
    // for a zero divisor.
    std::optional<qint64> dividedToWhole(Fixed2 divisor) const;
    // Rounded half away from zero to a whole number.
    qint64 roundedToWhole() const;

private:
    static constexpr qint64 kOutOfRange = std::numeric_limits<qint64>::min();
    constexpr explicit Fixed2(qint64 hundredths) : m_hundredths(hundredths) {}
    // The value, or out of range when it lies outside the range.
    static Fixed2 checked(qint64 hundredths, bool overflowed);
    qint64 m_hundredths = 0;
};

// numerator / denominator rounded half away from zero (denominator > 0).
qint64 roundedQuotient(qint64 numerator, qint64 denominator);

} // namespace vestrolo

Q_DECLARE_METATYPE(vestrolo::Fixed2)
