// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/stepcombo.h"

#include <QApplication>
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
        case Qt::Key_Enter: {
            emit entered(currentText());
            // After its look-up Enter moves on to the next box, as it does in
            // every other box, unless the look-up sent the focus elsewhere.
            const QWidget *focus = QApplication::focusWidget();
            if (focus && (focus == this || focus == lineEdit()))
                focusNextChild();
            return true;
        }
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
    // A name typed (or a text put there by the program) is the place to step
    // from: the first item that holds it; a text that is no item starts again
    // from the first.
    const QString shown = currentText().trimmed();
    if (m_position < 0 || m_position >= count() || itemText(m_position).trimmed() != shown) {
        m_position = -1;
        for (int i = 0; i < count() && m_position < 0; ++i)
            if (itemText(i).trimmed() == shown)
                m_position = i;
    }
    m_position = std::clamp(m_position + direction, 0, count() - 1);
    setCurrentIndex(m_position);
    if (isEditable())
        setEditText(itemText(m_position));
    emit stepped(itemText(m_position));
}

} // namespace vestrolo
