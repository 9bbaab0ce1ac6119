// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

#include <QTimer>

namespace vestrolo {

// The splash screen (form `main`): gives way to the login after 5000 ms or at
// the first key, whichever comes first, exactly once.
class Splash : public Screen {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 5000;
    Splash();
    QTimer *timer() { return &m_timer; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void handOver();
    QTimer m_timer;
    QPixmap m_picture;
    bool m_handedOver = false;
};

} // namespace vestrolo
