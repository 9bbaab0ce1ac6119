// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/rooms/chartview.h"

#include "store/tables/cleaning.h"
#include "store/tables/rooms.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace vestrolo {

namespace {
// Keeps a scrollable grid of rooms by days and turns mouse, key and drag input on it into cursor
// moves and signals. Rooms and folded types are flattened into m_lines, and the cursor, the
// vertical scroll bar and the hit tests all count in those lines. Bars are found through
// m_barsOfRoom, which holds indexes into m_bars, so the two are rebuilt together. Pixels become
// lines and days in lineAt and dayAt, while cellRect, headingRect and barRect go the other way
// with the same scroll offsets. No stay or reservation is changed here: a finished gesture only
// emits a signal, and fresh bars arrive later through setBars.
QString day(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

const QString ChartView::kReservationMime = QStringLiteral("application/x-vestrolo-reservation");

ChartView::ChartView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("chart"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Without tracking, move events come only while a button is held, and the resize cursor over a
    // bar's end would not show before the press.
    viewport()->setMouseTracking(true);
    // Room for fourteen days at their least width and eight lines: 110 + 14 * 30 + 20 = 550 pixels
    // wide and 40 + 8 * 24 = 232 high.
    setMinimumSize(kRoomWidth + 14 * kLeastDayWidth + 20, kHeaderHeight + 8 * kLineHeight);
}

void ChartView::setRooms(std::vector<House::ChartRoom> rooms)
{
    // The cursor must be read before m_rooms is replaced, because cursor() goes through the old
    // m_lines into m_rooms. It is put back by room number, since the same line index may now mean
    // another room.
    const Cell before = cursor();
    m_rooms = std::move(rooms);
    layLines();
    moveCursorTo(before.room, before.day);
}

void ChartView::setDays(const QDate &first, int count, const QDate &today)
{
    m_first = first;
    m_count = count;
    m_today = today;
    // The cursor keeps its column, not its date, when the first day moves. Going from 31 days to
    // 14 with the cursor in column 20 puts it in column 13. The count must be at least 1, or the
    // bounds of the clamp cross.
    m_cursorDay = std::clamp(m_cursorDay, 0, count - 1);
    updateScrollBars();
    viewport()->update();
}

void ChartView::setBars(std::vector<House::ChartBar> bars)
{
    m_bars = std::move(bars);
    // The old indexes mean nothing for the new vector. Pointers handed out by barAt and stayEndAt
    // also end here, so callers copy what they need beyond a reload.
    m_barsOfRoom.clear();
    for (int i = 0; i < int(m_bars.size()); ++i)
        m_barsOfRoom[m_bars[i].room].push_back(i);
    viewport()->update();
}

void ChartView::layLines()
{
    m_lines.clear();
    QString type;
    for (int i = 0; i < int(m_rooms.size()); ++i) {
        // A heading starts wherever the type differs from the room before, so rooms of one type
        // must arrive next to each other. Types A, A, B give heading A, two rooms, heading B, one
        // room; with A folded, heading A, heading B and one room are left.
        if (i == 0 || m_rooms[i].type != type) {
            type = m_rooms[i].type;
            m_lines.push_back({true, type, -1});
        }
        if (!m_folded.contains(type))
            m_lines.push_back({false, type, i});
    }
    // The inner max keeps the upper bound at 0 when there are no lines. The index then points past
    // the empty vector, which is why cursor() compares it with the size.
    m_cursorLine = std::clamp(m_cursorLine, 0, std::max(0, int(m_lines.size()) - 1));
    updateScrollBars();
    viewport()->update();
}

void ChartView::setFolded(const QString &type, bool folded)
{
    if (folded)
        m_folded.insert(type);
    else
        m_folded.remove(type);
    // The folded set has changed but m_lines has not, so the cursor still names the room it stood
    // on. If that room is now folded away, moveCursorTo finds no line and the clamped index stays.
    // The type may be a reference into m_lines, as from a mouse press, so it must not be read
    // after layLines clears them.
    const Cell before = cursor();
    layLines();
    moveCursorTo(before.room, before.day);
}

ChartView::Cell ChartView::cursor() const
{
    Cell cell;
    cell.day = m_first.addDays(m_cursorDay);
    if (m_cursorLine < int(m_lines.size())) {
        const Line &line = m_lines[m_cursorLine];
        cell.type = line.type;
        if (!line.heading)
            cell.room = m_rooms[line.room].number;
    }
    return cell;
}

void ChartView::moveCursorTo(const QString &room, const QDate &date)
{
    // Day and room are applied independently: a date outside the days shown leaves the column
    // alone, and an unknown room leaves the line alone.
    if (date.isValid() && date >= m_first && date < m_first.addDays(m_count))
        m_cursorDay = int(m_first.daysTo(date));
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (!m_lines[i].heading && m_rooms[m_lines[i].room].number == room)
            m_cursorLine = i;
    }
    ensureCursorVisible();
    viewport()->update();
}

const House::ChartBar *ChartView::barAt(const QString &room, const QDate &date) const
{
    const House::ChartBar *found = nullptr;
    // The departure day is not covered: a stay from the 3rd to the 5th is found on the 3rd and 4th
    // only. The loop runs on after a match, so the later bar in m_bars wins. The pointer holds
    // until the next setBars.
    for (int i : m_barsOfRoom.value(room)) {
        const House::ChartBar &bar = m_bars[i];
        if (bar.from <= date && date < bar.to)
            found = &bar;
    }
    return found;
}

QStringList ChartView::chosenRooms() const
{
    QStringList rooms(m_chosen.begin(), m_chosen.end());
    const QString at = cursor().room;
    if (!at.isEmpty() && !m_chosen.contains(at))
        rooms << at;
    // A QSet has no fixed order, so sorting makes the result the same from call to call. The order
    // is that of text, with "1001" before "201".
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

QString ChartView::tipOf(const House::ChartBar &bar)
{
    using K = House::ChartBar::Kind;
    QStringList lines;
    if (bar.kind == K::Held) {
        lines << QStringLiteral("预定：%1").arg(bar.name);
        lines << QStringLiteral("到达：%1  离开：%2").arg(day(bar.from), day(bar.to));
        lines << QStringLiteral("预付金额：%1").arg(bar.deposit.toString());
    } else {
        // Both values go into one arg call, so a name that itself contains something like %1 is
        // not filled in again. Any kind but Held and OpenStay is worded as checked out.
        lines << QStringLiteral("%1：%2").arg(bar.kind == K::OpenStay ? QStringLiteral("住宿") : QStringLiteral("已退宿"), bar.name);
        lines << QStringLiteral("凭证号码：%1").arg(bar.key);
        lines << QStringLiteral("住宿：%1  离开：%2").arg(day(bar.from), day(bar.to));
        lines << QStringLiteral("押金：%1").arg(bar.deposit.toString());
        if (bar.kind == K::OpenStay)
            lines << QStringLiteral("余额：%1").arg(bar.balance.toString());
        if (bar.dueToday)
            lines << QStringLiteral("今日预离");
    }
    return lines.join(u'\n');
}

int ChartView::dayWidth() const
{
    // The days share the width beside the room column but never shrink below the least width. At
    // 900 pixels, 14 days get (900 - 110) / 14 = 56 each; 31 days would get 25, so they take 30
    // and the chart scrolls sideways. The inner max prevents a division by zero.
    return std::max(kLeastDayWidth, (viewport()->width() - kRoomWidth) / std::max(1, m_count));
}

void ChartView::updateScrollBars()
{
    // Only lines that fit whole are counted. The vertical bar's value is a number of lines, the
    // horizontal one's a number of pixels, and the geometry methods rely on that difference. With
    // 20 lines and room for 8 the vertical range ends at 12.
    const int rows = std::max(0, (viewport()->height() - kHeaderHeight) / kLineHeight);
    verticalScrollBar()->setRange(0, std::max(0, int(m_lines.size()) - rows));
    verticalScrollBar()->setPageStep(std::max(1, rows));
    const int width = kRoomWidth + dayWidth() * m_count;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Both the day width and the number of whole lines depend on the viewport's size.
    updateScrollBars();
}

int ChartView::lineAt(int y) const
{
    if (y < kHeaderHeight)
        return -1;
    const int line = verticalScrollBar()->value() + (y - kHeaderHeight) / kLineHeight;
    return line < int(m_lines.size()) ? line : -1;
}

std::optional<QDate> ChartView::dayAt(int x) const
{
    // The room column does not scroll, so x is tested against it unscrolled and only the days take
    // the offset. Scrolled by 140 with 30 pixel days, x = 200 gives 230 / 30 = 7, the eighth day.
    const int inDays = x - kRoomWidth + horizontalScrollBar()->value();
    if (x < kRoomWidth || inDays < 0 || inDays / dayWidth() >= m_count)
        return std::nullopt;
    return m_first.addDays(inDays / dayWidth());
}

QRect ChartView::cellRect(const QString &room, const QDate &date) const
{
    // A room that is folded away or unknown gives an empty rectangle. A line scrolled out of view
    // still gives its position, which then lies outside the viewport.
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (!m_lines[i].heading && m_rooms[m_lines[i].room].number == room) {
            const int y = kHeaderHeight + (i - verticalScrollBar()->value()) * kLineHeight;
            const int x = kRoomWidth - horizontalScrollBar()->value() + int(m_first.daysTo(date)) * dayWidth();
            return {x, y, dayWidth(), kLineHeight};
        }
    }
    return {};
}

QRect ChartView::headingRect(const QString &type) const
{
    for (int i = 0; i < int(m_lines.size()); ++i) {
        if (m_lines[i].heading && m_lines[i].type == type)
            return {0, kHeaderHeight + (i - verticalScrollBar()->value()) * kLineHeight, kRoomWidth, kLineHeight};
    }
    return {};
}

// Dates are cut to the days shown before they become pixels. With 30 pixel days, no scrolling and
// the 1st as first day, a stay from the 3rd to the 5th runs from 110 + 60 + 15 = 185 to 110 + 120
// + 15 = 245. A stay begun before the first day starts at the column's edge without the half day.
QRect ChartView::barRect(int line, const House::ChartBar &bar) const
{
    const int y = kHeaderHeight + (line - verticalScrollBar()->value()) * kLineHeight;
    const int from = int(m_first.daysTo(std::max(bar.from, m_first)));
    const int to = int(m_first.daysTo(std::min(bar.to, m_first.addDays(m_count))));
    const int x0 = kRoomWidth - horizontalScrollBar()->value();
    // A bar starts and ends at midday, as a stay does.
    const int left = x0 + from * dayWidth() + (bar.from >= m_first ? dayWidth() / 2 : 0);
    const int right = x0 + to * dayWidth() + (bar.to <= m_first.addDays(m_count) ? dayWidth() / 2 : 0);
    return QRect(left, y + 3, std::max(4, right - left), kLineHeight - 6);
}

void ChartView::ensureCursorVisible()
{
    QScrollBar *v = verticalScrollBar();
    if (m_cursorLine < v->value())
        v->setValue(m_cursorLine);
    else if (m_cursorLine >= v->value() + v->pageStep())
        v->setValue(m_cursorLine - v->pageStep() + 1);
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    const int lines = int(m_lines.size());
    switch (event->key()) {
    case Qt::Key_Up:
        m_cursorLine = std::max(0, m_cursorLine - 1);
        break;
    case Qt::Key_Down:
        m_cursorLine = std::min(lines - 1, m_cursorLine + 1);
        break;
    case Qt::Key_Left:
        if (m_cursorDay == 0) {
            // The signal goes first because its receiver moves the first day at once through
            // setDays. With the cursor on the 8th as first day, the chart then starts on the 1st
            // and column 6 is the 7th, the day before.
            emit daysScrolled(-7);
            m_cursorDay = std::min(m_count - 1, 6);
        } else {
            --m_cursorDay;
        }
        break;
    case Qt::Key_Right:
        if (m_cursorDay == m_count - 1) {
            // The mirror of the left edge: 14 days from the 1st become 14 from the 8th, and column
            // 14 - 7 = 7 is the 15th, the day after the old last one.
            emit daysScrolled(7);
            m_cursorDay = std::max(0, m_count - 7);
        } else {
            ++m_cursorDay;
        }
        break;
    case Qt::Key_PageUp:
        emit daysScrolled(-7);
        break;
    case Qt::Key_PageDown:
        emit daysScrolled(7);
        break;
    case Qt::Key_Space:
        if (const QString room = cursor().room; !room.isEmpty()) {
            // remove returns false when the room was not chosen, so the pair works as a toggle.
            if (!m_chosen.remove(room))
                m_chosen.insert(room);
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_cursorLine < lines && m_lines[m_cursorLine].heading)
            setFolded(m_lines[m_cursorLine].type, !isFolded(m_lines[m_cursorLine].type));
        else
            emit cellActivated();
        // The shared ending below is not needed: setFolded has already scrolled to the cursor and
        // repainted.
        return;
    case Qt::Key_Menu: {
        const Cell c = cursor();
        // A heading has no room, so the menu opens at the middle of the heading instead of a cell.
        const QRect r = c.room.isEmpty() ? headingRect(c.type) : cellRect(c.room, c.day);
        emit menuRequested(viewport()->mapToGlobal(r.center()));
        return;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    ensureCursorVisible();
    viewport()->update();
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    if (line < 0)
        return;
    // Any button moves the cursor, so a menu opened by the right button finds it on the line
    // pressed.
    m_cursorLine = line;
    const Line &l = m_lines[line];
    if (l.heading) {
        // setFolded lays the lines again, which ends the reference l. Nothing after this call may
        // read it.
        if (event->button() == Qt::LeftButton)
            setFolded(l.type, !isFolded(l.type));
        viewport()->update();
        return;
    }
    if (at.x() < kRoomWidth) {
        if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier)) {
            const QString &room = m_rooms[l.room].number;
            if (!m_chosen.remove(room))
                m_chosen.insert(room);
        }
        viewport()->update();
        return;
    }
    if (const std::optional<QDate> date = dayAt(at.x())) {
        m_cursorDay = int(m_first.daysTo(*date));
        // The end of a bar is looked for before the day's bar, because it lies in the departure
        // day's column, where barAt no longer finds that stay. The drag keeps copies of the key
        // and room, so it does not depend on m_bars staying as it is.
        const House::ChartBar *end = stayEndAt(line, at);
        const House::ChartBar *bar = end ? end : barAt(m_rooms[l.room].number, *date);
        if (event->button() == Qt::LeftButton && bar && bar->kind == House::ChartBar::Kind::OpenStay)
            m_drag = Drag{bar->key, bar->room, end != nullptr, at, false};
    }
    viewport()->update();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    // More than 4 pixels of travel make a press into a drag, so a click with a slight shake
    // changes nothing. Once set, the flag stays set even if the pointer returns.
    if (m_drag && (event->position().toPoint() - m_drag->start).manhattanLength() > 4)
        m_drag->moved = true;
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    const std::optional<QDate> date = dayAt(at.x());
    const bool grip = line >= 0 && date && stayEndAt(line, at);
    viewport()->setCursor(m_drag && m_drag->moved ? (m_drag->end ? Qt::SizeHorCursor : Qt::ClosedHandCursor)
                                                  : (grip ? Qt::SizeHorCursor : Qt::ArrowCursor));
}

const House::ChartBar *ChartView::stayEndAt(int line, const QPoint &at) const
{
    if (line < 0 || m_lines[line].heading)
        return nullptr;
    for (int i : m_barsOfRoom.value(m_rooms[m_lines[line].room].number)) {
        const House::ChartBar &bar = m_bars[i];
        // The grip reaches from 5 pixels inside the bar's last pixel to 1 beyond it. Only x is
        // compared, since the line already settles y.
        const int right = barRect(line, bar).right();
        if (bar.kind == House::ChartBar::Kind::OpenStay && at.x() >= right - kEndGrip && at.x() <= right + 1)
            return &bar;
    }
    return nullptr;
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    // The drag is cleared before any signal goes out, so receivers that reload the chart run with
    // no drag pending.
    const std::optional<Drag> drag = std::exchange(m_drag, std::nullopt);
    viewport()->setCursor(Qt::ArrowCursor);
    if (!drag || !drag->moved)
        return;
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    const std::optional<QDate> date = dayAt(at.x());
    if (drag->end && date) {
        // The bar ends at midday of the day it was let go on.
        emit endDragged(drag->voucher, *date);
    } else if (!drag->end && line >= 0 && !m_lines[line].heading) {
        const QString &room = m_rooms[m_lines[line].room].number;
        // Moving a stay looks only at the line, and dragging an end only at the day. A stay let go
        // on its own room is no change and sends nothing.
        if (room != drag->fromRoom)
            emit stayDropped(drag->voucher, drag->fromRoom, room);
    }
}

void ChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The cursor is not set here: the press that Qt delivers before a double click has already
    // moved it.
    const QPoint at = event->position().toPoint();
    if (lineAt(at.y()) >= 0 && at.x() >= kRoomWidth)
        emit cellActivated();
}

