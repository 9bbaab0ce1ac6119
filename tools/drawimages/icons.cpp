// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "paint.h"

namespace draw {

// ---------------------------------------------------------------------------
// Toolbar icons, drawn on a 48x48 design grid and rendered at several sizes.
// ---------------------------------------------------------------------------

void iconCalendarPen(QPainter &p)
{
    // Calendar body.
    const QRectF body(4, 9, 32, 33);
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vGrad(body.top(), body.bottom(), QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xed, 0xf4)));
    p.drawPath(bodyPath);
    // The blue strip is cut to the body's outline, else its square corners would stick out of the
    // rounded ones. The outline is stroked after it, so that the strip does not cover the line.
    QPainterPath header;
    header.addRect(QRectF(body.left(), body.top(), body.width(), 9));
    p.setBrush(vGrad(body.top(), body.top() + 9, QColor(0x3d, 0x86, 0xd1), QColor(0x1d, 0x4e, 0x89)));
    p.drawPath(bodyPath.intersected(header));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2a, 0x45, 0x63), 1.5));
    p.drawPath(bodyPath);

    // Binder rings.
    for (qreal x : {12.0, 28.0}) {
        p.setPen(QPen(QColor(0x33, 0x3d, 0x48), 1));
        p.setBrush(vGrad(5, 14, QColor(0xd5, 0xdb, 0xe2), QColor(0x7d, 0x88, 0x94)));
        p.drawRoundedRect(QRectF(x - 2, 5, 4, 9), 2, 2);
    }

    // Date cells.
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 3; ++r) {
        // Columns start at 8, 14.5, 21 and 27.5 and rows at 22, 28 and 34, so the last cell ends
        // at 32 by 38, inside the body's 36 by 42. The red one is second in the second row.
        for (int c = 0; c < 4; ++c) {
            const bool marked = (r == 1 && c == 1);
            p.setBrush(marked ? QColor(0xd9, 0x53, 0x4f) : QColor(0xae, 0xbd, 0xcd));
            p.drawRect(QRectF(8 + c * 6.5, 22 + r * 6, 4.5, 4));
        }
    }

    // Pencil, tip at lower right of the calendar, rising to the upper right.
    p.save();
    // From here the tip is the origin and the pencil lies along the x axis. Y grows downwards, so
    // the negative angle lifts it to the upper right: its far end, 30 units along, comes to about
    // (43.5, 17.4). The parts follow one another at 0, 7, 23 and 26.
    p.translate(25, 41);
    p.rotate(-52);
    const qreal hw = 3.4;
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(7, -hw);
    wood.lineTo(7, hw);
    wood.closeSubpath();
    p.setPen(QPen(QColor(0x5b, 0x3b, 0x10), 1));
    p.setBrush(QColor(0xf2, 0xd6, 0xa6));
    p.drawPath(wood);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(2.6, -1.3), QPointF(2.6, 1.3)}));
    // Shaded across the barrel, in the turned coordinates, so the light keeps to its long side
    // whatever the angle.
    QLinearGradient barrel(0, -hw, 0, hw);
    barrel.setColorAt(0, QColor(0xff, 0xc8, 0x4a));
    barrel.setColorAt(0.5, QColor(0xf0, 0xa0, 0x20));
    barrel.setColorAt(1, QColor(0xc0, 0x74, 0x10));
    p.setBrush(barrel);
    p.setPen(QPen(QColor(0x5b, 0x3b, 0x10), 1));
    p.drawRect(QRectF(7, -hw, 16, 2 * hw));
    p.setBrush(vGrad(-hw, hw, QColor(0xe8, 0xea, 0xee), QColor(0x8a, 0x92, 0x9c)));
    p.drawRect(QRectF(23, -hw, 3, 2 * hw));
    p.setBrush(QColor(0xe5, 0x8a, 0x8a));
    p.drawRoundedRect(QRectF(26, -hw, 4, 2 * hw), 1.5, 1.5);
    p.restore();
}

