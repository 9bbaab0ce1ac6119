// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/boxes.h"

#include "store/runstate.h"
#include "store/sql/schema.h"
#include "widgets/messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

namespace vestrolo {

// Provides the input boxes of the forms, which check what is typed and keep a valid value behind
// the text. A key in a number, date or time box is tested before the line edit sees it; in date
// and time boxes the result is tested again after it, and a complete but impossible text is taken
// back. When the focus really leaves, the text is read or dropped and the box is redrawn from its
// value. Setters block the box's signals, so a value set by the program is not reported as an
// edit.
TextBox::TextBox(const QString &table, const QString &column, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(column);
    setMaxLength(Schema::width(table, column));
}

// A length of zero or less leaves the limit of QLineEdit in place.
TextBox::TextBox(const QString &objectName, int maxLength, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    if (maxLength > 0)
        setMaxLength(maxLength);
}

PasswordBox::PasswordBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    setEchoMode(QLineEdit::Password);
    // The style property takes a character code; 42 is the asterisk.
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

FixedBox::FixedBox(Mask mask, const QString &objectName, QWidget *parent) : QLineEdit(parent), m_mask(mask)
{
    setObjectName(objectName);
    // ASCII digits only: the reader of amounts takes no others.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,%1}(\\.[0-9]{0,2})?$").arg(wholeDigits())), this));
    setAlignment(Qt::AlignRight);
    setValue(Fixed2());
    // textEdited comes only from the user's editing, not from setText, so setValue does not emit
    // valueEdited.
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
}

// The digits before the point, used by both the validator and the refusal's text: with 6 the
// largest amount is 999999.99, with 2 the largest number of days is 99.99.
int FixedBox::wholeDigits() const { return m_mask == AmountMask ? 6 : m_mask == PercentMask ? 3 : 2; }

// Builds the text as it would stand after the insertion and asks the validator about it; a
// selection is taken out first, as typing replaces it. In an amount box holding 123456 with the
// cursor at the end, "7" gives 1234567 and is refused, while "." gives "123456." and passes. The
// box must have a validator, which the callers test first.
bool FixedBox::admits(const QString &typed) const
{
    QString candidate = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        candidate.remove(at, selectedText().size());
    }
    candidate.insert(at, typed);
    int position = at + int(typed.size());
    return validator()->validate(candidate, position) != QValidator::Invalid;
}

void FixedBox::refuse(const QString &typed)
{
    const QString what = m_mask == AmountMask ? QStringLiteral("金额")
                         : m_mask == DaysMask ? QStringLiteral("天数")
                                              : QStringLiteral("折扣");
    Messages::refusal(this, QStringLiteral("不能输入“%1”：%2只能由数字和一个小数点组成，最多%3位整数、2位小数。")
                                .arg(typed, what)
                                .arg(wholeDigits()));
}

