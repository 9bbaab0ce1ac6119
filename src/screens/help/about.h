// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// about — 关于Vestrolo
#pragma once

#include "widgets/screen.h"

class QPushButton;

namespace vestrolo {

// The about box (form `about`, "关于Vestrolo"): the application's name and
// version.
class About : public Screen {
    Q_OBJECT
public:
    About();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_ok = nullptr;
};

} // namespace vestrolo
