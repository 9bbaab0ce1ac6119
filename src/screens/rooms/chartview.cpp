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
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace vestrolo {

namespace {
constexpr int kHeaderHeight = 40;
constexpr int kRoomWidth = 110;
constexpr int kLineHeight = 24;
constexpr int kLeastDayWidth = 30;
constexpr int kEndGrip = 5; // the last pixels of a stay's bar drag its end

QString weekday(const QDate &day)
{
    static const QStringList names{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                   QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
    return QStringLiteral("周") + names.at(day.dayOfWeek() - 1);
}

bool isWeekend(const QDate &day) { return day.dayOfWeek() >= 6; }

QColor barColour(const House::ChartBar &bar)
{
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

QString day(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

const QString ChartView::kReservationMime = QStringLiteral("application/x-vestrolo-reservation");

ChartView::ChartView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("chart"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    setMinimumSize(kRoomWidth + 14 * kLeastDayWidth + 20, kHeaderHeight + 8 * kLineHeight);
}

void ChartView::setRooms(std::vector<House::ChartRoom> rooms)
{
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
    m_cursorDay = std::clamp(m_cursorDay, 0, count - 1);
    updateScrollBars();
    viewport()->update();
}

void ChartView::setBars(std::vector<House::ChartBar> bars)
{
    m_bars = std::move(bars);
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
        if (i == 0 || m_rooms[i].type != type) {
            type = m_rooms[i].type;
            m_lines.push_back({true, type, -1});
        }
        if (!m_folded.contains(type))
            m_lines.push_back({false, type, i});
    }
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
    return std::max(kLeastDayWidth, (viewport()->width() - kRoomWidth) / std::max(1, m_count));
}

void ChartView::updateScrollBars()
{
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
    const int inDays = x - kRoomWidth + horizontalScrollBar()->value();
    if (x < kRoomWidth || inDays < 0 || inDays / dayWidth() >= m_count)
        return std::nullopt;
    return m_first.addDays(inDays / dayWidth());
}

QRect ChartView::cellRect(const QString &room, const QDate &date) const
{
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
    const int x0 = kRoomWidth - horizontalScrollBar()->value();
    const int w = dayWidth();
    p.fillRect(QRect(0, 0, area.width(), kHeaderHeight), palette().window());
    p.setClipRect(QRect(kRoomWidth, 0, area.width(), kHeaderHeight));
    for (int d = 0; d < m_count; ++d) {
        const QDate date = m_first.addDays(d);
        const QRect cell(x0 + d * w, 0, w, kHeaderHeight);
        if (date == m_today)
            p.fillRect(cell, QColor(0xff, 0xe9, 0x9a));
        else if (isWeekend(date))
            p.fillRect(cell, QColor(0xf3, 0xdc, 0xdc));
        p.setPen(isWeekend(date) ? QColor(0xb0, 0x20, 0x20) : palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(0, 2, 0, -kHeaderHeight / 2), Qt::AlignCenter,
                   date.day() == 1 || d == 0 ? QStringLiteral("%1月%2日").arg(date.month()).arg(date.day())
                                             : QStringLiteral("%1日").arg(date.day()));
        p.drawText(cell.adjusted(0, kHeaderHeight / 2, 0, -2), Qt::AlignCenter, weekday(date));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
    }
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
            if (room.status == RoomState::repair)
                p.fillRect(cell, QBrush(QColor(0xa0, 0xa0, 0xa0), Qt::BDiagPattern));
            else if (date == m_today)
                p.fillRect(cell, QColor(0xff, 0xf6, 0xd0));
            else if (isWeekend(date))
                p.fillRect(cell, QColor(0xfa, 0xf0, 0xf0));
            p.setPen(QColor(0xe0, 0xe0, 0xe0));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        for (int i : m_barsOfRoom.value(room.number)) {
            const House::ChartBar &bar = m_bars[i];
            if (bar.to <= m_first || bar.from >= m_first.addDays(m_count))
                continue;
            const QRect r = barRect(line, bar);
            p.setPen(bar.dueToday ? QPen(QColor(0xe0, 0x7a, 0x10), 2) : QPen(barColour(bar).darker(130)));
            p.setBrush(barColour(bar));
            p.drawRoundedRect(r, 4, 4);
            p.setPen(bar.kind == House::ChartBar::Kind::EndedStay ? QColor(0x40, 0x40, 0x40) : Qt::white);
            p.drawText(r.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       bar.dueToday ? bar.name + QStringLiteral("（今日预离）") : bar.name);
        }
        p.setClipping(false);
        // The room's number, its status and whether it is made up.
        const QRect name(0, y, kRoomWidth, kLineHeight);
        p.fillRect(name, m_chosen.contains(room.number) ? palette().highlight() : palette().window());
        p.setPen(m_chosen.contains(room.number) ? palette().color(QPalette::HighlightedText)
                                                : palette().color(QPalette::WindowText));
        p.drawText(name.adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, room.number);
        QString mark = room.status == RoomState::repair ? RoomState::repair : QString();
        if (!room.cleaning.isEmpty())
            mark += (mark.isEmpty() ? QString() : QStringLiteral(" ")) + room.cleaning;
        p.setPen(room.cleaning == CleanState::dirty ? QColor(0xc0, 0x30, 0x30) : QColor(0xc0, 0x70, 0x00));
        p.drawText(name.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, mark);
    }
    if (line == m_cursorLine) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(l.heading ? QRect(1, y + 1, kRoomWidth - 2, kLineHeight - 2)
                             : QRect(x0 + m_cursorDay * w + 1, y + 1, w - 2, kLineHeight - 2));
    }
    p.setPen(QColor(0xc8, 0xc8, 0xc8));
    p.drawLine(0, y + kLineHeight - 1, kRoomWidth, y + kLineHeight - 1);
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
            emit daysScrolled(-7);
            m_cursorDay = std::min(m_count - 1, 6);
        } else {
            --m_cursorDay;
        }
        break;
    case Qt::Key_Right:
        if (m_cursorDay == m_count - 1) {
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
        return;
    case Qt::Key_Menu: {
        const Cell c = cursor();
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
    m_cursorLine = line;
    const Line &l = m_lines[line];
    if (l.heading) {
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
        const House::ChartBar *end = stayEndAt(line, at);
        const House::ChartBar *bar = end ? end : barAt(m_rooms[l.room].number, *date);
        if (event->button() == Qt::LeftButton && bar && bar->kind == House::ChartBar::Kind::OpenStay)
            m_drag = Drag{bar->key, bar->room, end != nullptr, at, false};
    }
    viewport()->update();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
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
        const int right = barRect(line, bar).right();
        if (bar.kind == House::ChartBar::Kind::OpenStay && at.x() >= right - kEndGrip && at.x() <= right + 1)
            return &bar;
    }
    return nullptr;
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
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
        if (room != drag->fromRoom)
            emit stayDropped(drag->voucher, drag->fromRoom, room);
    }
}

void ChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (lineAt(at.y()) >= 0 && at.x() >= kRoomWidth)
        emit cellActivated();
}

void ChartView::contextMenuEvent(QContextMenuEvent *event)
{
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
    m_cursorLine = line;
    m_cursorDay = int(m_first.daysTo(*date));
    emit reservationDropped(event->mimeData()->data(kReservationMime).toLongLong(), m_rooms[m_lines[line].room].number, *date);
}

} // namespace vestrolo
