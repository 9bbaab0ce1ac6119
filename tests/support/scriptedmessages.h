// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace vestrolo::test {

// A message box as a test saw it.
struct Box {
    BoxKind kind;
    QString title;
    QString text;
    bool answer = false;  // what a question was answered
    QString details = {}; // the details area (the database driver's text); not compared

    bool operator==(const Box &other) const { return kind == other.kind && title == other.title && text == other.text; }
};

inline Box notice(const QString &title, const QString &text) { return {BoxKind::Notice, title, text}; }
inline Box question(const QString &title, const QString &text) { return {BoxKind::Question, title, text}; }
inline Box plain(const QString &title, const QString &text) { return {BoxKind::Plain, title, text}; }

// How QCOMPARE shows a box that differs.
inline char *toString(const Box &box) { return qstrdup((box.title + u" | "_qs + box.text).toUtf8().constData()); }

// Records every box and answers questions from a queue instead of showing
// anything. A question with no answer queued is answered No and counted as
// unexpected, so a test notices it.
class ScriptedMessages : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *parent, const QString &title, const QString &text) override;
    bool showWithDetails(BoxKind kind, QWidget *parent, const QString &title, const QString &text,
                         const QString &details) override;

    // Queues answers for the next questions (true = Yes).
    void answer(std::initializer_list<bool> answers);
    void yes() { answer({true}); }
    void no() { answer({false}); }

    const QList<Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    Box last() const { return m_boxes.isEmpty() ? Box{BoxKind::Plain, {}, {}} : m_boxes.last(); }
    void clear();
    int unansweredQuestions() const { return m_unanswered; }
    int pendingAnswers() const { return int(m_answers.size()); }

    // Runs while a box is "open" (for example to check what the screen shows
    // behind it).
    std::function<void(const Box &)> whileShown;

private:
    QList<Box> m_boxes;
    std::deque<bool> m_answers;
    int m_unanswered = 0;
};

} // namespace vestrolo::test