// Painted from back to front: board, paper, clip, then the rows. The clip comes after the paper
// because it overlaps the paper's top edge by one unit, from 12 to 13.
void iconClipboard(QPainter &p)
{
    const QRectF board(8, 7, 32, 38);
    p.setPen(QPen(pal::woodDark, 1.5));
    p.setBrush(vGrad(board.top(), board.bottom(), QColor(0xc0, 0x8a, 0x52), QColor(0x8a, 0x5a, 0x2b)));
    p.drawRoundedRect(board, 4, 4);

    const QRectF paper(12, 12, 24, 30);
    p.setPen(QPen(QColor(0xb8, 0xbf, 0xc8), 1));
    p.setBrush(vGrad(paper.top(), paper.bottom(), Qt::white, QColor(0xf0, 0xf3, 0xf6)));
    p.drawRect(paper);

    // Clip.
    p.setPen(QPen(QColor(0x3c, 0x46, 0x50), 1.2));
    p.setBrush(vGrad(4, 13, QColor(0xd8, 0xde, 0xe4), QColor(0x7a, 0x86, 0x92)));
    p.drawRoundedRect(QRectF(16.5, 4, 15, 9), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x46, 0x50));
    p.drawEllipse(QPointF(24, 7), 1.5, 1.5);

    // Form rows: a check box and a text line each.
    for (int i = 0; i < 4; ++i) {
        // The rows stand at 19, 25, 31 and 37, clear of the clip above and of the paper's lower
        // edge at 42.
        const qreal y = 19 + i * 6;
        p.setPen(QPen(pal::teal, 1.3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, y - 2, 4.2, 4.2));
        p.setPen(roundPen(QColor(0x8c, 0x99, 0xa8), 1.8));
        // Odd rows end at 29 instead of 33, so the lines look like writing of uneven length.
        p.drawLine(QPointF(22, y + 0.1), QPointF(i % 2 ? 29 : 33, y + 0.1));
        // The last box stays without a tick. The ticks reach a little above and beyond their
        // boxes, so they are drawn after them.
        if (i < 3) {
            p.setPen(roundPen(QColor(0x12, 0x7a, 0x5a), 1.6));
            p.drawPolyline(QPolygonF({QPointF(15.6, y - 0.2), QPointF(17, y + 1.4), QPointF(20, y - 3)}));
        }
    }
}

