// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the booking chart's grid paints itself.
#include "screens/rooms/chartview.h"

#include "store/tables/cleaning.h"
#include "store/tables/rooms.h"

#include <QPainter>
#include <QScrollBar>

namespace vestrolo {

namespace {

// Paints the chart's visible part in viewport coordinates: paintEvent() walks m_lines from the
// scrolled position down and then adds the header of days. paintLine() draws either a type heading
// or a room, going from day cells to bars to the room column to the cursor frame, so that later
// parts cover earlier ones. Header and lines derive their day positions from the same scroll value
// and dayWidth(), which keeps the columns aligned.
QString weekday(const QDate &day)
{
    static const QStringList names{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                   QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Sunday reads index 6. An invalid date
    // gives 0 and would index -1: callers must pass a valid day.
    return QStringLiteral("周") + names.at(day.dayOfWeek() - 1);
}

bool isWeekend(const QDate &day) { return day.dayOfWeek() >= 6; }

// The colours of the legend over the chart.
QColor barColour(const House::ChartBar &bar)
{
    // Tested before the kind, so a bar due today is orange whatever its kind.
    if (bar.dueToday)
        return QColor(0xe0, 0x7a, 0x10);
    switch (bar.kind) {
    case House::ChartBar::Kind::OpenStay:
        return QColor(0x3d, 0x7e, 0xd6);
    case House::ChartBar::Kind::EndedStay:
        return QColor(0xb4, 0xc8, 0xe4);
    case House::ChartBar::Kind::Held:
        return QColor(0x4c, 0xaf, 0x6a);
    }
    return Qt::gray;
}

} // namespace

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(area, palette().base());
    const int first = verticalScrollBar()->value();
    for (int line = first; line < int(m_lines.size()); ++line) {
        const int y = kHeaderHeight + (line - first) * kLineHeight;
        if (y > area.bottom())
            break;
        paintLine(p, line, y, area);
    }
    paintHeader(p, area);
}

void ChartView::paintHeader(QPainter &p, const QRect &area)
{
    // Left edge of day 0. The horizontal scroll bar counts pixels: at 30, the first day starts 30
    // pixels behind the room column.
    const int x0 = kRoomWidth - horizontalScrollBar()->value();
    const int w = dayWidth();
    p.fillRect(QRect(0, 0, area.width(), kHeaderHeight), palette().window());
    // Keeps days scrolled to the left from painting over the corner above the room numbers.
    p.setClipRect(QRect(kRoomWidth, 0, area.width(), kHeaderHeight));
    for (int d = 0; d < m_count; ++d) {
        const QDate date = m_first.addDays(d);
        const QRect cell(x0 + d * w, 0, w, kHeaderHeight);
        // Today's colour wins over the weekend's, but the text below stays red on a weekend.
        if (date == m_today)
            p.fillRect(cell, QColor(0xff, 0xe9, 0x9a));
        else if (isWeekend(date))
            p.fillRect(cell, QColor(0xf3, 0xdc, 0xdc));
        p.setPen(isWeekend(date) ? QColor(0xb0, 0x20, 0x20) : palette().color(QPalette::WindowText));
        // The month appears on the first column and on each first of a month: from 30 March the
        // row reads 3月30日, 31日, 4月1日, 2日.
        p.drawText(cell.adjusted(0, 2, 0, -kHeaderHeight / 2), Qt::AlignCenter,
                   date.day() == 1 || d == 0 ? QStringLiteral("%1月%2日").arg(date.month()).arg(date.day())
                                             : QStringLiteral("%1日").arg(date.day()));
        p.drawText(cell.adjusted(0, kHeaderHeight / 2, 0, -2), Qt::AlignCenter, weekday(date));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
    }
    // The corner caption lies left of the clip and would not show with it on.
    p.setClipping(false);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, 0, kRoomWidth, kHeaderHeight), Qt::AlignCenter, QStringLiteral("房间"));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, kHeaderHeight - 1, area.width(), kHeaderHeight - 1);
}

