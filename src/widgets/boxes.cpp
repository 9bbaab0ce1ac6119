#include "widgets/boxes.h"

#include "store/runstate.h"
#include "store/schema.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace vestrolo {

TextBox::TextBox(const QString &table, const QString &column, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(column);
    setMaxLength(Schema::width(table, column));
}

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
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

FixedBox::FixedBox(Mask mask, const QString &objectName, QWidget *parent) : QLineEdit(parent), m_mask(mask)
{
    setObjectName(objectName);
    const int wholeDigits = mask == AmountMask ? 6 : mask == PercentMask ? 3 : 2;
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^\\d{0,%1}(\\.\\d{0,2})?$").arg(wholeDigits)), this));
    setAlignment(Qt::AlignRight);
    setValue(Fixed2());
    connect(this, &QLineEdit::textEdited, this, [this] { emit valueEdited(value()); });
}

Fixed2 FixedBox::value() const
{
    return Fixed2::parse(text()).value_or(Fixed2());
}

void FixedBox::setValue(Fixed2 value)
{
    // A value set by the program may lie outside the mask (a negative refund).
    const QValidator *keep = validator();
    const QSignalBlocker block(this);
    setValidator(nullptr);
    setText(value.toString());
    setValidator(keep);
}

namespace {
// An empty box shows nothing, not the bare points and colons of its mask:
// the mask is there while the box holds a value or is being typed into.
void showMask(QLineEdit *box, const QString &mask, bool holdsValue)
{
    const bool typing = box->hasFocus() && !box->isReadOnly();
    const QString wanted = holdsValue || typing ? mask : QString();
    if (box->inputMask() != wanted)
        box->setInputMask(wanted);
}
QString dateMask() { return RunState::instance().fourDigitYears() ? QStringLiteral("9999.99.99; ") : QStringLiteral("99.99.99; "); }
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
    if (!isReadOnly())
        setValue(value());
    if (leftTheBox(event))
        emit left();
}

DateBox::DateBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    applyFormat();
    connect(&RunState::instance(), &RunState::dateDisplayChanged, this, &DateBox::applyFormat);
    connect(this, &QLineEdit::textEdited, this, [this] {
        const QString typed = text();
        const QString digits = QString(typed).remove(u'.').trimmed();
        if (digits.isEmpty()) {
            m_date = QDate();
            emit dateEdited(m_date);
            return;
        }
        const QDate parsed = RunState::instance().parseDate(typed);
        if (parsed.isValid() && hasAcceptableInput()) {
            m_date = parsed;
            emit dateEdited(m_date);
        }
    });
}

void DateBox::applyFormat()
{
    const QSignalBlocker block(this);
    showMask(this, dateMask(), m_date.isValid());
    setText(RunState::instance().formatDate(m_date));
}

void DateBox::setDate(const QDate &date)
{
    m_date = date.isValid() ? date : QDate();
    const QSignalBlocker block(this);
    showMask(this, dateMask(), m_date.isValid());
    setText(RunState::instance().formatDate(m_date));
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_date.isValid() && !isReadOnly()) {
        const QSignalBlocker block(this);
        showMask(this, dateMask(), false);
        setCursorPosition(0);
    }
}

void DateBox::takeTyped()
{
    const QString typed = text();
    if (QString(typed).remove(u'.').trimmed().isEmpty()) {
        m_date = QDate();
    } else {
        const QDate parsed = RunState::instance().parseDate(typed);
        if (parsed.isValid())
            m_date = parsed;
    }
    // An incomplete or impossible date gives way to the last good one.
    setDate(m_date);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly())
        takeTyped();
    if (leftTheBox(event))
        emit left();
}

ClockBox::ClockBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (QTime::fromString(text(), QStringLiteral("hh:mm:ss")).isValid())
            m_time = text();
    });
}

void ClockBox::setClockText(const QString &text)
{
    m_time = QTime::fromString(text, QStringLiteral("hh:mm:ss")).isValid() ? text : QString();
    const QSignalBlocker block(this);
    showMask(this, kClockMask, !m_time.isEmpty());
    setText(m_time);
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
    if (!isReadOnly())
        setClockText(m_time);
}

DateTimeBox::DateTimeBox(const QString &objectName, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    applyFormat();
    connect(&RunState::instance(), &RunState::dateDisplayChanged, this, &DateTimeBox::applyFormat);
}

void DateTimeBox::applyFormat()
{
    setDateTime(m_value);
}

void DateTimeBox::setDateTime(const QDateTime &value)
{
    m_value = value.isValid() ? value : QDateTime();
    const QSignalBlocker block(this);
    showMask(this, dateTimeMask(), m_value.isValid());
    setText(m_value.isValid() ? RunState::instance().formatDate(m_value.date()) + u' '
                                    + m_value.time().toString(QStringLiteral("hh:mm:ss"))
                              : QString());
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
    const QString typed = text();
    const QString datePart = typed.section(u' ', 0, 0);
    const QString timePart = typed.section(u' ', 1).trimmed();
    if (QString(typed).remove(u'.').remove(u':').trimmed().isEmpty()) {
        m_value = QDateTime();
    } else {
        const QDate date = RunState::instance().parseDate(datePart);
        QTime time = QTime::fromString(timePart, QStringLiteral("hh:mm:ss"));
        if (QString(timePart).remove(u':').trimmed().isEmpty())
            time = QTime(0, 0);
        if (date.isValid() && time.isValid())
            m_value = QDateTime(date, time);
    }
    setDateTime(m_value);
}

void DateTimeBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!isReadOnly())
        takeTyped();
}

MultiLineBox::MultiLineBox(const QString &objectName, QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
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
    if (event->key() == Qt::Key_PageDown) {
        emit pageDown();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace vestrolo
