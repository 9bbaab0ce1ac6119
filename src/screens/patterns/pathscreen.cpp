// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/pathscreen.h"

#include "widgets/boxes.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

// Supplies the parts of a small path window. The caller puts the box from pathBox() into a row,
// passes that row to layOut() and connects the returned start button itself; here only the exit
// button is connected.
WindowTraits PathScreen::traits()
{
    WindowTraits traits;
    traits.insideMain = false;
    return traits;
}

TextBox *PathScreen::pathBox()
{
    auto *path = new TextBox(QStringLiteral("path"), 240);
    path->setText(QStringLiteral("A:\\"));
    path->setMinimumWidth(260);
    return path;
}

QPushButton *PathScreen::layOut(Screen *screen, QHBoxLayout *pathRow, const QString &startCaption)
{
    auto *start = new QPushButton(startCaption);
    auto *exit = new QPushButton(QStringLiteral("退出"));
    start->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(exit);
    buttons->addStretch();

    // Built on the screen, this becomes its layout and makes the screen the parent of the two
    // buttons, so the screen must not have a layout yet.
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(pathRow);
    layout->addLayout(buttons);
    QObject::connect(exit, &QPushButton::clicked, screen, &Screen::closeScreen);
    return start;
}

} // namespace vestrolo
