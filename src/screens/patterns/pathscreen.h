// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

class QHBoxLayout;
class QPushButton;

namespace vestrolo {

class TextBox;

// What the backup and the restore screen share: a window of its own with a
// path box (starting with "A:\") in a row of labels, and the start button
// and "退出" beneath.
namespace PathScreen {
WindowTraits traits();
TextBox *pathBox();
// Lays the row and the two buttons out on the screen ("退出" closes it);
// returns the start button.
QPushButton *layOut(Screen *screen, QHBoxLayout *pathRow, const QString &startCaption);
} // namespace PathScreen

} // namespace vestrolo
