// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

namespace vestrolo::test {

// Drives the real program from a script, in test builds only (the target
// `vestrolo_scripted`: the program's own main() with this hook). The script
// is the file named by the environment variable VESTROLO_SCRIPT; one step a
// line, run in order inside the program's event loop, each waiting up to ten
// seconds until it can be done:
//
//   wait <name>               a visible window or control with that object name
//   activate <name>           makes that window the active one, as a click on it does
//   key <name> <keys>         key presses ("Alt+F4", "Space", "PgDown") on that control
//   type <name> <text>        replaces what the box holds with the text
//   click <name> <button>     the button with that object name or caption inside it
//   menu <pad> <entry>        opens the pad by its prompt with the mouse and clicks the
//                             entry by its object name (the form it opens, or quit)
//   answer <yes|no|ok> [text] the message box on screen, which must say that text
//   close <name>              the window's close box (the window system's request)
//   focus <name>              checks that the keyboard focus is in that window or control
//
// Lines starting with # are comments. A step that cannot be done in time
// ends the program with code 3; a program still running ten seconds after
// the last step ends with code 4. When the event loop ends the hook prints
// "screens left open: ..." (or "none") on standard output.
class ScriptHook : public QObject {
    Q_OBJECT
public:
    static void startFromEnvironment();

private:
    explicit ScriptHook(QStringList lines);
    void tick();
    // Whether the step can be done now; act() does it.
    bool ready(const QStringList &step) const;
    void act(const QStringList &step);
    void fail(int step, const QString &why);
    void reportEnd();

    QStringList m_lines;
    int m_next = 0;    // the step due
    int m_current = 0; // the step acting
    QElapsedTimer m_sinceStep;
    QElapsedTimer m_sinceLast;
};

} // namespace vestrolo::test
