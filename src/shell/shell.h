// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

#include <QObject>
#include <functional>
#include <memory>

class QMdiSubWindow;

namespace vestrolo {

class MainWindow;

// The application shell: the start-up program's steps, the main window with
// its menu, the registry that opens screens, and the shutdown handler
// `myquit`.
class Shell : public QObject, public ScreenHost {
    Q_OBJECT
public:
    struct Options {
        bool showSplash = true; // false in tests that start from the login or a screen
    };

    Shell();
    explicit Shell(const Options &options);
    ~Shell() override;

    // The start-up program's steps up to the event loop.
    void start();
    // The look of every window: one style and a font with Chinese glyphs.
    static void applyLook();

    MainWindow *window() const { return m_window.get(); }

    // ScreenHost
    Screen *openForm(const QString &formName) override;
    QWidget *present(QWidget *window, const WindowTraits &traits) override;
    QWidget *mainWindow() override;
    void requestQuit() override { myquit(); }

    // The shutdown handler: closes every open form once, in opening order,
    // then ends the application.
    void myquit();
    // The system asked the program to end (a shutdown, a logout): as 退出,
    // once no work behind a progress window (in another thread) is under way.
    void endOnSystemRequest();
    // What ending the application does: endApplication() (tests record it
    // instead of quitting).
    static void endApplication();
    void setEndApplication(std::function<void()> end) { m_endApplication = std::move(end); }
    bool hasQuit() const { return m_quit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // After a window went away: the window in front gets the keyboard focus.
    void focusTheFrontWindow();

    Options m_options;
    std::unique_ptr<MainWindow> m_window;
    std::function<void()> m_endApplication;
    QPointer<QMdiSubWindow> m_lastActive;
    bool m_quit = false;
    bool m_quitting = false;
    bool m_focusPending = false;
};

} // namespace vestrolo