void ChartView::paintLine(QPainter &p, int line, int y, const QRect &area)
{
    const Line &l = m_lines[line];
    const int x0 = kRoomWidth - horizontalScrollBar()->value();
    const int w = dayWidth();
    const QRect row(0, y, area.width(), kLineHeight);
    if (l.heading) {
        p.fillRect(row, QColor(0xe4, 0xe8, 0xee));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(row.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   (m_folded.contains(l.type) ? QStringLiteral("▶ ") : QStringLiteral("▼ ")) + l.type);
    } else {
        const House::ChartRoom &room = m_rooms[l.room];
        p.setClipRect(QRect(kRoomWidth, y, area.width(), kLineHeight));
        for (int d = 0; d < m_count; ++d) {
            const QDate date = m_first.addDays(d);
            const QRect cell(x0 + d * w, y, w, kLineHeight);
            // Repair comes first, so a room under repair shows neither today nor weekends in its
            // cells.
            if (room.status == RoomState::repair)
                p.fillRect(cell, QBrush(QColor(0xa0, 0xa0, 0xa0), Qt::BDiagPattern));
            else if (date == m_today)
                p.fillRect(cell, QColor(0xff, 0xf6, 0xd0));
            else if (isWeekend(date))
                p.fillRect(cell, QColor(0xfa, 0xf0, 0xf0));
            p.setPen(QColor(0xe0, 0xe0, 0xe0));
            p.setBrush(Qt::NoBrush); // the last bar's brush would fill the cell
            // A one-pixel outline extends a pixel beyond the rectangle's width and height; the -1
            // keeps it inside the cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        // The values are indexes into m_bars. A room without an entry yields an empty list and
        // gets no bars.
        for (int i : m_barsOfRoom.value(room.number)) {
            const House::ChartBar &bar = m_bars[i];
            // The end day is exclusive. With 14 days from 10 May, a bar ending on 10 May or
            // starting on 24 May is skipped, while one starting on 23 May is drawn.
            if (bar.to <= m_first || bar.from >= m_first.addDays(m_count))
                continue;
            const QRect r = barRect(line, bar);
            p.setPen(QPen(barColour(bar).darker(130)));
            p.setBrush(barColour(bar));
            p.drawRoundedRect(r, 4, 4);
            p.setPen(bar.kind == House::ChartBar::Kind::EndedStay ? QColor(0x30, 0x30, 0x30) : Qt::white);
            // A short bar shows as much of the name as fits, never half a character.
            const QRect text = r.adjusted(4, 0, -2, 0);
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(bar.name, Qt::ElideRight, text.width()));
        }
        // Must come before the room column, which lies outside the clip.
        p.setClipping(false);
        // The room's number, its status and whether it is made up.
        const QRect name(0, y, kRoomWidth, kLineHeight);
        // A room to make up stands out in the column of numbers.
        const QBrush nameBrush = m_chosen.contains(room.number)          ? palette().highlight()
                                 : room.cleaning == CleanState::dirty   ? QBrush(QColor(0xf8, 0xd8, 0xd4))
                                 : room.cleaning == CleanState::inspect ? QBrush(QColor(0xfb, 0xe8, 0xc8))
                                                                        : palette().window();
        // Being chosen outranks the cleaning colours, so a chosen dirty room shows its state just
        // through the mark at the right.
        p.fillRect(name, nameBrush);
        p.setPen(m_chosen.contains(room.number) ? palette().color(QPalette::HighlightedText)
                                                : palette().color(QPalette::WindowText));
        p.drawText(name.adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, room.number);
        // Repair and cleaning state are joined by one space; with one of them alone there is no
        // stray space.
        QString mark = room.status == RoomState::repair ? RoomState::repair : QString();
        if (!room.cleaning.isEmpty())
            mark += (mark.isEmpty() ? QString() : QStringLiteral(" ")) + room.cleaning;
        p.setPen(room.cleaning == CleanState::dirty ? QColor(0xc0, 0x30, 0x30) : QColor(0xc0, 0x70, 0x00));
        p.drawText(name.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, mark);
    }
    // On a heading the frame surrounds the room column; on a room it surrounds one day. With days
    // 40 pixels wide and m_cursorDay 2, it starts at x0 + 81 and is 38 wide.
    if (line == m_cursorLine) {
        // Dark with a white rim: seen on a bar of any colour.
        const QRect at = l.heading ? QRect(1, y + 1, kRoomWidth - 2, kLineHeight - 2)
                                   : QRect(x0 + m_cursorDay * w + 1, y + 1, w - 2, kLineHeight - 2);
        // Without this the brush left by the last bar would fill the frame.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
        p.drawRect(at);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(at.adjusted(2, 2, -2, -2));
    }
    p.setPen(QColor(0xc8, 0xc8, 0xc8));
    p.drawLine(0, y + kLineHeight - 1, kRoomWidth, y + kLineHeight - 1);
}

} // namespace vestrolo