void iconMoney(QPainter &p)
{
    // Banknote.
    const QRectF note(2.5, 8, 36, 22);
    p.setPen(QPen(QColor(0x1e, 0x5a, 0x32), 1.5));
    p.setBrush(vGrad(note.top(), note.bottom(), QColor(0x74, 0xc0, 0x80), QColor(0x2e, 0x7d, 0x46)));
    p.drawRoundedRect(note, 2, 2);
    p.setPen(QPen(QColor(0xc8, 0xea, 0xce, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(note.adjusted(3, 3, -3, -3));
    p.setPen(QPen(QColor(0x1e, 0x5a, 0x32), 1));
    p.setBrush(QColor(0xb5, 0xe3, 0xbc));
    p.drawEllipse(note.center(), 6.5, 6.5);
    p.setFont(makeFont(kSans, 11, QFont::Black));
    p.setPen(QColor(0x1e, 0x5a, 0x32));
    // A 13-unit square about the note's centre, raised by 0.3 so that the sign sits in the middle
    // of the disc to the eye.
    p.drawText(QRectF(note.center().x() - 6.5, note.center().y() - 6.8, 13, 13), Qt::AlignCenter, QStringLiteral("¥"));

    // Coin stack.
    const qreal cx = 33, rx = 11, ry = 4, t = 4;
    const QColor edge(0x8a, 0x64, 0x14);
    // From the bottom coin to the top one, so that each covers part of the one below. The lowest
    // side reaches 38 + 4 + 4 = 46, still inside the 48-unit grid.
    for (qreal yc : {38.0, 33.0, 28.0}) {
        QPainterPath side;
        side.addRect(QRectF(cx - rx, yc, 2 * rx, t));
        side.addEllipse(QPointF(cx, yc + t), rx, ry);
        // The rectangle and the ellipse overlap. The default odd-even rule would leave a hole
        // there; with the winding rule simplified() joins them into one shape, and the pen draws
        // no line across the side.
        side.setFillRule(Qt::WindingFill);
        QLinearGradient sg(cx - rx, 0, cx + rx, 0);
        sg.setColorAt(0, QColor(0xc8, 0x93, 0x2a));
        sg.setColorAt(0.4, QColor(0xf0, 0xc8, 0x5a));
        sg.setColorAt(1, QColor(0xa8, 0x78, 0x1e));
        p.setPen(QPen(edge, 1.1));
        p.setBrush(sg);
        p.drawPath(side.simplified());
        // The brightest point lies up and to the left of the coin's middle, as if lit from there.
        QRadialGradient tg(QPointF(cx - 3, yc - 1.5), rx);
        tg.setColorAt(0, QColor(0xff, 0xe8, 0x90));
        tg.setColorAt(1, QColor(0xe0, 0xab, 0x3a));
        p.setBrush(tg);
        p.drawEllipse(QPointF(cx, yc), rx, ry);
        p.setPen(QPen(QColor(0xb8, 0x88, 0x22), 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(cx, yc), rx - 3, ry - 1.3);
    }
}

void iconListMagnifier(QPainter &p)
{
    const QRectF sheet(5, 3, 28, 37);
    p.setPen(QPen(QColor(0x5a, 0x6a, 0x7c), 1.5));
    p.setBrush(vGrad(sheet.top(), sheet.bottom(), Qt::white, QColor(0xe8, 0xee, 0xf4)));
    p.drawRoundedRect(sheet, 2, 2);
    for (int i = 0; i < 5; ++i) {
        // Five rows from 10 to 36, with the sheet ending at 40.
        const qreal y = 10 + i * 6.5;
        p.setPen(Qt::NoPen);
        p.setBrush(pal::teal);
        p.drawEllipse(QPointF(10.5, y), 1.9, 1.9);
        p.setPen(roundPen(QColor(0x7d, 0x8c, 0x9c), 2));
        p.drawLine(QPointF(15, y), QPointF(i == 2 ? 24 : 28, y));
    }
    // Last, so that the glass lies over the sheet and its lines.
    drawMagnifier(p, QPointF(29, 28), 9.5, 3.2, pal::deepBlue);
}

void iconBuildingMagnifier(QPainter &p)
{
    // Tall block.
    const QRectF tower(4, 8, 22, 37);
    p.setPen(QPen(QColor(0x14, 0x3a, 0x66), 1.5));
    p.setBrush(vGrad(tower.top(), tower.bottom(), QColor(0x4a, 0x8c, 0xd4), QColor(0x1d, 0x4e, 0x89)));
    p.drawRect(tower);
    p.setBrush(QColor(0x14, 0x3a, 0x66));
    p.drawRect(QRectF(9, 4, 12, 4));
    // Lower wing.
    const QRectF wing(26, 20, 15, 25);
    p.setPen(QPen(pal::tealDark, 1.5));
    p.setBrush(vGrad(wing.top(), wing.bottom(), QColor(0x4f, 0xb8, 0xb0), pal::teal));
    p.drawRect(wing);

    p.setPen(Qt::NoPen);
    // The windows begin at 7.5, 13.5 and 19.5 across. The rule lights one of the three in each row
    // and shifts it from row to row: first, third, second, first, third. The pattern is fixed, so
    // every run draws the same picture.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            const bool lit = (r + c) % 3 == 0;
            p.setBrush(lit ? QColor(0xff, 0xd8, 0x6a) : QColor(0xd4, 0xe6, 0xf7));
            p.drawRect(QRectF(7.5 + c * 6, 12 + r * 6.3, 3.6, 3.6));
        }
    }
    // Two columns at 29 and 34.5, and three rows at 24, 30 and 36, which keep inside the wing's
    // right edge at 41.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            p.setBrush(QColor(0xe0, 0xf4, 0xf2));
            p.drawRect(QRectF(29 + c * 5.5, 24 + r * 6, 3.2, 3.2));
        }
    }
    drawMagnifier(p, QPointF(30, 30), 8.5, 3, pal::navy);
}

