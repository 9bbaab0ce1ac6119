// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripthook.h"

#include "testhost.h"
#include "widgets/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace vestrolo::test {

namespace {
// Runs the script's steps one at a time from timers on the program's own event loop.
// startFromEnvironment() reads the lines and creates the hook, then tick() asks ready() whether
// the step due can act, polls again if not, and otherwise hands it to act(). Every lookup is made
// afresh by object name, so no widget pointer is kept between steps. m_next is shared by tick()
// and fail(): moving it past the end stops the script. reportEnd() runs as the application quits.
constexpr int kStepMs = 10000;
// The pause between two looks at a step that is not ready, and between a step and the first look
// at the next.
constexpr int kPollMs = 20;

// The visible widget with that object name (the last one, when several are).
QWidget *visibleNamed(const QString &name)
{
    // The name "focus" stands for whichever widget holds the keyboard focus, and gives null when
    // none does.
    if (name == u"focus")
        return QApplication::focusWidget();
    QWidget *found = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            found = top;
        for (QWidget *w : top->findChildren<QWidget *>(name))
            if (w->isVisible())
                found = w;
    }
    return found;
}

// Searches below root only, not root itself. Ampersands are dropped from captions, so "&Save" is
// found as "Save".
QAbstractButton *buttonIn(QWidget *root, const QString &nameOrCaption)
{
    if (!root)
        return nullptr;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isVisible() && (b->objectName() == nameOrCaption || QString(b->text()).remove(u'&') == nameOrCaption))
            return b;
    return nullptr;
}

// Null until the main window is visible, which makes a menu step wait during start-up.
QMenu *pad(const QString &prompt)
{
    auto *main = qobject_cast<QMainWindow *>(visibleNamed(QStringLiteral("vestrolo")));
    return main ? main->menuBar()->findChild<QMenu *>(prompt) : nullptr;
}

// Looks only at the active modal widget, so another modal dialog on top of a message box hides the
// box from the script.
QMessageBox *boxOnScreen()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

void print(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
    // Flushed at once so that the line is out even if the process ends abruptly afterwards.
    std::fflush(stream);
}
} // namespace

void ScriptHook::startFromEnvironment()
{
    const QString path = qEnvironmentVariable("VESTROLO_SCRIPT");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        print(stderr, QStringLiteral("script: cannot read %1").arg(path));
        // Calling exit() before the event loop runs has no effect, so it is queued to be the first
        // thing the loop does.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(3); });
        return;
    }
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString step = line.trimmed();
        // Blank lines and comments are dropped here, so step numbers in messages count only real
        // steps: after one leading comment, the second line of the file is step 1.
        if (!step.isEmpty() && !step.startsWith(u'#'))
            lines << step;
    }
    // Owned by qApp, which the constructor passes as the parent.
    new ScriptHook(lines);
}

ScriptHook::ScriptHook(QStringList lines) : QObject(qApp), m_lines(std::move(lines))
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ScriptHook::reportEnd);
    m_sinceStep.start();
    // A zero timer puts the first step inside the event loop rather than in the caller.
    QTimer::singleShot(0, this, &ScriptHook::tick);
}

void ScriptHook::tick()
{
    // Also stops a tick that was already queued when fail() moved m_next to the end.
    if (m_next >= m_lines.size())
        return;
    const QStringList step = m_lines[m_next].split(u' ', Qt::SkipEmptyParts);
    if (!ready(step)) {
        // The time runs from the start of the step before, or from the hook's creation for the
        // first step.
        if (m_sinceStep.elapsed() > kStepMs)
            fail(m_next, QStringLiteral("could not be done in time"));
        else
            QTimer::singleShot(kPollMs, this, &ScriptHook::tick);
        return;
    }
    // Advanced before acting, because a tick in a nested event loop must find the following step
    // and not this one again.
    m_current = m_next++;
    m_sinceStep.restart();
    // The next step is due before this one acts: acting may open a message
    // box, whose own event loop then runs the next steps.
    if (m_next < m_lines.size()) {
        QTimer::singleShot(kPollMs, this, &ScriptHook::tick);
    } else {
        // Started before the last step acts, so the time reported at the end includes the step
        // itself.
        m_sinceLast.start();
        QTimer::singleShot(kStepMs, this, [] {
            print(stderr, QStringLiteral("script: the program is still running after the last step"));
            QCoreApplication::exit(4);
        });
    }
    act(step);
}

