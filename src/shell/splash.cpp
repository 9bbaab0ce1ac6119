// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/splash.h"

#include "widgets/picture.h"
#include "widgets/registry.h"

#include <QKeyEvent>
#include <QPainter>

namespace vestrolo {

namespace {
WindowTraits splashTraits()
{
    WindowTraits traits;
    traits.insideMain = false;
    traits.minimizeBox = false;
    traits.maximizeBox = false;
    traits.stayOnTop = true;
    return traits;
}
} // namespace

Splash::Splash()
    : Screen(QStringLiteral("main"), QStringLiteral("欢迎使用Vestrolo"), splashTraits()),
      m_picture(sharpPicture(QStringLiteral(":/images/kfwelcome.bmp")))
{
    setFocusPolicy(Qt::StrongFocus);
    // A null picture has no size of its own, so the window then falls back to 560 by 340.
    // Otherwise it takes the picture's size in logical pixels, so a sharper picture on a
    // high-density screen does not make the window larger.
    setFixedSize(m_picture.isNull() ? QSize(560, 340) : m_picture.deviceIndependentSize().toSize());
    m_timer.setObjectName(QStringLiteral("timer"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Splash::handOver);
    // The interval counts from construction, not from the moment the window is shown.
    m_timer.start();
}

void Splash::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Key presses go to the widget with the focus, so without this a key might not reach
    // keyPressEvent.
    setFocus();
}

void Splash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    handOver();
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}

void Splash::handOver()
{
    if (m_handedOver)
        return;
    // Set before openForm, so a key or timeout that arrives while the login is opening returns
    // above and opens no second one.
    m_handedOver = true;
    m_timer.stop();
    openForm(QStringLiteral("admin"));
    closeScreen();
}

VESTROLO_REGISTER_SCREEN("main", Splash)

} // namespace vestrolo
