// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint.h"

namespace draw {

// ---------------------------------------------------------------------------
// Room status tiles, 48x48 BMP
// ---------------------------------------------------------------------------

void drawWrench(QPainter &p, QPointF head, QPointF tail, qreal width, const QColor &fill, const QColor &edge)
{
    // Everything below is built in a local frame with the head centre at the origin and the handle
    // along +x, so one set of coordinates serves wrenches of whatever angle and length.
    const QLineF axis(head, tail);
    p.save();
    p.translate(head);
    // QLineF::angle() counts counter-clockwise while QPainter::rotate() turns clockwise, hence the
    // minus. Head (37,12) and tail (24,25) give 225 degrees; rotating by -225 points +x down and
    // to the left, towards the tail.
    p.rotate(-axis.angle());
    const qreal len = axis.length();
    const qreal hr = width * 1.35;
    QPainterPath body;
    body.addEllipse(QPointF(0, 0), hr, hr);
    body.addRoundedRect(QRectF(0, -width / 2, len, width), width / 2, width / 2);
    body.addEllipse(QPointF(len, 0), width * 0.75, width * 0.75);
    // The head, handle and tail end overlap. Winding fill merges them, whereas the default
    // odd-even rule would punch gaps where two of them cross. It must be set before simplified()
    // reads it.
    body.setFillRule(Qt::WindingFill);
    QPainterPath jaw;
    // The slot runs from one unit outside the head's rim to 0.2 past its centre, so it opens away
    // from the handle. For width 4, hr is 5.4 and the slot spans x -6.4 to 0.2 and y -1.8 to 1.8.
    jaw.addRect(QRectF(-hr - 1, -width * 0.45, hr + 1.2, width * 0.9));
    QPainterPath hole;
    hole.addEllipse(QPointF(len, 0), width * 0.28, width * 0.28);
    // Simplifying first drops the inner contours, so the pen traces only the outer silhouette, the
    // jaw and the hole.
    const QPainterPath shape = body.simplified().subtracted(jaw).subtracted(hole);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(fill);
    p.drawPath(shape);
    p.restore();
}

// Paints in layers: tile background, hazard stripe for Repair, the shared bed, then the state's
// own symbol on top. Coordinates stay in 48 units whatever the scale; scale 2 gives a 96x96 image
// from the same numbers.
void makeRoomTile(RoomState state, const QString &name, int scale)
{
    const int S = 48;
    QImage img(S * scale, S * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the area outside the rounded corners is never
    // painted again, so it stays white.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (scale != 1)
        p.scale(scale, scale);

    // There is no default case, so a new state needs its own colours here. `bottom` also supplies
    // the detail line colour further down.
    QColor top, bottom, edge;
    switch (state) {
    case RoomState::Occupied:
        top = QColor(0xf5, 0x8f, 0x4a);
        bottom = QColor(0xc9, 0x35, 0x1e);
        edge = QColor(0x8a, 0x1e, 0x10);
        break;
    case RoomState::Free:
        top = QColor(0x6c, 0xcf, 0x7a);
        bottom = QColor(0x2a, 0x8a, 0x46);
        edge = QColor(0x1a, 0x5c, 0x2e);
        break;
    case RoomState::Repair:
        top = QColor(0xb4, 0xbb, 0xc3);
        bottom = QColor(0x75, 0x7e, 0x88);
        edge = QColor(0x48, 0x50, 0x58);
        break;
    }
    // The 1.2 pen reaches 0.6 beyond this rectangle, to 0.9 and 47.1, so the border is not cut off
    // by the image edge.
    const QRectF tile(1.5, 1.5, 45, 45);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(vGrad(tile.top(), tile.bottom(), top, bottom));
    p.drawRoundedRect(tile, 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(QRectF(4, 3.5, 40, 12), 5, 5);

    if (state == RoomState::Repair) {
        // Hazard stripe along the bottom edge.
        QPainterPath tilePath;
        // Inset by half the border pen, so the stripe stops at the border's inner edge instead of
        // painting over it.
        tilePath.addRoundedRect(tile.adjusted(0.6, 0.6, -0.6, -0.6), 6.5, 6.5);
        p.save();
        p.setClipPath(tilePath);
        p.fillRect(QRectF(0, 39, 48, 9), QColor(0xf5, 0xc5, 0x18));
        p.setBrush(QColor(0x2b, 0x2b, 0x2b));
        // Each bar is 4 wide and leans 9 right over a height of 9, which is 45 degrees. Starting
        // at -8 fills the left corner, as that bar's top edge spans x 1 to 5. The clip trims the
        // overhang.
        for (int x = -8; x < 56; x += 8)
            p.drawPolygon(QPolygonF({QPointF(x, 48), QPointF(x + 4, 48), QPointF(x + 13, 39), QPointF(x + 9, 39)}));
        p.restore();
    }

    // Bed (white) — headboard, frame, mattress, pillow.
    const QColor ink = Qt::white;
    // The bed parts are all white and run together, so details on them need this darker shade of
    // the tile colour to show.
    const QColor line = bottom.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(7, 14, 4.5, 22), 1.5, 1.5); // headboard
    p.drawRect(QRectF(7, 30, 34, 4.5));                  // frame
    p.drawRect(QRectF(7, 33, 3.5, 4.5));                 // legs
    p.drawRect(QRectF(37.5, 33, 3.5, 4.5));
    p.drawRoundedRect(QRectF(11.5, 25.5, 29.5, 4.5), 1.5, 1.5); // mattress
    p.setPen(QPen(line, 1));
    // Marks the seam between mattress and frame, which meet at y = 30.
    p.drawLine(QPointF(11.5, 30.2), QPointF(41, 30.2));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(13, 20.5, 8, 5), 2.5, 2.5); // pillow

    switch (state) {
    case RoomState::Occupied: {
        // Guest: head on the pillow and a blanket over the body.
        p.setPen(QPen(line, 1));
        p.setBrush(ink);
        // The head reaches down to y = 22.1, overlapping the pillow top at 20.5; the outline keeps
        // white on white readable.
        p.drawEllipse(QPointF(17.5, 18.5), 3.6, 3.6);
        QPainterPath blanket;
        // Starts and ends at y = 30, the mattress underside, so the closing edge lies along the
        // seam.
        blanket.moveTo(21.5, 30);
        blanket.lineTo(21.5, 23);
        blanket.cubicTo(24, 18.5, 30, 19.5, 33, 21);
        blanket.lineTo(39.5, 22.5);
        blanket.quadTo(41.5, 23.5, 41.5, 25.5);
        blanket.lineTo(41.5, 30);
        blanket.closeSubpath();
        p.drawPath(blanket);
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(25.5, 21.2), QPointF(25.5, 29.6));
        break;
    }
    case RoomState::Free: {
        // Made-up, empty bed: a flat folded sheet and a small check mark.
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(24, 25.8), QPointF(24, 29.8));
        p.setPen(roundPen(ink, 2.6));
        // Sits between y 10 and 18, in the clear space above the mattress.
        p.drawPolyline(QPolygonF({QPointF(28, 14.5), QPointF(31.5, 18), QPointF(38.5, 10)}));
        break;
    }
    case RoomState::Repair:
        drawWrench(p, QPointF(37, 12), QPointF(24, 25), 4, QColor(0xf5, 0xc5, 0x18), QColor(0x4a, 0x3a, 0x00));
        break;
    }

    // Painting has to be finished before the image is read for saving.
    p.end();
    saveBmp(img, atScale(name, scale));
}

