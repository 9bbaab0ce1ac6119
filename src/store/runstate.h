// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace vestrolo {

// What the whole run shares: the login variables and the date display.
// Screens read it; only the login sets the login variables, and only the
// first registration or the first employee switches to four-digit years.
class RunState : public QObject {
    Q_OBJECT
public:
    static constexpr int kNobody = 5;

    static RunState &instance();

    // The seven area flags, in the column order of `tabpurview`.
    static const QStringList &areaFlagNames();

    // Start-up values: nobody logged in, every area flag false, two-digit years.
    void resetToStartup();

    int purview() const { return m_purview; }
    const QString &manager() const { return m_manager; }
    bool flag(const QString &area) const;
    bool isLoggedIn() const { return m_purview <= 4; }

    void setPurview(int level) { m_purview = level; }
    void setManager(const QString &name) { m_manager = name; }
    void setFlag(const QString &area, bool value);
    // Fills the login variables from an operator's level, flags and name.
    void login(int level, const std::array<bool, 7> &flags, const QString &name);

    // Date display: yy.mm.dd, or yyyy.mm.dd once switched for the run.
    bool fourDigitYears() const { return m_fourDigitYears; }
    void switchToFourDigitYears();
    QString formatDate(const QDate &date) const; // "" for an empty date
    QString dateFormat() const;                  // "yy.MM.dd" or "yyyy.MM.dd"
    // Reads a date typed in the run's form; an invalid QDate when the text
    // is no date. A two-digit year is the year ending in those digits that
    // lies from 50 years before to 49 years after this year (on the clock):
    // in 2003, 53-99 are 1953-1999 and 00-52 are 2000-2052. When the digits
    // are those of `held`'s year (the date the box holds, shown with two
    // digits), it is `held`'s year: digits the clerk did not change never
    // move a date by a century.
    QDate parseDate(const QString &text, const QDate &held = {}) const;
    // The year a two-digit year stands for, by the rule above.
    static int yearOfTwoDigits(int twoDigits, int thisYear, const QDate &held = {});

signals:
    void dateDisplayChanged();

private:
    RunState() = default;
    int m_purview = kNobody;
    QString m_manager;
    std::array<bool, 7> m_flags{};
    bool m_fourDigitYears = false;
};

} // namespace vestrolo