void iconStatusGrid(QPainter &p)
{
    // Read row by row, three colours to a row; borders and shading are derived from these, so a
    // cell is recoloured here alone.
    const QColor colors[9] = {
        QColor(0x4c, 0xaf, 0x50), QColor(0xe0, 0x4f, 0x3f), QColor(0x4c, 0xaf, 0x50),
        QColor(0xf0, 0xb0, 0x30), QColor(0x4c, 0xaf, 0x50), QColor(0xe0, 0x4f, 0x3f),
        QColor(0xe0, 0x4f, 0x3f), QColor(0x9a, 0xa3, 0xad), QColor(0x3d, 0x86, 0xd1),
    };
    // What three cells and two gaps leave is shared between both margins: (48 - 37.5 - 5) / 2 =
    // 2.75.
    const qreal cell = 12.5, gap = 2.5, m = (48 - 3 * cell - 2 * gap) / 2;
    for (int i = 0; i < 9; ++i) {
        // Cell 5 is row 1, column 2, so its corner is at 2.75 + 2 * 15 = 32.75 across and 17.75
        // down.
        const int r = i / 3, c = i % 3;
        const QRectF rc(m + c * (cell + gap), m + r * (cell + gap), cell, cell);
        p.setPen(QPen(colors[i].darker(150), 1.2));
        p.setBrush(vGrad(rc.top(), rc.bottom(), colors[i].lighter(130), colors[i]));
        p.drawRoundedRect(rc, 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 80));
        // A faint white strip near the top edge gives the cell its gloss; it goes on after the
        // fill it must show through.
        p.drawRoundedRect(QRectF(rc.left() + 2, rc.top() + 1.8, cell - 4, 3), 1.5, 1.5);
    }
}

