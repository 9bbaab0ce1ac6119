// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/picture.h"

#include <QGuiApplication>

namespace vestrolo {

// Picks the normal or the @2x picture by the screen's ratio and scales it, keeping its
// proportions. At ratio 1.5 a size of 100 x 40 becomes 150 x 60 pixels, marked 1.5 so that it
// still takes up 100 x 40.
QPixmap sharpPicture(const QString &path, const QSize &shownSize)
{
    const QPixmap normal(path);
    const QSize size = shownSize.isValid() ? shownSize : normal.size();
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    if (ratio <= 1.0)
        return size == normal.size() ? normal : normal.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const qsizetype dot = path.lastIndexOf(u'.');
    const QPixmap large(path.left(dot) + QStringLiteral("@2x") + path.mid(dot));
    QPixmap shown = (large.isNull() ? normal : large).scaled(size * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

} // namespace vestrolo
