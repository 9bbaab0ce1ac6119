#include "widgets/stepcombo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace vestrolo {

StepCombo::StepCombo(const QString &objectName, bool editable, QWidget *parent) : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(editable);
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        // No completion: what is typed is looked up as typed, never completed.
        setCompleter(nullptr);
        lineEdit()->installEventFilter(this);
    }
    installEventFilter(this);
    connect(this, &QComboBox::activated, this, [this](int index) { m_position = index; });
}

void StepCombo::showText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
    } else {
        const int index = findText(text, Qt::MatchExactly);
        setCurrentIndex(index);
    }
}

bool StepCombo::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == this || (lineEdit() && watched == lineEdit())) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_PageDown:
            step(1);
            return true;
        case Qt::Key_PageUp:
            step(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit entered(currentText());
            return true;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void StepCombo::step(int direction)
{
    if (m_stepper) {
        if (const std::optional<QString> next = m_stepper(currentText().trimmed(), direction)) {
            showText(*next);
            emit stepped(*next);
        }
        return;
    }
    if (count() == 0)
        return;
    m_position = std::clamp(m_position + direction, 0, count() - 1);
    setCurrentIndex(m_position);
    if (isEditable())
        setEditText(itemText(m_position));
    emit stepped(itemText(m_position));
}

} // namespace vestrolo
