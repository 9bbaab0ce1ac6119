// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

#include <QCloseEvent>

namespace vestrolo::test {

// A plain screen for testing the shell's handling of windows: counts how
// often it was closed.
class StubScreen : public Screen {
    Q_OBJECT
public:
    StubScreen(const QString &formName, const WindowTraits &traits = {}) : Screen(formName, formName, traits)
    {
        resize(200, 120);
    }
    static int &closes()
    {
        static int count = 0;
        return count;
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        Screen::closeEvent(event);
        if (event->isAccepted())
            ++closes();
    }
};

} // namespace vestrolo::test
