// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;

namespace vestrolo {

// How a screen's window is shown.
struct WindowTraits {
    bool insideMain = true; // a sub-window of the main window, or a window of its own
    bool closeBox = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool stayOnTop = false;
    bool centred = true;
    bool fixedSize = true; // the window keeps the size its layout gives it
    bool shown = true;     // false: a window of its own that is never shown
};

class Screen;

// Enter in a window: a focused button is pressed, and from a text box or a
// list the clerk moves on to the next box, as Tab would. False when the key
// is not Enter or nothing in the window answers it.
bool answerEnter(QWidget *window, QKeyEvent *event);

// The shell: opens forms by name through its registry and shows windows
// inside the main window or on their own. Screens reach it only through
// Screen::openForm and Screen::present.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    virtual Screen *openForm(const QString &formName) = 0;
    // Shows a window (a screen or a second window of one); returns the window
    // that carries it (its sub-window inside the main window, or itself).
    virtual QWidget *present(QWidget *window, const WindowTraits &traits) = 0;
    // The main window, for the screens that put something into it (the
    // desktop toolbar).
    virtual QWidget *mainWindow() = 0;
    // A request to quit: the shutdown handler.
    virtual void requestQuit() = 0;
};

// A window of the application with its form name as object name. The shell
// keeps every open screen in a list in opening order, which the shutdown
// handler closes one by one.
class Screen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kMessageBoxProperty = "vestroloMessageBox";

    Screen(const QString &formName, const QString &caption, const WindowTraits &traits = {}, QWidget *parent = nullptr);
    ~Screen() override;

    QString formName() const { return objectName(); }
    const WindowTraits &traits() const { return m_traits; }

    // The window that carries this screen (its sub-window, or itself).
    QWidget *frame() const;
    // Closes the screen's window, also one that has no close box.
    void closeScreen();
    bool isClosing() const { return m_closing; }

    // The window became the active window (first shown, or the focus came
    // back from another window).
    void notifyActivated();
    // The focus came back from a message box of this screen. Screens that
    // refresh on activation say whether this counts as an activation.
    void returnFromMessageBox();

    // The screen a widget belongs to (nullptr outside any screen).
    static Screen *of(QWidget *widget);
    // Open screens in opening order.
    static QList<Screen *> openScreens();

    // Whether the window system's activation now comes from the user
    // changing windows, not from a message box or a drop-down list closing.
    static bool activationIsFromAnotherWindow(QWidget *activated);

    static void setHost(ScreenHost *host);
    static ScreenHost *host();
    // Opens a form through the shell's registry (nullptr when it has none).
    static Screen *openForm(const QString &formName);
    // Shows a second window of a screen the way the traits say.
    static QWidget *present(QWidget *window, const WindowTraits &traits);

signals:
    void activated();

protected:
    // What the screen does when its window becomes active.
    virtual void onActivated() {}
    // Whether the return from one of its message boxes counts as activation.
    void setRefreshAfterMessageBoxes(bool on) { m_refreshAfterMessageBoxes = on; }
    // Runs `refresh` whenever another desk has changed any of the tables
    // (on a server, a moment after that desk's save; SQLite has no other
    // desks). A failing refresh is reported like any other.
    void followOtherDesks(const QStringList &tables, const std::function<void()> &refresh);
    // Enter in a one-line box or a list moves on to the next box, and on a button
    // presses it; a screen that gives Enter a meaning of its own turns this off.
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    WindowTraits m_traits;
    bool m_closing = false;
    bool m_closed = false;
    bool m_refreshAfterMessageBoxes = false;
    bool m_enterMovesOn = true;
    bool m_inActivation = false;
};

// Puts fresh items into a drop-down list (with each item's data, when
// given) and keeps what the clerk chose or typed: a chosen item that is no
// longer among them stays in the list, in its order, until another is chosen.
void refillItems(QComboBox *combo, const QStringList &texts, const QVariantList &data = {});

} // namespace vestrolo
