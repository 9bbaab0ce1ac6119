#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace vestrolo {

// An exact number with two decimals (amounts, days, percentages), held as a
// whole count of hundredths so that no binary floating-point drift ever
// reaches a stored or shown value.
class Fixed2 {
public:
    constexpr Fixed2() = default;
    static constexpr Fixed2 fromHundredths(qint64 hundredths) { return Fixed2(hundredths); }
    static constexpr Fixed2 fromUnits(qint64 units) { return Fixed2(units * 100); }

    // Reads "360", "360.5", "360.50", "-12.34", " 7 ". An empty text is 0.
    // More than two decimals, or anything else, is refused.
    static std::optional<Fixed2> parse(QStringView text);

    constexpr qint64 hundredths() const { return m_hundredths; }
    constexpr bool isZero() const { return m_hundredths == 0; }

    // "360.00", "-260.00", "0.50".
    QString toString() const;
    // Without trailing zeros of the decimals: "37.5", "2", "0.25".
    QString toShortString() const;

    constexpr Fixed2 operator+(Fixed2 other) const { return Fixed2(m_hundredths + other.m_hundredths); }
    constexpr Fixed2 operator-(Fixed2 other) const { return Fixed2(m_hundredths - other.m_hundredths); }
    constexpr Fixed2 operator-() const { return Fixed2(-m_hundredths); }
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
    constexpr explicit Fixed2(qint64 hundredths) : m_hundredths(hundredths) {}
    qint64 m_hundredths = 0;
};

// numerator / denominator rounded half away from zero (denominator > 0).
qint64 roundedQuotient(qint64 numerator, qint64 denominator);

} // namespace vestrolo

Q_DECLARE_METATYPE(vestrolo::Fixed2)
