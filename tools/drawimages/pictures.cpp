// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint.h"

namespace draw {

// ---------------------------------------------------------------------------
// kfwelcome.bmp — splash screen
// ---------------------------------------------------------------------------
void drawSplashBuilding(QPainter &p, QPointF base)
{
    // base = centre of the ground line.
    const qreal bx = base.x();
    // y grows downwards, so every height in the building is subtracted from gy.
    const qreal gy = base.y();

    // Spreads a grid of windows over area with equal gaps between them and at the edges: two
    // columns 6 wide in a width of 30 leave three gaps of 6. It changes the painter's pen and
    // brush, so code after a call sets its own.
    auto windows = [&](QRectF area, int cols, int rows, qreal ww, qreal wh, int seed) {
        const qreal gx = (area.width() - cols * ww) / (cols + 1);
        const qreal gyy = (area.height() - rows * wh) / (rows + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // A fixed pattern instead of random numbers keeps the picture identical from run
                // to run. Remainders 0 and 3 are lit: with seed 1 the first row gives 1 and 4,
                // both dark, and the second row starts with 3, lit.
                const int k = (r * 7 + c * 3 + seed) % 5;
                QColor col = (k == 0 || k == 3) ? QColor(0xf3, 0xd9, 0x8f) : QColor(0x9f, 0xc4, 0xd8);
                col.setAlpha(k == 0 || k == 3 ? 235 : 150);
                p.setPen(Qt::NoPen);
                p.setBrush(col);
                p.drawRect(QRectF(area.left() + gx + c * (ww + gx), area.top() + gyy + r * (wh + gyy), ww, wh));
            }
        }
    };

    // Side wings.
    const QRectF leftWing(bx - 68, gy - 70, 30, 70);
    // The wings end at 38 to either side of bx, exactly where the tower's walls stand.
    const QRectF rightWing(bx + 38, gy - 70, 30, 70);
    for (const QRectF &wing : {leftWing, rightWing}) {
        p.setPen(QPen(withAlpha(pal::goldLight, 120), 1));
        p.setBrush(vGrad(wing.top(), wing.bottom(), QColor(0x2c, 0x6a, 0x86), QColor(0x17, 0x3f, 0x5c)));
        p.drawRect(wing);
    }
    windows(leftWing.adjusted(0, 5, 0, -6), 2, 5, 6, 5, 1);
    // Another seed than on the left wing, so that the two wings do not show the same lights.
    windows(rightWing.adjusted(0, 5, 0, -6), 2, 5, 6, 5, 2);

    // Central tower with a stepped crown.
    const QRectF tower(bx - 38, gy - 118, 76, 118);
    // The outline climbs the left wall, rises in two steps of 10 to the crown and comes down the
    // same way on the right. The half-width shrinks from 38 to 26 to 12.
    QPainterPath towerPath;
    towerPath.moveTo(tower.bottomLeft());
    towerPath.lineTo(tower.topLeft());
    towerPath.lineTo(bx - 26, tower.top());
    towerPath.lineTo(bx - 26, tower.top() - 10);
    towerPath.lineTo(bx - 12, tower.top() - 10);
    towerPath.lineTo(bx - 12, tower.top() - 20);
    towerPath.lineTo(bx + 12, tower.top() - 20);
    towerPath.lineTo(bx + 12, tower.top() - 10);
    towerPath.lineTo(bx + 26, tower.top() - 10);
    towerPath.lineTo(bx + 26, tower.top());
    towerPath.lineTo(tower.topRight());
    towerPath.lineTo(tower.bottomRight());
    towerPath.closeSubpath();
    p.setPen(QPen(withAlpha(pal::goldLight, 170), 1.2));
    // The gradient starts 20 above tower.top() because the crown rises above the rectangle.
    p.setBrush(vGrad(tower.top() - 20, tower.bottom(), QColor(0x35, 0x7d, 0x9c), QColor(0x1a, 0x47, 0x68)));
    p.drawPath(towerPath);
    // Mast.
    p.setPen(roundPen(pal::goldLight, 1.6));
    p.drawLine(QPointF(bx, tower.top() - 20), QPointF(bx, tower.top() - 32));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::goldLight);
    p.drawEllipse(QPointF(bx, tower.top() - 33), 2.2, 2.2);

    // This grid ends at gy - 35, just above the canopy, whose top is at gy - 34.
    windows(QRectF(tower.left(), tower.top() + 3, tower.width(), 80), 4, 6, 8, 7, 0);

    // Entrance: arched door with a canopy.
    QPainterPath door;
    const QRectF doorRect(bx - 11, gy - 30, 22, 30);
    door.moveTo(doorRect.bottomLeft());
    door.lineTo(doorRect.left(), doorRect.top() + 11);
    // Starts at the left (180 degrees) and sweeps clockwise over the top to the right. The box is
    // as wide as the door, so the radius is 11 and the arc begins exactly where the line before it
    // ended.
    door.arcTo(QRectF(doorRect.left(), doorRect.top(), 22, 22), 180, -180);
    door.lineTo(doorRect.bottomRight());
    door.closeSubpath();
    p.setBrush(vGrad(doorRect.top(), doorRect.bottom(), QColor(0xf6, 0xe2, 0xa6), QColor(0xc9, 0xa2, 0x4a)));
    p.setPen(QPen(pal::goldDark, 1));
    p.drawPath(door);
    p.setPen(QPen(withAlpha(pal::goldDark, 200), 1));
    p.drawLine(QPointF(bx, doorRect.top() + 4), QPointF(bx, gy));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawRect(QRectF(bx - 18, gy - 34, 36, 3));

    // Ground line.
    p.setPen(roundPen(pal::gold, 2));
    // Drawn last, so that it covers the lower edges of the walls and the door.
    p.drawLine(QPointF(bx - 82, gy), QPointF(bx + 82, gy));
}

