// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/progresswindow.h"

#include "store/taskprogress.h"
#include "widgets/screen.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace vestrolo {

// Keeps a modal window alive while work runs elsewhere, and turns its button, Esc and closing into
// one cancel request. The static helpers start a thread or poll a condition, then turn a local
// event loop until the end, so their callers wait while the screen still paints. The working
// thread never touches a widget: it reports into a shared progress object, which a timer reads in
// the calling thread. Exceptions are carried back and thrown again in the caller.
ProgressWindow::ProgressWindow(QWidget *over, const QString &title)
    : QWidget(over ? over->window() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("progress"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    // The helpers keep this window on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Coming back from it is no change of window for the screen behind.
    setProperty(Screen::kMessageBoxProperty, true);

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("progressText"));
    m_text->setMinimumWidth(320);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%p%"));
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_cancel->setAutoDefault(false);
    m_cancel->setMinimumWidth(80);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::requestCancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    adjustSize();
    const QWidget *anchor = over ? over->window() : nullptr;
    // Without a visible window to centre on, the primary screen is used; without a screen the
    // window isn't moved.
    const QRect area = anchor && anchor->isVisible()      ? anchor->frameGeometry()
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void ProgressWindow::setText(const QString &doing) { m_text->setText(doing); }

void ProgressWindow::setPercent(int percent) { m_bar->setValue(std::clamp(percent, 0, 100)); }

void ProgressWindow::setCancellable(bool cancellable) { m_cancel->setEnabled(cancellable); }

bool ProgressWindow::isCancellable() const { return m_cancel->isEnabled(); }

void ProgressWindow::requestCancel()
{
    // Esc and closing come here without passing the button, so its state is tested again.
    if (!isCancellable())
        return;
    m_cancel->setEnabled(false); // once is enough
    emit cancelRequested();
}

void ProgressWindow::finish()
{
    // Must be set before close(), or closeEvent() would ignore the event and ask for a cancel.
    m_closing = true;
    close();
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        QWidget::closeEvent(event);
        return;
    }
    // Closing the window while the work goes on is 取消, where it is safe.
    event->ignore();
    requestCancel();
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        requestCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProgressWindow::waitUntil(QWidget *over, const QString &title, const QString &text, const std::function<bool()> &done)
{
    // Asked once beforehand, so a condition already met shows no window.
    if (done())
        return;
    ProgressWindow window(over, title);
    window.setText(text);
    window.setCancellable(false);
    // An empty range makes the bar run without showing a share.
    window.m_bar->setRange(0, 0);
    QEventLoop waiting;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &window, [&] {
        if (done())
            waiting.quit();
    });
    window.show();
    poll.start(20);
    waiting.exec();
    poll.stop();
    window.finish();
}

bool ProgressWindow::run(QWidget *over, const QString &title, const QString &firstText, bool cancellable,
                         const std::function<void(TaskProgress &)> &work)
{
    TaskProgress progress;
    progress.report(firstText, 0);
    progress.setCancellable(cancellable);
    ProgressWindow window(over, title);
    window.setText(firstText);
    window.setCancellable(cancellable);
    std::exception_ptr failure;
    bool stopped = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (const TaskProgress::Stopped &) {
            // Caught ahead of the general handler, which would otherwise record a cancel as a
            // failure.
            stopped = true;
        } catch (...) {
            // An exception can't leave the thread by itself; it is stored here and thrown again
            // after the join.
            failure = std::current_exception();
        }
    }));
    bool cancelling = false;
    auto show = [&] {
        const TaskProgress::State state = progress.state();
        // Once a cancel is accepted its text stays, while the percentage goes on following the
        // work.
        if (!cancelling)
            window.setText(state.doing);
        window.setPercent(state.percent);
        window.setCancellable(state.cancellable && !cancelling);
    };
    connect(&window, &ProgressWindow::cancelRequested, &window, [&] {
        // Only an accepted request changes the text. If it is refused, show() sets the button
        // again from the work's own state.
        if (progress.requestStop()) {
            cancelling = true;
            window.setText(QStringLiteral("正在取消……"));
        }
        show();
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &window, show);
    QEventLoop waiting;
    // Connected before the start so that the end of very short work isn't missed. The signal comes
    // from the other thread and is queued, so it waits for exec() if need be.
    connect(thread.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    window.show();
    poll.start(50);
    thread->start();
    waiting.exec();
    // The worker writes `failure` and `stopped` through references to these locals, so it must
    // have ended before they are read or go out of scope.
    thread->wait();
    poll.stop();
    window.finish();
    if (failure)
        std::rethrow_exception(failure);
    // True also when a cancel was requested but the work ran to its end without throwing Stopped.
    return !stopped;
}

void ProgressWindow::runAside(const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop waiting;
    connect(thread.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    thread->start();
    // Keys and clicks are held back, not thrown away; they arrive when the event loop next takes
    // input.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vestrolo