// ---------------------------------------------------------------------------
// Help tree pictures, 16x16 PNG (drawn on a 16-unit grid)
// ---------------------------------------------------------------------------
void helpBell(QPainter &p) // front desk
{
    const QColor edge(0x7a, 0x58, 0x10);
    p.setPen(QPen(edge, 1));
    p.setBrush(vGrad(4, 12, QColor(0xff, 0xe0, 0x7a), QColor(0xc9, 0x92, 0x1e)));
    QPainterPath dome;
    dome.moveTo(1.8, 12);
    // The circle has centre (8,12) and radius 6.2, so the arc begins exactly at the moveTo point.
    // The negative sweep runs clockwise over the top to (14.2,12), and closing the path adds the
    // flat base.
    dome.arcTo(QRectF(1.8, 5.8, 12.4, 12.4), 180, -180);
    dome.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.drawRect(QRectF(7.2, 3.6, 1.6, 2.4)); // stem
    p.drawPath(dome);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(4.2, 7.6, 2.6, 2.2));
    p.setPen(QPen(edge, 1));
    p.setBrush(QColor(0x8a, 0x68, 0x1e));
    p.drawRoundedRect(QRectF(0.8, 12, 14.4, 2.5), 1, 1);
    p.setBrush(QColor(0xff, 0xe0, 0x7a));
    // Drawn last to cover the top of the stem.
    p.drawEllipse(QPointF(8, 3.2), 1.5, 1.3);
}

