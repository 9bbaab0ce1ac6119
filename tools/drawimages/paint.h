// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared kit of the picture generator: the palette, fonts, painting
// helpers, the writers of BMP, PNG and ICO files, and every picture it draws.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QStringList>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace draw {

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------
namespace pal {
inline const QColor navy(0x0f, 0x2a, 0x4a);
inline const QColor navyDark(0x0a, 0x1d, 0x35);
inline const QColor deepBlue(0x1b, 0x45, 0x7a);
inline const QColor blue(0x2f, 0x74, 0xc0);
inline const QColor teal(0x1f, 0x8a, 0x8a);
inline const QColor tealDark(0x14, 0x5f, 0x66);
inline const QColor tealLight(0x4f, 0xb8, 0xb0);
inline const QColor gold(0xc9, 0xa2, 0x4a);
inline const QColor goldDark(0x8a, 0x68, 0x1e);
inline const QColor goldLight(0xe8, 0xcd, 0x86);
inline const QColor cream(0xf7, 0xf1, 0xe3);
inline const QColor wood(0xa8, 0x72, 0x3e);
inline const QColor woodDark(0x5e, 0x3c, 0x1a);
inline const QColor slate(0x4f, 0x5b, 0x66);
} // namespace pal

inline const QString kSans = QStringLiteral("Noto Sans CJK SC");
inline const QString kSerif = QStringLiteral("Noto Serif CJK SC");

QFont makeFont(const QString &family, int pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);
QPen roundPen(const QColor &c, qreal w);
QLinearGradient vGrad(qreal y0, qreal y1, const QColor &top, const QColor &bottom);
QColor withAlpha(QColor c, int a);
// Draws text horizontally centred on cx with the given baseline; returns its width.
qreal drawCentered(QPainter &p, const QString &text, qreal cx, qreal baseline);

// Output: every file goes to outDir; each is reported as it is written.
inline QString g_outDir;
inline int g_failures = 0;
inline QStringList g_written;
QString outPath(const QString &name);
void report(const QString &name, bool ok);
void saveBmp(const QImage &img, const QString &name);
void savePng(const QImage &img, const QString &name);
void saveIco(const QList<QImage> &images, const QString &name);
QImage blankImage(int w, int h);
// The name of a picture drawn at a multiple of its size, as Qt looks it up on
// scaled screens: "title.bmp" at 2 is "title@2x.bmp".
QString atScale(const QString &name, int scale);

// Shared motifs.
void drawMagnifier(QPainter &p, QPointF c, qreal r, qreal ring, const QColor &ringColor);
void drawKey(QPainter &p, QPointF bowCentre, qreal bowR, qreal length, qreal thick, const QColor &fill, const QColor &edge);

// A picture drawn on a square design grid, rendered at any size.
using Glyph = std::function<void(QPainter &)>;
QImage renderGlyph(const Glyph &g, int size, qreal design = 48);
void makeIcon(const Glyph &g, const QString &name);

// The splash, the background, the login pictures, at 1 or 2 times their size.
void makeSplash(int scale = 1);
void makeBackground(const QString &name, int scale = 1);
void makeLogo(int scale = 1);
void makeTitle(int scale = 1);

// The application's icon in the desktop's icon theme, at every usual size.
void appIcon(QPainter &p);
void appIconSmall(QPainter &p);
void makeAppIcon();

// The toolbar icons.
void iconCalendarPen(QPainter &p);
void iconClipboard(QPainter &p);
void iconMoney(QPainter &p);
void iconListMagnifier(QPainter &p);
void iconBuildingMagnifier(QPainter &p);
void iconStatusGrid(QPainter &p);
void iconClock(QPainter &p);
void iconBed(QPainter &p);
void iconExitDoor(QPainter &p);

// The room status tiles and the help tree's pictures.
enum class RoomState { Occupied, Free, Repair };
void makeRoomTile(RoomState state, const QString &name, int scale = 1);
void helpBell(QPainter &p);
void helpHouse(QPainter &p);
void helpMagnifier(QPainter &p);
void helpCard(QPainter &p);
void helpDatabase(QPainter &p);
void helpGear(QPainter &p);
void helpWrench(QPainter &p);
void helpQuestion(QPainter &p);
void helpPage(QPainter &p);

} // namespace draw