void FixedBox::keyPressEvent(QKeyEvent *event)
{
    // What the mask cannot take is refused aloud, never dropped in silence.
    QString typed = event->text();
    // A paste shortcut carries no usable text of its own, so the clipboard's text is tested
    // instead. Other shortcuts are cleared here and go on to the line edit untested.
    if (event->matches(QKeySequence::Paste))
        typed = QGuiApplication::clipboard()->text();
    else if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        typed.clear();
    // The test for a printable first character lets Backspace, Enter and the like through, which
    // carry control characters as their text.
    if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() && validator() && !admits(typed)) {
        event->accept();
        refuse(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Text from an input method arrives here and not as key presses, so it needs the same test on its
// commit string.
void FixedBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString typed = event->commitString();
    if (!isReadOnly() && !typed.isEmpty() && validator() && !admits(typed)) {
        event->accept();
        // The composition ends with the refused commit: the box takes the
        // event without its commit, which removes the preedit it draws (or
        // shows the one the input method goes on with).
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        refuse(typed);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

// Text that does not parse counts as zero.
Fixed2 FixedBox::value() const { return Fixed2::parse(text()).value_or(Fixed2()); }

void FixedBox::setValue(Fixed2 value)
{
    // A value set by the program may lie outside the mask (a negative refund).
    const QValidator *keep = validator();
    const QSignalBlocker block(this);
    // The validator is a child of the box, so taking it off does not delete it and the same one
    // goes back on. Its pattern has no place for a minus sign.
    setValidator(nullptr);
    setText(value.toString());
    setValidator(keep);
}

namespace {
// An empty box shows nothing, not the bare points and colons of its mask:
// the mask is there while the box holds a value or is being typed into.
void showMask(QLineEdit *box, const QString &mask, bool holdsValue)
{
    // A read-only box with the focus does not count as being typed into, so an empty one stays
    // blank.
    const bool typing = box->hasFocus() && !box->isReadOnly();
    const QString wanted = holdsValue || typing ? mask : QString();
    // Setting a mask refits the text and moves the cursor, so it is done only when the mask
    // changes.
    if (box->inputMask() != wanted)
        box->setInputMask(wanted);
}
QString dateMask()
{
    // Each 9 demands a digit, so hasAcceptableInput stays false until every place is filled. The
    // character after the semicolon, a space, is what the empty places show.
    return RunState::instance().fourDigitYears() ? QStringLiteral("9999.99.99; ") : QStringLiteral("99.99.99; ");
}
const QString kClockMask = QStringLiteral("99:99:99; ");
QString dateTimeMask() { return dateMask().replace(QStringLiteral("; "), QStringLiteral(" 99:99:99; ")); }

// The window losing the focus to a message box or a list is no leaving.
bool leftTheBox(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}
} // namespace

void FixedBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A message box taking the focus for a moment is no leaving: what is
    // being typed stays as typed.
    if (!leftTheBox(event))
        return;
    // Writes the text anew from its parsed value, so the box ends up in the form of toString, and
    // text that cannot be read turns into zero.
    if (!isReadOnly())
        setValue(value());
    emit left();
}

namespace {

// A masked box's text and cursor before a key.
struct Typed {
    QString before;
    int cursor = 0;
};

// A printable key that a box of digits with separators cannot take.
bool isForeignKey(const QKeyEvent *event, const QString &separators)
{
    // Shortcuts are never foreign, so copying and pasting reach the line edit.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    for (QChar c : typed)
        if (!(c >= u'0' && c <= u'9') && !separators.contains(c) && c != u' ')
            return true;
    return false;
}

// After a key in a masked box: a complete text that is no date (or time)
// is taken back and the clerk told.
void refuseImpossible(QLineEdit *box, const Typed &typed, bool possible, const QString &message)
{
    // Incomplete text is left alone, as the next key may still mend it. In a clock box "12:60:0"
    // stands, and only the final 0 that makes it "12:60:00" brings the refusal and puts "12:60:0"
    // back.
    if (possible || box->text() == typed.before || !box->hasAcceptableInput())
        return;
    // Read before the text is put back, because the message names what was refused.
    const QString refused = box->displayText();
    {
        const QSignalBlocker block(box);
        box->setText(typed.before);
        box->setCursorPosition(typed.cursor);
    }
    Messages::refusal(box, message.arg(refused));
}

// The notice for a box left with an incomplete date or time: after the
// focus has moved, never inside the change of focus.
void tellLater(QLineEdit *box, const QString &message)
{
    // The box is the timer's context, so nothing is shown if it is destroyed first.
    QTimer::singleShot(0, box, [box, message] { Messages::refusal(box, message); });
}

// Under a mask an empty box still returns its separators from text(), so isEmpty cannot tell
// whether anything was typed.
bool hasDigits(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

DateBox::DateBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    applyFormat();
    connect(&RunState::instance(), &RunState::dateDisplayChanged, this, &DateBox::applyFormat);
    // The date follows the typing: no digits at all means no date, a complete valid text becomes
    // the new date, and anything between leaves the last date standing and emits nothing.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        const QString typed = text();
        if (!hasDigits(typed)) {
            m_date = QDate();
            emit dateEdited(m_date);
            return;
        }
        const QDate parsed = RunState::instance().parseDate(typed, m_date);
        if (parsed.isValid() && hasAcceptableInput()) {
            m_date = parsed;
            emit dateEdited(m_date);
        }
    });
}

void DateBox::applyFormat()
{
    const QSignalBlocker block(this);
    // The mask goes first, since setText fits the text into the mask then in force.
    showMask(this, dateMask(), m_date.isValid());
    setText(RunState::instance().formatDate(m_date));
    m_edited = false;
}

// An invalid date is stored as a null one, which leaves the box empty. The edit flag is cleared so
// that leaving the box does not read this text back.
void DateBox::setDate(const QDate &date)
{
    m_date = date.isValid() ? date : QDate();
    const QSignalBlocker block(this);
    showMask(this, dateMask(), m_date.isValid());
    setText(RunState::instance().formatDate(m_date));
    m_edited = false;
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && isForeignKey(event, QStringLiteral("."))) {
        event->accept();
        Messages::refusal(this, QStringLiteral("不能输入“%1”：日期只能输入数字。").arg(event->text()));
        return;
    }
    // Text and cursor are noted before the key is handled, so that refuseImpossible can restore
    // them.
    const Typed typed{text(), cursorPosition()};
    QLineEdit::keyPressEvent(event);
    if (!isReadOnly())
        refuseImpossible(this, typed, RunState::instance().parseDate(text(), m_date).isValid(),
                         QStringLiteral("%1 不是一个有效的日期，请重新输入！"));
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // An empty box shows its mask once it has the focus; the base class runs first, and the cursor
    // then goes to the first place.
    if (!m_date.isValid() && !isReadOnly()) {
        const QSignalBlocker block(this);
        showMask(this, dateMask(), false);
        setCursorPosition(0);
    }
}

