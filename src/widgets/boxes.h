// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vestrolo {

// A text box for a table column: the column name is its object name and the
// column's width is the most characters it admits.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(const QString &table, const QString &column, QWidget *parent = nullptr);
    // A box that shows no column, with a descriptive object name.
    TextBox(const QString &objectName, int maxLength, QWidget *parent = nullptr);
};

// A password box: one "*" for every character typed, nothing else ever shown.
class PasswordBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordBox(const QString &objectName, QWidget *parent = nullptr);
};

// A number box with two decimals and an entry mask: "999999.99" for amounts,
// "99.99" for days, "999.99" for percentages. It admits only what the mask
// allows (ASCII digits and one point, no sign, no separators) and refuses
// anything else with a notice, so that what it holds is always what the
// clerk sees; a value set by the program may be negative (a refund the guest
// still owes). It shows two decimals whenever it is filled or left.
class FixedBox : public QLineEdit {
    Q_OBJECT
public:
    enum Mask { AmountMask, DaysMask, PercentMask };
    FixedBox(Mask mask, const QString &objectName, QWidget *parent = nullptr);

    Fixed2 value() const;
    void setValue(Fixed2 value);
    Mask mask() const { return m_mask; }

signals:
    // Every change typed by the user.
    void valueEdited(vestrolo::Fixed2 value);
    // The focus left the box (also when nothing changed).
    void left();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    int wholeDigits() const;
    // Whether the mask takes `typed` at the cursor (in place of a selection).
    bool admits(const QString &typed) const;
    void refuse(const QString &typed);
    Mask m_mask;
};

// A date box that can be empty. It shows and takes dates in the run's date
// format (yy.mm.dd, or yyyy.mm.dd once four-digit years are on) and follows a
// switch of the format at once. A box that was not typed into keeps the date
// it was given (a two-digit year never moves it by a century); a typed
// two-digit year is read as RunState::parseDate says. An impossible date is
// refused at the key that completes it, and a box left with an incomplete
// date gets its date back; both with a notice.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(const QString &objectName, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    bool isEmpty() const { return !m_date.isValid(); }
    void setDate(const QDate &date);
    void clearDate() { setDate(QDate()); }

signals:
    // A complete date typed, or the box emptied, by the user.
    void dateEdited(const QDate &date);
    void left();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFormat();
    void takeTyped();
    QDate m_date;
    bool m_edited = false; // typed into since the date was last set
};

// A box for clock text hh:mm:ss (24-hour). What is typed must be a time of
// day: an impossible one is refused at the key that completes it, an
// incomplete one gives way to the last good time when the box is left (with
// a notice), so that only real times are ever read from it.
class ClockBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ClockBox(const QString &objectName, QWidget *parent = nullptr);
    QString clockText() const { return m_time; }
    void setClockText(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_time;
};

// A date-and-time box that can be empty ("yy.mm.dd hh:mm:ss" in the run's
// date format), with the date box's rules for years, impossible and
// incomplete values.
class DateTimeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateTimeBox(const QString &objectName, QWidget *parent = nullptr);
    QDateTime dateTime() const { return m_value; }
    void setDateTime(const QDateTime &value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFormat();
    void takeTyped();
    // The value of a typed text (invalid when it is none).
    QDateTime read(const QString &typed) const;
    QDateTime m_value;
    bool m_edited = false;
};

// A multi-line box; leaving it or pressing Page Down in it asks the screen to
// move the focus on (record screens move it to "保存").
class MultiLineBox : public QPlainTextEdit {
    Q_OBJECT
public:
    MultiLineBox(const QString &objectName, QWidget *parent = nullptr);
signals:
    void left();
    void pageDown();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vestrolo
