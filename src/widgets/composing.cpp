// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/composing.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace vestrolo {

void Composing::install()
{
    static QPointer<Composing> installed;
    if (installed || !qApp)
        return;
    installed = new Composing(qApp);
    qApp->installEventFilter(installed);
}

namespace {
// The one-line box an input method's event is for: the box itself, or the
// line of an editable combo box, which keeps the focus for its line.
QLineEdit *editOf(QObject *receiver)
{
    if (auto *edit = qobject_cast<QLineEdit *>(receiver))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(receiver))
        return combo->lineEdit();
    return nullptr;
}
} // namespace

bool Composing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::InputMethod)
        return false;
    QLineEdit *edit = editOf(watched);
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return false;
    if (m_edit != edit) {
        settle(false);
        m_edit = edit;
        m_owed = false;
    }
    auto *ime = static_cast<QInputMethodEvent *>(event);
    const bool composing = !ime->preeditString().isEmpty();
    if (ime->commitString().isEmpty() && ime->replacementLength() == 0) {
        // Only the composition changes (starting it removes a selection):
        // the box is not typed into yet.
        const QString before = edit->text();
        {
            const QSignalBlocker quiet(edit);
            static_cast<QObject *>(watched)->event(event);
        }
        if (!m_owed && edit->text() != before) {
            m_owed = true;
            m_announced = before;
        }
        if (!composing)
            settle(false);
        return true;
    }
    // A commit is typing: the box announces it as usual.
    bool announced = false;
    const QMetaObject::Connection heard = connect(edit, &QLineEdit::textEdited, this, [&] { announced = true; });
    static_cast<QObject *>(watched)->event(event);
    disconnect(heard);
    if (announced)
        m_owed = false;
    settle(composing);
    return true;
}

void Composing::settle(bool composing)
{
    if (!m_edit || !m_owed || composing)
        return;
    m_owed = false;
    const QString text = m_edit->text();
    if (text == m_announced)
        return;
    // What the box holds now is what the clerk has typed.
    emit m_edit->textChanged(text);
    emit m_edit->textEdited(text);
}

} // namespace vestrolo