void helpHouse(QPainter &p) // rooms
{
    const QColor edge(0x14, 0x3a, 0x66);
    p.setPen(QPen(edge, 1));
    p.setBrush(vGrad(7, 15, QColor(0x5a, 0x9a, 0xe0), QColor(0x1d, 0x4e, 0x89)));
    p.drawRect(QRectF(3.5, 7.5, 9, 7));
    p.setBrush(QColor(0xc9, 0x4a, 0x3a));
    // Painted after the walls so that the eaves at y = 8.5 hide the wall top at 7.5.
    p.drawPolygon(QPolygonF({QPointF(1, 8.5), QPointF(8, 1.5), QPointF(15, 8.5)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x9a));
    p.drawRect(QRectF(6.5, 10, 3, 4.5));
}

void helpMagnifier(QPainter &p) // queries
{
    p.setPen(roundPen(QColor(0x2b, 0x2f, 0x36), 2.8));
    // The handle goes first; its inner end then disappears under the lens and ring.
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(pal::teal, 1.8));
    p.setBrush(QColor(0xd8, 0xf2, 0xf0));
    p.drawEllipse(QPointF(6.5, 6.5), 4.3, 4.3);
    p.setPen(roundPen(Qt::white, 1));
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock: 100 to 170
    // degrees is a glint at the upper left.
    p.drawArc(QRectF(4, 4, 5, 5), 100 * 16, 70 * 16);
}

void helpCard(QPainter &p) // credit accounts
{
    p.setPen(QPen(QColor(0x4a, 0x28, 0x6a), 1));
    p.setBrush(vGrad(3, 13, QColor(0x9a, 0x6c, 0xc4), QColor(0x62, 0x36, 0x8c)));
    // Half-unit edges let the 1-unit pen fill whole pixels at 16x16, covering x 0 to 1 and 15 to
    // 16. The stripe below starts at 1 to fit just inside.
    p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x14, 0x3c));
    p.drawRect(QRectF(1, 5.5, 14, 2));
    p.setBrush(QColor(0xf0, 0xc8, 0x5a));
    p.drawRoundedRect(QRectF(2.5, 9, 3.5, 2.6), 0.6, 0.6);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRect(QRectF(8, 10.5, 5.5, 1));
}

void helpDatabase(QPainter &p) // base information
{
    const QColor edge(0x1a, 0x5c, 0x2e);
    QLinearGradient g(2, 0, 14, 0);
    g.setColorAt(0, QColor(0x2a, 0x8a, 0x46));
    // The light band peaks slightly left of centre, at x = 7.4, which makes the flat shape look
    // round.
    g.setColorAt(0.45, QColor(0x6c, 0xcf, 0x7a));
    g.setColorAt(1, QColor(0x2a, 0x8a, 0x46));
    QPainterPath body;
    body.addRect(QRectF(2.5, 3.5, 11, 9));
    body.addEllipse(QRectF(2.5, 10.5, 11, 4));
    body.setFillRule(Qt::WindingFill);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawPath(body.simplified());
    p.setBrush(QColor(0xa8, 0xe8, 0xb2));
    // Centred on the body's top edge at y = 3.5, so it hides that straight line and forms the lid.
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, 0.9));
    // Sweeping 180 degrees from 180 draws just the lower, front half of each ring.
    p.drawArc(QRectF(2.5, 6, 11, 4), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2.5, 8.8, 11, 4), 180 * 16, 180 * 16);
}