void DateBox::takeTyped()
{
    // A box that was not typed into keeps the date it holds, whatever its
    // two-digit year would read back as.
    if (!m_edited) {
        // Setting the same date again still matters: an empty box loses the mask it was given with
        // the focus.
        setDate(m_date);
        return;
    }
    const QString typed = text();
    // Taken now because setDate below rewrites the text that the notice quotes.
    const QString shownText = displayText();
    if (!hasDigits(typed)) {
        m_date = QDate();
    } else {
        const QDate parsed = RunState::instance().parseDate(typed, m_date);
        if (parsed.isValid() && hasAcceptableInput())
            m_date = parsed;
        else
            tellLater(this, QStringLiteral("“%1”不是一个完整的日期，日期框恢复为原来的日期。").arg(shownText));
    }
    setDate(m_date);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leftTheBox(event))
        return; // a message box or a list has the focus for a moment
    if (!isReadOnly())
        takeTyped();
    // Sent after the typed date was taken, so a listener reads the new value; a read-only box
    // sends it too.
    emit left();
}

ClockBox::ClockBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    // Only a complete, valid time replaces the one kept; while the typing is unfinished, the
    // former time remains.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (QTime::fromString(text(), QStringLiteral("hh:mm:ss")).isValid())
            m_time = text();
    });
}

// Anything that is not a valid hh:mm:ss time empties the box.
void ClockBox::setClockText(const QString &text)
{
    m_time = QTime::fromString(text, QStringLiteral("hh:mm:ss")).isValid() ? text : QString();
    const QSignalBlocker block(this);
    showMask(this, kClockMask, !m_time.isEmpty());
    setText(m_time);
}

void ClockBox::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && isForeignKey(event, QStringLiteral(":"))) {
        event->accept();
        Messages::refusal(this, QStringLiteral("不能输入“%1”：时间只能输入数字。").arg(event->text()));
        return;
    }
    const Typed typed{text(), cursorPosition()};
    QLineEdit::keyPressEvent(event);
    if (!isReadOnly())
        refuseImpossible(this, typed, QTime::fromString(text(), QStringLiteral("hh:mm:ss")).isValid(),
                         QStringLiteral("%1 不是一个有效的时间，请重新输入！"));
}

void ClockBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_time.isEmpty() && !isReadOnly()) {
        const QSignalBlocker block(this);
        showMask(this, kClockMask, false);
        setCursorPosition(0);
    }
}

void ClockBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (isReadOnly() || !leftTheBox(event))
        return;
    // A box without digits counts as complete, so it gets its former time back without a notice.
    // Half a time such as "12:3" brings the notice and then the former time.
    const bool complete = QTime::fromString(text(), QStringLiteral("hh:mm:ss")).isValid() || !hasDigits(text());
    if (!complete && text() != m_time)
        tellLater(this, QStringLiteral("“%1”不是一个完整的时间，时间框恢复为原来的时间。").arg(displayText()));
    setClockText(m_time);
}

DateTimeBox::DateTimeBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    applyFormat();
    connect(&RunState::instance(), &RunState::dateDisplayChanged, this, &DateTimeBox::applyFormat);
    // Typing only sets the flag; the value itself changes when the focus leaves, in takeTyped.
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

// Redraws from the stored value, so a change of date format replaces unfinished typing.
void DateTimeBox::applyFormat() { setDateTime(m_value); }

void DateTimeBox::setDateTime(const QDateTime &value)
{
    m_value = value.isValid() ? value : QDateTime();
    const QSignalBlocker block(this);
    showMask(this, dateTimeMask(), m_value.isValid());
    setText(m_value.isValid()
                ? RunState::instance().formatDate(m_value.date()) + u' ' + m_value.time().toString(QStringLiteral("hh:mm:ss"))
                : QString());
    m_edited = false;
}

// Splits at the first space into date and time, and gives a null value if either part is invalid.
QDateTime DateTimeBox::read(const QString &typed) const
{
    const QString datePart = typed.section(u' ', 0, 0);
    const QString timePart = typed.section(u' ', 1).trimmed();
    const QDate date = RunState::instance().parseDate(datePart, m_value.date());
    QTime time = QTime::fromString(timePart, QStringLiteral("hh:mm:ss"));
    // A date with no time typed counts as midnight, while a half-typed time stays invalid. This
    // takes effect on leaving the box, because takeTyped does not ask for a filled mask.
    if (!hasDigits(timePart))
        time = QTime(0, 0);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

void DateTimeBox::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && isForeignKey(event, QStringLiteral(".:"))) {
        event->accept();
        Messages::refusal(this, QStringLiteral("不能输入“%1”：日期和时间只能输入数字。").arg(event->text()));
        return;
    }
    const Typed typed{text(), cursorPosition()};
    QLineEdit::keyPressEvent(event);
    if (!isReadOnly())
        refuseImpossible(this, typed, read(text()).isValid(), QStringLiteral("%1 不是一个有效的日期和时间，请重新输入！"));
}

void DateTimeBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_value.isValid() && !isReadOnly()) {
        const QSignalBlocker block(this);
        showMask(this, dateTimeMask(), false);
        setCursorPosition(0);
    }
}

void DateTimeBox::takeTyped()
{
    if (!m_edited) {
        setDateTime(m_value);
        return;
    }
    const QString typed = text();
    // Clearing all digits is a valid entry and empties the value; text that cannot be read keeps
    // the old one.
    if (!hasDigits(typed)) {
        m_value = QDateTime();
    } else if (const QDateTime value = read(typed); value.isValid()) {
        m_value = value;
    } else {
        tellLater(this, QStringLiteral("“%1”不是一个完整的日期和时间，恢复为原来的值。").arg(displayText()));
    }
    setDateTime(m_value);
}

void DateTimeBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly() && leftTheBox(event))
        takeTyped();
}

MultiLineBox::MultiLineBox(const QString &objectName, QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    // Tab moves on to the next field and is not inserted into the text.
    setTabChangesFocus(true);
}

void MultiLineBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Another window or a menu taking the focus for a while is no leaving.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit left();
}

void MultiLineBox::keyPressEvent(QKeyEvent *event)
{
    // The key is used up by the signal, so Page Down does not scroll the text here.
    if (event->key() == Qt::Key_PageDown) {
        emit pageDown();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace vestrolo
