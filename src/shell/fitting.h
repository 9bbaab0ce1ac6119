// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

class QWidget;

namespace vestrolo {

// Makes a window that is taller than the room it opens in (a small screen,
// or one scaled to 200 %) fit it: first its lists, grids and text views give
// up height, as they scroll; then its rows of boxes draw closer together.
// A window that fits keeps the size its layout gives it.
void fitInto(QWidget *window, const QSize &room);

} // namespace vestrolo
