// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace vestrolo {

// The three kinds of message box of the application.
enum class BoxKind {
    Notice,   // exclamation icon, OK: notices, results and refusals
    Question, // question icon, Yes and No: confirmations
    Plain,    // OK, no icon: the end of a backup or a restore
};

// Shows the boxes. The application uses real modal boxes; tests install a
// scripted backend that records every box and answers from a queue.
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    // Returns the answer to a question (true = Yes); ignored for the others.
    virtual bool show(BoxKind kind, QWidget *parent, const QString &title, const QString &text) = 0;
    // A box with a details area (the database driver's own text) below its text.
    virtual bool showWithDetails(BoxKind kind, QWidget *parent, const QString &title, const QString &text, const QString &details)
    {
        (void)details;
        return show(kind, parent, title, text);
    }
};

// Every message box of every screen goes through here; no screen builds a
// QMessageBox itself.
namespace Messages {
void notice(QWidget *parent, const QString &title, const QString &text);
// A notice whose details area holds `details` (hidden until asked for).
void notice(QWidget *parent, const QString &title, const QString &text, const QString &details);
// A box's refusal of what was typed into it ("操作失败！"): shown over the
// box's window, without counting as the screen's return from a message box
// (which refreshes some screens and would drop what is being typed).
void refusal(QWidget *box, const QString &text);
bool question(QWidget *parent, const QString &title, const QString &text);
void plain(QWidget *parent, const QString &title, const QString &text);
// Installs a backend (nullptr: the real message boxes again).
void setBackend(std::unique_ptr<MessageBackend> backend);
MessageBackend *backend();
} // namespace Messages

// Runs a handler's work and reports a failure of the database (or any other
// error) to the user in one notice instead of letting it escape the handler;
// the database driver's own text goes to the notice's details area.
// Returns false when the work failed.
bool guarded(QWidget *parent, const std::function<void()> &work);

} // namespace vestrolo