bool ScriptHook::ready(const QStringList &step) const
{
    const QString command = step.value(0);
    // value() gives an empty string for a missing word, so a short line does not index out of
    // range.
    const QString name = step.value(1);
    if (command == u"answer")
        return boxOnScreen();
    // The system's request comes whatever is on the screen.
    if (command == u"signal")
        return true;
    // Anything else waits until no message box is in the way.
    if (boxOnScreen())
        return false;
    if (command == u"menu") {
        QMenu *menu = pad(name);
        return menu && menu->menuAction()->isEnabled();
    }
    QWidget *target = visibleNamed(name);
    if (!target)
        return false;
    if (command == u"click") {
        QAbstractButton *button = buttonIn(target, step.value(2));
        return button && button->isEnabled();
    }
    // Focus may sit on the target or on anything inside it, but the window must be active too; a
    // focus widget in an inactive window keeps the step waiting.
    if (command == u"focus") {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == target || target->isAncestorOf(focus)) && focus->window()->isActiveWindow();
    }
    return true;
}

void ScriptHook::act(const QStringList &step)
{
    const QString command = step.value(0);
    const QString name = step.value(1);
    // Words are joined again with single spaces, so a run of spaces in the script reaches the
    // program as one.
    const QString argument = step.mid(2).join(u' ');
    QWidget *target = visibleNamed(name);
    // Nothing to do: ready() has already made the check.
    if (command == u"wait" || command == u"focus") {
        return;
    } else if (command == u"activate") {
        auto *screen = qobject_cast<Screen *>(target);
        // A screen framed as an MDI subwindow is first made current in its area; activating the
        // top-level window alone would leave another subwindow in front.
        if (auto *sub = screen ? qobject_cast<QMdiSubWindow *>(screen->frame()) : nullptr)
            sub->mdiArea()->setActiveSubWindow(sub);
        target->window()->activateWindow();
        target->window()->raise();
    } else if (command == u"key") {
        // Only the first chord of the sequence is pressed: "Alt+F4" gives the key F4 with the
        // modifier Alt.
        const QKeyCombination keys = QKeySequence(argument)[0];
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    } else if (command == u"type") {
        typeInto(target, argument);
    } else if (command == u"click") {
        click(buttonIn(target, argument));
    } else if (command == u"menu") {
        QMenu *menu = pad(name);
        auto *bar = qobject_cast<QMenuBar *>(menu->parentWidget());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        QAction *entry = menu->findChild<QAction *>(argument);
        // Checked after the click on the bar, since the pad must really have opened for the entry
        // to be clicked.
        if (!entry || !menu->isVisible() || !entry->isEnabled()) {
            fail(m_current, QStringLiteral("no enabled entry %1").arg(argument));
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    } else if (command == u"answer") {
        QMessageBox *box = boxOnScreen();
        // Without a text in the script, whatever the box says is accepted.
        if (!argument.isEmpty() && box->text() != argument) {
            fail(m_current, QStringLiteral("the box says %1").arg(box->text()));
            return;
        }
        // Any word other than yes or no means the OK button.
        const QMessageBox::StandardButton which = name == u"yes"  ? QMessageBox::Yes
                                                  : name == u"no" ? QMessageBox::No
                                                                  : QMessageBox::Ok;
        QAbstractButton *button = box->button(which);
        if (!button) {
            fail(m_current, QStringLiteral("the box has no such button"));
            return;
        }
        click(button);
    } else if (command == u"signal") {
        // A real signal from the system to this process, as a shutdown sends.
        const int number = name == u"TERM" ? SIGTERM : name == u"HUP" ? SIGHUP : name == u"INT" ? SIGINT : 0;
        // Signal number 0 makes kill() send nothing and still succeed, so an unknown name would
        // pass unnoticed.
        if (number == 0) {
            fail(m_current, QStringLiteral("unknown signal"));
            return;
        }
        ::kill(::getpid(), number);
    } else if (command == u"close") {
        QWidget *window = target;
        if (auto *screen = qobject_cast<Screen *>(target))
            window = screen->frame();
        // A top-level window is closed through its QWindow; a frame inside the MDI area has no
        // window of its own and is closed as a widget.
        if (window->isWindow())
            window->windowHandle()->close();
        else
            window->close();
    } else {
        fail(m_current, QStringLiteral("unknown step"));
    }
}

void ScriptHook::fail(int step, const QString &why)
{
    // The step index counts from 0 and is printed from 1. The two texts are filled in by one arg()
    // call, so a "%3" within the script line is left as it is.
    print(stderr, QStringLiteral("script: step %1 \"%2\": %3").arg(step + 1).arg(m_lines.value(step), why));
    m_next = int(m_lines.size());
    QCoreApplication::exit(3);
}

void ScriptHook::reportEnd()
{
    QStringList open;
    // Screens already on their way out are not counted as open.
    for (Screen *screen : Screen::openScreens())
        if (!screen->isClosing())
            open << screen->formName();
    print(stdout, QStringLiteral("screens left open: %1").arg(open.isEmpty() ? QStringLiteral("none") : open.join(u' ')));
    // Not valid unless the last step was reached, so a script that stopped earlier prints no time.
    if (m_sinceLast.isValid())
        print(stdout, QStringLiteral("event loop ended %1 ms after the last step").arg(m_sinceLast.elapsed()));
}

} // namespace vestrolo::test