// All coordinates below are for a picture of 560 by 340. The painter's scale turns them into
// pixels, so at 2 the image is 1120 by 680 and is drawn with real detail, not enlarged.
void makeSplash(int scale)
{
    const int W = 560, H = 340;
    QImage img = blankImage(W * scale, H * scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (scale != 1)
        p.scale(scale, scale);

    QLinearGradient bg(0, 0, W, H);
    bg.setColorAt(0, QColor(0x0b, 0x20, 0x3c));
    bg.setColorAt(0.55, QColor(0x12, 0x36, 0x5e));
    bg.setColorAt(1, QColor(0x14, 0x55, 0x6a));
    // This opaque fill covers the whole image, so the white that saveBmp puts underneath does not
    // show.
    p.fillRect(QRect(0, 0, W, H), bg);

    // Soft glow behind the emblem.
    const QPointF emblem(140, 170);
    QRadialGradient glow(emblem, 150);
    glow.setColorAt(0, QColor(0x4f, 0xb8, 0xb0, 70));
    // The same colour with alpha 0 lets the glow fade out without a change of hue. Past the radius
    // it stays transparent, so filling the whole picture is harmless.
    glow.setColorAt(1, QColor(0x4f, 0xb8, 0xb0, 0));
    p.fillRect(QRect(0, 0, W, H), glow);

    // Fine diagonal texture, very faint.
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    // Each line rises to the right at 45 degrees and moves H sideways on its way up. Starting at
    // -H is what fills the upper left corner.
    for (int x = -H; x < W; x += 14)
        p.drawLine(QPointF(x, H), QPointF(x + H, 0));

    // Inset frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(pal::gold, 150), 1));
    // The half-unit offset centres a line of width 1 on a row of pixels. On whole coordinates
    // antialiasing would smear it over two rows.
    p.drawRect(QRectF(9.5, 9.5, W - 19, H - 19));
    p.setPen(QPen(withAlpha(pal::gold, 60), 1));
    p.drawRect(QRectF(13.5, 13.5, W - 27, H - 27));

    // Emblem disc.
    p.setPen(QPen(withAlpha(pal::gold, 200), 2));
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(emblem, 104, 104);
    p.setPen(QPen(withAlpha(pal::gold, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(emblem, 97, 97);

    // The ground line lies 58 below the emblem's centre, at y = 228. The key drawn next has its
    // bow centre at y = 248, so its ring begins at 239, clear of that line.
    drawSplashBuilding(p, QPointF(emblem.x(), emblem.y() + 58));
    drawKey(p, QPointF(emblem.x() - 42, emblem.y() + 78), 9, 84, 6, pal::gold, pal::goldDark);

    // Wordmark block, centred on the right half.
    const qreal cx = 398;
    p.setPen(pal::cream);
    QFont title = makeFont(kSerif, 68, QFont::Bold, 1);
    {
        // Shrink if it would not fit the column.
        QFontMetricsF fm(title);
        // Goes down from 68 in steps of 2 until the name is at most 280 wide. It stops at 30 even
        // if the name is still too wide, so the loop ends with any substitute font.
        while (fm.horizontalAdvance(QStringLiteral("Vestrolo")) > 280 && title.pixelSize() > 30) {
            title.setPixelSize(title.pixelSize() - 2);
            // Font metrics describe the font as it was when they were made. Without this line the
            // width would not change and the loop would run down to 30.
            fm = QFontMetricsF(title);
        }
    }
    // Set after the shrinking, since the painter keeps its own copy of the font and drawCentered
    // measures with that copy.
    p.setFont(title);
    // Subtle shadow for depth.
    p.setPen(QColor(0, 0, 0, 90));
    drawCentered(p, QStringLiteral("Vestrolo"), cx + 1.5, 148 + 2);
    // The gradient is fixed in picture coordinates around the baseline at 148, so it has to move
    // along if the title does.
    QLinearGradient titleGrad(0, 95, 0, 150);
    titleGrad.setColorAt(0, QColor(0xff, 0xfb, 0xf0));
    titleGrad.setColorAt(1, QColor(0xf0, 0xdc, 0xa8));
    p.setPen(QPen(QBrush(titleGrad), 1));
    drawCentered(p, QStringLiteral("Vestrolo"), cx, 148);

    // Gold rule with a diamond in the middle.
    p.setPen(QPen(pal::gold, 1.2));
    // The two halves stop 10 short of cx. The diamond reaches 5 to each side, which leaves a gap
    // of 5 between it and each line.
    p.drawLine(QPointF(cx - 132, 174), QPointF(cx - 10, 174));
    p.drawLine(QPointF(cx + 10, 174), QPointF(cx + 132, 174));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawPolygon(QPolygonF({QPointF(cx, 169), QPointF(cx + 5, 174), QPointF(cx, 179), QPointF(cx - 5, 174)}));

    p.setFont(makeFont(kSans, 28, QFont::Medium, 3));
    p.setPen(QColor(0xf4, 0xf7, 0xfb));
    // The text reads "hotel front desk management system".
    drawCentered(p, QStringLiteral("宾馆前台管理系统"), cx, 220);

    p.setFont(makeFont(kSans, 16, QFont::Normal, 6));
    p.setPen(pal::goldLight);
    // The text reads "welcome". With a spacing of 6 it would sit 3 too far left if drawCentered
    // did not take off the trailing space.
    drawCentered(p, QStringLiteral("欢迎使用"), cx, 262);

    // Painting has to be finished before saveBmp reads the image.
    p.end();
    saveBmp(img, atScale(QStringLiteral("kfwelcome.bmp"), scale));
}

// ---------------------------------------------------------------------------
// Bgfl031 — main window background (seamlessly tileable, period 64 px)
// ---------------------------------------------------------------------------
void makeBackground(const QString &name, int scale)
{
    // W and H are whole multiples of P, 16 and 12 periods, which the diamonds need to carry on
    // from one copy of the picture to the next.
    const int W = 1024, H = 768, P = 64;
    QImage img(W * scale, H * scale, QImage::Format_RGB32);
    img.fill(QColor(0xcf, 0xda, 0xe5));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (scale != 1)
        p.scale(scale, scale);

    // Diagonal lattice: lines x+y = kP and x-y = kP.  The pattern is a
    // function of (x, y) with period P in both directions, so the picture
    // tiles without seams.
    p.setPen(QPen(QColor(0xd8, 0xe2, 0xeb), 1));
    for (int k = -W / P - 2; k <= (W + H) / P + 2; ++k) {
        const qreal c = k * P;
        // Along this line x + y stays at c + 0.5. The range of k takes c from -1152 to 1920, more
        // than the 0 to 1792 that x + y covers in the picture.
        p.drawLine(QPointF(c + 0.5, 0), QPointF(c + 0.5 - H - P, H + P));
        p.drawLine(QPointF(c + 0.5 - H - P, -P), QPointF(c + 0.5 + P, H));
    }
    // A small diamond in every lattice cell, slightly darker.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0xd2, 0xdf));
    // Both loops include the far edge. A diamond centred on an edge is cut in half there, and its
    // other half is drawn at the opposite edge.
    for (int y = 0; y <= H; y += P) {
        for (int x = 0; x <= W; x += P) {
            for (QPointF c : {QPointF(x + P / 2, y), QPointF(x, y + P / 2)}) {
                p.drawPolygon(QPolygonF({c + QPointF(0, -4), c + QPointF(4, 0), c + QPointF(0, 4), c + QPointF(-4, 0)}));
            }
        }
    }
    p.end();
    savePng(img, atScale(name, scale));
}

// ---------------------------------------------------------------------------
// logo.bmp — login screen
// ---------------------------------------------------------------------------
void makeLogo(int scale)
{
    const int S = 120;
    QImage img = blankImage(S * scale, S * scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (scale != 1)
        p.scale(scale, scale);

    // The radius of 100 is the distance from (60, 40) to the two bottom corners, so the darkest
    // colour is reached exactly there.
    QRadialGradient bg(QPointF(60, 40), 100);
    bg.setColorAt(0, QColor(0x24, 0x5f, 0x8e));
    bg.setColorAt(1, QColor(0x0c, 0x24, 0x42));
    p.fillRect(QRect(0, 0, S, S), bg);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(pal::gold, 170), 1));
    p.drawRoundedRect(QRectF(5.5, 5.5, S - 11, S - 11), 8, 8);

    // Arched doorway.
    QPainterPath door;
    const qreal l = 33, r = 87, top = 20, bottom = 94;
    // Half the door's width, 27, so the straight sides end at y = 47, where the arch begins.
    const qreal rad = (r - l) / 2;
    door.moveTo(l, bottom);
    door.lineTo(l, top + rad);
    door.arcTo(QRectF(l, top, r - l, r - l), 180, -180);
    door.lineTo(r, bottom);
    // The fill needs a closed shape, but the outline stays open at the bottom, where the threshold
    // is drawn instead.
    QPainterPath doorFill = door;
    doorFill.closeSubpath();
    QLinearGradient inside(0, top, 0, bottom);
    inside.setColorAt(0, QColor(0x3d, 0x8f, 0xa8, 120));
    inside.setColorAt(1, QColor(0x0a, 0x1d, 0x35, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(inside);
    p.drawPath(doorFill);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(pal::gold, 3.2));
    p.drawPath(door);
    // Threshold.
    p.setPen(roundPen(pal::gold, 3));
    // The line is 3 wide, so the shift of 1.5 puts its upper edge at the foot of the door. It also
    // covers the round ends of the door's outline.
    p.drawLine(QPointF(24, bottom + 1.5), QPointF(96, bottom + 1.5));

    // The letter V.
    p.setFont(makeFont(kSerif, 52, QFont::Bold));
    p.setPen(QColor(0, 0, 0, 90));
    // The shadow, 1.5 to the right and below. It goes first so that the letter drawn next lies on
    // top.
    drawCentered(p, QStringLiteral("V"), 61.5, 87.5);
    QLinearGradient vg(0, 40, 0, 86);
    vg.setColorAt(0, QColor(0xff, 0xfb, 0xf0));
    vg.setColorAt(1, QColor(0xee, 0xd7, 0x9c));
    p.setPen(QPen(QBrush(vg), 1));
    drawCentered(p, QStringLiteral("V"), 60, 86);

    // Small keyhole above the V.
    p.setPen(Qt::NoPen);
    p.setBrush(pal::goldLight);
    p.drawEllipse(QPointF(60, 29), 3, 3);
    // Widens from 3.4 to 5.2 towards the bottom. It starts inside the circle above, and without a
    // pen no line shows where they overlap.
    p.drawPolygon(QPolygonF({QPointF(58.3, 30), QPointF(61.7, 30), QPointF(62.6, 37), QPointF(57.4, 37)}));

    p.setFont(makeFont(kSans, 10, QFont::Bold, 2.2));
    p.setPen(pal::goldLight);
    // The baseline at 110 leaves 4.5 above the frame's lower line at 114.5.
    drawCentered(p, QStringLiteral("VESTROLO"), 60, 110);

    p.end();
    saveBmp(img, atScale(QStringLiteral("logo.bmp"), scale));
}

// ---------------------------------------------------------------------------
// title.bmp — toolbar banner
// ---------------------------------------------------------------------------
void makeTitle(int scale)
{
    const int W = 200, H = 48;
    QImage img = blankImage(W * scale, H * scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (scale != 1)
        p.scale(scale, scale);

    QLinearGradient bg(0, 0, W, 0);
    bg.setColorAt(0, QColor(0xef, 0xef, 0xef));
    bg.setColorAt(1, QColor(0xff, 0xff, 0xff));
    p.fillRect(QRect(0, 0, W, H), bg);

    // Badge.
    const QRectF badge(10, 8, 32, 32);
    // The badge is 32 high in a banner of 48, which leaves 8 above and below.
    QLinearGradient bgBadge(0, badge.top(), 0, badge.bottom());
    bgBadge.setColorAt(0, QColor(0x24, 0x5f, 0x8e));
    bgBadge.setColorAt(1, pal::navy);
    p.setBrush(bgBadge);
    p.setPen(QPen(pal::gold, 1.2));
    p.drawRoundedRect(badge, 6, 6);
    p.setFont(makeFont(kSerif, 24, QFont::Bold));
    p.setPen(pal::goldLight);
    drawCentered(p, QStringLiteral("V"), badge.center().x(), 33);

    p.setFont(makeFont(kSerif, 25, QFont::Bold, 0.5));
    p.setPen(pal::navy);
    // Drawn from a fixed left edge, 8 to the right of the badge, so a wider font grows to the
    // right.
    p.drawText(QPointF(50, 30), QStringLiteral("Vestrolo"));

    p.setPen(QPen(pal::gold, 1.4));
    // Uses the font still set for the name, so the underline follows the real width of the text.
    // It is drawn 1 short of the measured width at both ends.
    const qreal textW = QFontMetricsF(p.font()).horizontalAdvance(QStringLiteral("Vestrolo"));
    p.drawLine(QPointF(51, 37.5), QPointF(51 + textW - 2, 37.5));

    p.end();
    saveBmp(img, atScale(QStringLiteral("title.bmp"), scale));
}

} // namespace draw
