// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace vestrolo {

// A picture of the images folder (":/images/name"), sharp on a screen scaled
// to 150 % or 200 %: there it is taken from the copy drawn at twice its size
// (name@2x) and shown at the size the picture has on an unscaled screen, or
// at `shownSize` when one is given.
QPixmap sharpPicture(const QString &path, const QSize &shownSize = {});

} // namespace vestrolo