void helpGear(QPainter &p) // system setup
{
    const QPointF c(8, 8);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const qreal a0 = 2 * M_PI * i / teeth;
        // With 8 teeth this is 11.25 degrees. Each tooth narrows from 14.6 degrees either side at
        // radius 5.2 to 9 degrees at radius 7.4.
        const qreal half = M_PI / teeth * 0.5;
        const QPointF pts[4] = {
            c + QPointF(qCos(a0 - half * 1.3) * 5.2, qSin(a0 - half * 1.3) * 5.2),
            c + QPointF(qCos(a0 - half * 0.8) * 7.4, qSin(a0 - half * 0.8) * 7.4),
            c + QPointF(qCos(a0 + half * 0.8) * 7.4, qSin(a0 + half * 0.8) * 7.4),
            c + QPointF(qCos(a0 + half * 1.3) * 5.2, qSin(a0 + half * 1.3) * 5.2),
        };
        QPainterPath t;
        t.moveTo(pts[0]);
        for (int k = 1; k < 4; ++k)
            t.lineTo(pts[k]);
        t.closeSubpath();
        gear = gear.united(t);
    }
    QPainterPath disc;
    // Radius 5.6 exceeds the tooth roots at 5.2, so the teeth join the disc without gaps.
    disc.addEllipse(c, 5.6, 5.6);
    gear = gear.united(disc);
    QPainterPath hole;
    hole.addEllipse(c, 2.2, 2.2);
    // The hole must be cut after the disc is united, or the disc would fill it again.
    gear = gear.subtracted(hole);
    p.setPen(QPen(QColor(0x26, 0x3a, 0x50), 0.9));
    p.setBrush(vGrad(0, 16, QColor(0x8a, 0xa6, 0xc2), QColor(0x3e, 0x5c, 0x7c)));
    p.drawPath(gear);
}

void helpWrench(QPainter &p) // system maintenance
{
    // Both points lie on the diagonal, so the jaw opens towards the upper left corner.
    drawWrench(p, QPointF(4.2, 4.2), QPointF(12.8, 12.8), 2.6, QColor(0xf0, 0x92, 0x30), QColor(0x7a, 0x3a, 0x08));
}

void helpQuestion(QPainter &p) // help
{
    p.setPen(QPen(QColor(0x0e, 0x3f, 0x7a), 1));
    p.setBrush(vGrad(0, 16, QColor(0x4a, 0x9a, 0xe8), QColor(0x1a, 0x5a, 0xb0)));
    p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
    p.setFont(makeFont(kSans, 12, QFont::Black));
    p.setPen(Qt::white);
    // The rectangle is shifted up half a unit, which raises the centred glyph by the same amount.
    p.drawText(QRectF(0, -0.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void helpPage(QPainter &p) // topic
{
    QPainterPath page;
    page.moveTo(2.5, 0.5);
    page.lineTo(10, 0.5);
    page.lineTo(13.5, 4);
    page.lineTo(13.5, 15.5);
    page.lineTo(2.5, 15.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x6a, 0x76, 0x84), 1));
    p.setBrush(vGrad(0, 16, Qt::white, QColor(0xe8, 0xee, 0xf4)));
    p.drawPath(page);
    p.setBrush(QColor(0xd0, 0xd8, 0xe2));
    // Shares the two ends of the cut corner and adds (10,4), so the triangle reads as a folded
    // flap.
    p.drawPolygon(QPolygonF({QPointF(10, 0.5), QPointF(10, 4), QPointF(13.5, 4)}));
    p.setPen(QPen(QColor(0x3d, 0x86, 0xd1), 1));
    // 12.5 is exactly representable in binary, so the equality test is reliable; it shortens the
    // last text line to end at x = 9.
    for (qreal y : {6.5, 8.5, 10.5, 12.5})
        p.drawLine(QPointF(4.5, y), QPointF(y == 12.5 ? 9 : 11.5, y));
}

} // namespace draw
