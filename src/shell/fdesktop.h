// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

#include <QPointer>

#include <QToolBar>

namespace vestrolo {

// The desktop toolbar "Vestrolo", carried by the screen `fdesktop` (a window
// of its own that is never shown). Opened by a successful login; its buttons
// are enabled once, from `purview` and the area flags.
class Desktop : public Screen {
    Q_OBJECT
public:
    Desktop();
    ~Desktop() override;
    QToolBar *toolbar() const { return m_toolbar; }

private:
    QPointer<QToolBar> m_toolbar;
};

} // namespace vestrolo