void ChartView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu asked for by other means than the mouse leaves the cursor where it is.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const int line = lineAt(event->pos().y());
        if (line < 0)
            return;
        m_cursorLine = line;
        if (const std::optional<QDate> date = dayAt(event->pos().x()))
            m_cursorDay = int(m_first.daysTo(*date));
        viewport()->update();
    }
    emit menuRequested(event->globalPos());
}

bool ChartView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int line = lineAt(help->pos().y());
        const std::optional<QDate> date = dayAt(help->pos().x());
        const House::ChartBar *bar =
            line >= 0 && !m_lines[line].heading && date ? barAt(m_rooms[m_lines[line].room].number, *date) : nullptr;
        // Returning true ends the tip event here, and hiding the tip removes one left from a bar
        // the pointer has moved away from.
        if (bar)
            QToolTip::showText(help->globalPos(), tipOf(*bar), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ChartView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering needs only the right format; dragMoveEvent judges each position, so a drag may come
    // in over the header and still reach a room.
    if (event->mimeData()->hasFormat(kReservationMime))
        event->acceptProposedAction();
}

void ChartView::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    if (event->mimeData()->hasFormat(kReservationMime) && line >= 0 && !m_lines[line].heading && dayAt(at.x()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ChartView::dropEvent(QDropEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    const std::optional<QDate> date = dayAt(at.x());
    if (!event->mimeData()->hasFormat(kReservationMime) || line < 0 || m_lines[line].heading || !date)
        return;
    event->acceptProposedAction();
    // The cursor moves to the target before the signal, so the reload that follows keeps it on the
    // room and day of the drop.
    m_cursorLine = line;
    m_cursorDay = int(m_first.daysTo(*date));
    // The data is the reservation's number as decimal text, as the waiting list writes it. Text
    // that is no number reads as 0.
    emit reservationDropped(event->mimeData()->data(kReservationMime).toLongLong(), m_rooms[m_lines[line].room].number, *date);
}

} // namespace vestrolo
