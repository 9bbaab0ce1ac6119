// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/runstate.h"

#include "store/clock.h"
#include "store/tables/purview.h"

#include <QRegularExpression>

namespace vestrolo {

RunState &RunState::instance()
{
    static RunState state;
    return state;
}

const QStringList &RunState::areaFlagNames()
{
    // A name's position here is its index into m_flags, so the order and the count of seven must
    // match the array given to login.
    static const QStringList names{Purview::desk,    Purview::rooms, Purview::queries,    Purview::credit,
                                   Purview::records, Purview::setup, Purview::maintenance};
    return names;
}

void RunState::resetToStartup()
{
    m_purview = kNobody;
    m_manager.clear();
    m_flags.fill(false);
    // The old setting is remembered so that the signal goes out only on a real change, and last,
    // when listeners find every start-up value in place.
    const bool changed = m_fourDigitYears;
    m_fourDigitYears = false;
    if (changed)
        emit dateDisplayChanged();
}

bool RunState::flag(const QString &area) const
{
    const qsizetype i = areaFlagNames().indexOf(area);
    // An unlisted name has index -1 and reads as false; setFlag ignores such a name.
    return i >= 0 && m_flags[size_t(i)];
}

void RunState::setFlag(const QString &area, bool value)
{
    const qsizetype i = areaFlagNames().indexOf(area);
    if (i >= 0)
        m_flags[size_t(i)] = value;
}

void RunState::login(int level, const std::array<bool, 7> &flags, const QString &name)
{
    m_purview = level;
    m_flags = flags;
    m_manager = name;
}

void RunState::switchToFourDigitYears()
{
    if (m_fourDigitYears)
        return;
    m_fourDigitYears = true;
    emit dateDisplayChanged();
}

QString RunState::dateFormat() const { return m_fourDigitYears ? QStringLiteral("yyyy.MM.dd") : QStringLiteral("yy.MM.dd"); }

QString RunState::formatDate(const QDate &date) const { return date.isValid() ? date.toString(dateFormat()) : QString(); }

int RunState::yearOfTwoDigits(int twoDigits, int thisYear, const QDate &held)
{
    // In C++ the remainder of a negative year is negative; adding 100 brings it into 0 to 99
    // before the comparison.
    if (held.isValid() && ((held.year() % 100) + 100) % 100 == twoDigits)
        return held.year();
    // With this year 2060, the digits 05 first give 2005, which is below 2010 and becomes 2105; 95
    // stays 2095.
    int year = thisYear - thisYear % 100 + twoDigits;
    if (year > thisYear + 49)
        year -= 100;
    else if (year < thisYear - 50)
        year += 100;
    return year;
}

QDate RunState::parseDate(const QString &text, const QDate &held) const
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]{2}|[0-9]{4})\\.([0-9]{1,2})\\.([0-9]{1,2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2)
        year = yearOfTwoDigits(year, Clock::today().year(), held);
    // An impossible day such as 03.02.30 passes the pattern, but QDate makes it invalid, so the
    // caller gets the same answer as for text that is no date.
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace vestrolo
