// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vestrolo {

class TaskProgress;

// The window of a long piece of work done in another thread: what it is
// doing, how far it has come in percent and, while stopping is safe, "取消".
// It is modal for the whole application, so that nothing else changes the
// data meanwhile, stays responsive while the work goes on, and stays up after
// a 取消 until the work has undone itself. Closing it, or Esc, is "取消".
// (Work done in the event loop's own thread, an export or a print, shows
// `Progress` instead.)
//
// Object names: the window `progress`, its text `progressText`, its bar
// `progressBar`; the button is found by its caption.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    // Centred over the window of `over`, with that title.
    ProgressWindow(QWidget *over, const QString &title);

    void setText(const QString &doing);
    void setPercent(int percent);
    // "取消" is offered only while stopping leaves everything as before.
    void setCancellable(bool cancellable);
    bool isCancellable() const;
    // Closes the window once the work is over (a plain close means 取消).
    void finish();

    // Shows `text` with a bar that only moves, without 取消, until `over`
    // returns true (asked every 20 ms): a wait for something that cannot be
    // stopped and tells no share.
    static void waitUntil(QWidget *over, const QString &title, const QString &text, const std::function<bool()> &done);

    // Runs `work` in a thread of its own while a window over `over` shows
    // what the work reports and offers 取消 while the work says stopping is
    // safe (from the start when `cancellable`). Whatever the work throws is
    // thrown again here; returns false when the work stopped on 取消
    // (TaskProgress::Stopped).
    static bool run(QWidget *over, const QString &title, const QString &firstText, bool cancellable,
                    const std::function<void(TaskProgress &)> &work);

    // Runs `work` in a thread of its own without a window, for a short
    // piece that may still wait on the disk: the event loop goes on turning
    // (paints, timers) but takes no input from the user until the work is
    // done, as if it had run here. Whatever the work throws is thrown again.
    static void runAside(const std::function<void()> &work);

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void requestCancel();

    QLabel *m_text;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_closing = false;
};

} // namespace vestrolo
