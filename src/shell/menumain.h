// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QMainWindow;
class QMenu;
class QAction;

namespace vestrolo {

// The main menu `menumain`: eight pads in the menu bar and nothing else.
// Entries open screens by form name; the area flags of the login gate them,
// read again every time a pad opens.
struct MenuMain {
    // What an entry does: open a form by name, or quit.
    std::function<void(const QString &formName)> openForm;
    std::function<void()> quit;

    void install(QMainWindow *window) const;

    // Re-reads the gating flags of one pad's entries.
    static void gate(QMenu *pad);
};

} // namespace vestrolo