void iconClock(QPainter &p)
{
    const QPointF c(24, 24);
    // Runs from 3 to 45, the top and bottom of the outer circle of radius 21 about 24. The smaller
    // face painted over it leaves a rim 4 units wide.
    QLinearGradient ring(0, 3, 0, 45);
    ring.setColorAt(0, QColor(0x3a, 0x78, 0xb8));
    ring.setColorAt(1, QColor(0x12, 0x33, 0x5a));
    p.setPen(QPen(QColor(0x0c, 0x22, 0x3e), 1.2));
    p.setBrush(ring);
    p.drawEllipse(c, 21, 21);
    QRadialGradient face(c - QPointF(5, 6), 22);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(0xdd, 0xe6, 0xef));
    p.setPen(QPen(QColor(0x0c, 0x22, 0x3e, 160), 1));
    p.setBrush(face);
    p.drawEllipse(c, 17, 17);

    for (int i = 0; i < 12; ++i) {
        // Angles go clockwise from twelve, hence sine for x and minus cosine for y, which grows
        // downwards. Mark 3 is at 90 degrees and starts at (36, 24), three o'clock.
        const qreal a = qDegreesToRadians(i * 30.0);
        const bool major = i % 3 == 0;
        // The marks at 12, 3, 6 and 9 are longer and thicker; all end at 15.2, short of the face's
        // edge at 17.
        const qreal r0 = major ? 12 : 13.5, r1 = 15.2;
        p.setPen(roundPen(QColor(0x1d, 0x3a, 0x5c), major ? 2.4 : 1.3));
        p.drawLine(c + QPointF(qSin(a) * r0, -qCos(a) * r0), c + QPointF(qSin(a) * r1, -qCos(a) * r1));
    }
    // Takes degrees clockwise from twelve. The line begins 2.5 units behind the centre, which
    // gives the hand a short tail.
    auto hand = [&](qreal deg, qreal len, qreal w, const QColor &col) {
        const qreal a = qDegreesToRadians(deg);
        p.setPen(roundPen(col, w));
        p.drawLine(c - QPointF(qSin(a) * 2.5, -qCos(a) * 2.5), c + QPointF(qSin(a) * len, -qCos(a) * len));
    };
    // The two angles agree with one another: 60 degrees is ten minutes past, and 305 is ten hours
    // of 30 degrees plus the 5 that the hour hand gains in ten minutes. Change them together.
    hand(305, 8.5, 3.4, pal::navy); // hour, about ten o'clock
    hand(60, 12.5, 2.4, pal::navy); // minute
    hand(165, 13, 1.1, QColor(0xd0, 0x3a, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    // Drawn last, to cover the place where the hands cross.
    p.drawEllipse(c, 2.4, 2.4);
}

// The parts overlap, and their order hides the joints: the frame covers the tops of the legs, the
// pillow rests on the mattress, and the blanket lies over the pillow's end.
void iconBed(QPainter &p)
{
    const QColor edge = pal::woodDark;
    // Legs.
    p.setPen(QPen(edge, 1.2));
    p.setBrush(QColor(0x7a, 0x4e, 0x24));
    p.drawRect(QRectF(4, 38, 4, 6));
    p.drawRect(QRectF(40, 38, 4, 6));
    // Headboard.
    p.setBrush(vGrad(10, 40, QColor(0xc0, 0x8a, 0x52), QColor(0x8a, 0x5a, 0x2b)));
    p.drawRoundedRect(QRectF(3, 10, 7, 30), 2.5, 2.5);
    // Frame.
    p.drawRect(QRectF(8, 32, 37, 7));
    // Mattress.
    p.setPen(QPen(QColor(0x8c, 0x96, 0xa2), 1.1));
    p.setBrush(vGrad(26, 32, Qt::white, QColor(0xdc, 0xe2, 0xe8)));
    p.drawRoundedRect(QRectF(9, 26, 36, 6.5), 2, 2);
    // Pillow.
    p.setBrush(vGrad(19, 27, Qt::white, QColor(0xe4, 0xe9, 0xee)));
    p.drawRoundedRect(QRectF(11, 19.5, 11, 7.5), 3.5, 3.5);
    // Blanket.
    QPainterPath blanket;
    // Starts at 20, two units inside the pillow's right end at 22, and passes the mattress by one
    // unit at 46. Its lower edge, 32.5, is that of the mattress.
    blanket.moveTo(20, 32.5);
    blanket.lineTo(20, 25);
    blanket.cubicTo(22, 21, 26, 21.5, 30, 22);
    blanket.lineTo(44, 22.5);
    blanket.quadTo(46, 23, 46, 25);
    blanket.lineTo(46, 32.5);
    blanket.closeSubpath();
    p.setPen(QPen(QColor(0x14, 0x3a, 0x66), 1.2));
    p.setBrush(vGrad(21, 33, QColor(0x4a, 0x8c, 0xd4), QColor(0x1d, 0x4e, 0x89)));
    p.drawPath(blanket);
    p.setPen(roundPen(QColor(0xe8, 0xcd, 0x86), 1.4));
    p.drawLine(QPointF(25, 23.2), QPointF(25, 32));
}

void iconExitDoor(QPainter &p)
{
    // Door frame with the bright outside visible through the opening.
    const QRectF frame(7, 5, 22, 39);
    p.setPen(QPen(QColor(0x3c, 0x2a, 0x18), 2.2));
    p.setBrush(vGrad(frame.top(), frame.bottom(), QColor(0xfd, 0xf3, 0xd2), QColor(0xf2, 0xd4, 0x8a)));
    p.drawRect(frame);
    // Door leaf swung inwards (drawn in perspective on the hinge side).
    QPolygonF leaf({QPointF(7, 5), QPointF(17.5, 9), QPointF(17.5, 46.5), QPointF(7, 44)});
    QLinearGradient lg(7, 0, 18, 0);
    lg.setColorAt(0, QColor(0x8a, 0x5a, 0x2b));
    lg.setColorAt(1, QColor(0xc0, 0x8a, 0x52));
    p.setPen(QPen(QColor(0x3c, 0x2a, 0x18), 1.4));
    p.setBrush(lg);
    p.drawPolygon(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::gold);
    p.drawEllipse(QPointF(15, 27.5), 1.5, 1.8);

    // Arrow pointing out.
    QPolygonF arrow({QPointF(20, 21), QPointF(32, 21), QPointF(32, 14), QPointF(45, 25.5), QPointF(32, 37), QPointF(32, 30),
                     QPointF(20, 30)});
    QLinearGradient ag(0, 14, 0, 37);
    ag.setColorAt(0, QColor(0xf5, 0x8a, 0x4a));
    ag.setColorAt(1, QColor(0xcc, 0x40, 0x1a));
    p.setPen(QPen(QColor(0x8a, 0x2a, 0x0c), 1.3));
    p.setBrush(ag);
    p.drawPolygon(arrow);
}

// ---------------------------------------------------------------------------
// The application's icon: the house's gold doorway with its V on a navy tile,
// bold enough to read at 16 pixels, drawn smooth up to 512.
// ---------------------------------------------------------------------------

namespace {
// Shared by both sizes of the icon, which differ in the rectangle they pass. The gradient stays
// fixed to the grid, lighter at the upper left. Pen and brush are left changed, so a caller sets
// its own afterwards.
void appIconTile(QPainter &p, const QRectF &tile)
{
    QRadialGradient bg(QPointF(20, 14), 42);
    bg.setColorAt(0, QColor(0x2f, 0x6f, 0xa8));
    bg.setColorAt(1, pal::navyDark);
    p.setPen(QPen(pal::goldDark, 1.2));
    p.setBrush(bg);
    p.drawRoundedRect(tile, 9, 9);
}
} // namespace

void appIcon(QPainter &p)
{
    const QRectF tile(2.5, 2.5, 43, 43);
    appIconTile(p, tile);
    // A thin half-transparent line inside the edge; its radius is smaller than the tile's 9 so
    // that the corners run alongside.
    p.setPen(QPen(withAlpha(pal::goldLight, 150), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(2.2, 2.2, -2.2, -2.2), 7, 7);

    // Arched doorway and its threshold.
    const qreal l = 12, r = 36, top = 8.5, bottom = 37;
    QPainterPath door;
    door.moveTo(l, bottom);
    // The sides end where the arch begins: half the width of 24 below the top, at 8.5 + 12 = 20.5.
    door.lineTo(l, top + (r - l) / 2);
    // Qt counts angles anticlockwise from three o'clock, so 180 is the left end of the arch, where
    // the path already stands, and -180 leads over the top to the right side.
    door.arcTo(QRectF(l, top, r - l, r - l), 180, -180);
    door.lineTo(r, bottom);
    // The filled copy is closed, but the path that is stroked stays open at the bottom, so no gold
    // line joins the posts. The threshold is a wider line of its own, 2.5 units lower.
    QPainterPath inside = door;
    inside.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(vGrad(top, bottom, QColor(0x4f, 0xb8, 0xb0, 110), QColor(0x0a, 0x1d, 0x35, 40)));
    p.drawPath(inside);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(pal::gold, 2.6));
    p.drawPath(door);
    p.drawLine(QPointF(8.5, 39.5), QPointF(39.5, 39.5));

    // The letter V, with a soft shadow.
    p.setFont(makeFont(kSerif, 25, QFont::Bold));
    p.setPen(QColor(0, 0, 0, 100));
    // The shadow goes first, 0.8 to the right and below, so that the letter covers all but its
    // edge.
    drawCentered(p, QStringLiteral("V"), 24.8, 35.8);
    p.setPen(QPen(QBrush(vGrad(17, 35, QColor(0xff, 0xfb, 0xf0), pal::goldLight)), 1));
    drawCentered(p, QStringLiteral("V"), 24, 35);
}

// Below 32 pixels the doorway would only blur the letter: the tile and a
// large V alone.
void appIconSmall(QPainter &p)
{
    // A slightly larger tile than the full icon's, 45 units instead of 43, since few pixels are
    // left for the letter.
    appIconTile(p, QRectF(1.5, 1.5, 45, 45));
    p.setFont(makeFont(kSerif, 40, QFont::Black));
    p.setPen(pal::goldLight);
    drawCentered(p, QStringLiteral("V"), 24, 40);
}

// Needs g_outDir set beforehand, as main() does. Both placeholders take the same number, so size
// 48 goes to hicolor/48x48/apps, the layout in which icon themes are looked up.
void makeAppIcon()
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        QDir(g_outDir).mkpath(folder);
        // 16, 22 and 24 take the plain letter; 32 is the first size with the doorway.
        savePng(renderGlyph(size < 32 ? appIconSmall : appIcon, size), folder + QStringLiteral("/vestrolo.png"));
    }
}

} // namespace draw
