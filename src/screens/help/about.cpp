// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// about — 关于Vestrolo
#include "screens/help/about.h"

#include "store/sql/store.h"
#include "widgets/registry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Shows a small box with the application's name, its version and the database in use, and a button
// that closes it. The window traits come from a helper because the base class needs them before
// the constructor body runs; they take away the maximize button. The texts are set once, when the
// box is built.
WindowTraits aboutTraits()
{
    WindowTraits traits;
    traits.maximizeBox = false;
    return traits;
}
} // namespace

About::About() : Screen(QStringLiteral("about"), QStringLiteral("关于Vestrolo"), aboutTraits())
{
    auto *name = new QLabel(QStringLiteral("Vestrolo"));
    name->setObjectName(QStringLiteral("appName"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);

    auto *version = new QLabel(QStringLiteral("版本号：v3.0"));
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignCenter);

    // Which database this desk works on: its own folder or a server.
    auto *database = new QLabel(Store::isOpen() ? Store::current().location().described() : QString());
    database->setObjectName(QStringLiteral("database"));
    database->setAlignment(Qt::AlignCenter);
    database->setWordWrap(true);

    // A server reached without an encryption that checks its certificate.
    QLabel *encryption = nullptr;
    if (const QString weak = Store::isOpen() ? Store::current().location().encryptionWarning() : QString(); !weak.isEmpty()) {
        encryption = new QLabel(weak);
        encryption->setObjectName(QStringLiteral("encryption"));
        encryption->setAlignment(Qt::AlignCenter);
        encryption->setWordWrap(true);
    }

    m_ok = new QPushButton(QStringLiteral("确定"));
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(80);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 16);
    layout->setSpacing(12);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(database);
    if (encryption)
        layout->addWidget(encryption);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(m_ok, &QPushButton::clicked, this, &Screen::closeScreen);
}

void About::keyPressEvent(QKeyEvent *event)
{
    // The box is no dialog, so its default button hears Enter only while it
    // has the focus: the box passes Enter and Return on to it from anywhere.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        m_ok->click();
        return;
    }
    Screen::keyPressEvent(event);
}

VESTROLO_REGISTER_SCREEN("about", About)

} // namespace vestrolo
