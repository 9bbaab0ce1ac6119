// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scriptedmessages.h"

namespace vestrolo::test {

// Records message boxes and answers questions from a queue so that the code under test runs on
// without waiting, with show() passing through showWithDetails() so that both share one record and
// one queue.
bool ScriptedMessages::show(BoxKind kind, QWidget *parent, const QString &title, const QString &text)
{
    return showWithDetails(kind, parent, title, text, QString());
}

bool ScriptedMessages::showWithDetails(BoxKind kind, QWidget *, const QString &title, const QString &text, const QString &details)
{
    Box box{kind, title, text};
    box.details = details;
    if (kind == BoxKind::Question) {
        if (m_answers.empty()) {
            ++m_unanswered;
        } else {
            box.answer = m_answers.front();
            m_answers.pop_front();
        }
    }
    m_boxes << box;
    // By now the box is recorded and its answer settled, so the callback finds it through last()
    // but can't change what is returned.
    if (whileShown)
        whileShown(box);
    return box.answer;
}

void ScriptedMessages::answer(std::initializer_list<bool> answers)
{
    for (bool a : answers)
        m_answers.push_back(a);
}

QStringList ScriptedMessages::texts() const
{
    QStringList texts;
    for (const Box &b : m_boxes)
        texts << b.text;
    return texts;
}

void ScriptedMessages::clear()
{
    m_boxes.clear();
    m_answers.clear();
    m_unanswered = 0;
}

} // namespace vestrolo::test
