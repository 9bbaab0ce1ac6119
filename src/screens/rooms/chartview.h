// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/roomchart.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

namespace vestrolo {

// The booking chart's grid, painted by itself: rooms down the side grouped by
// type (a type's heading folds its rooms away), days across the top, a bar
// for each stay and each reservation holding a room. The cursor is a cell
// that the arrow keys move; Enter and a double click open what it holds, the
// menu key and a right click its menu.
class ChartView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The mime type of a reservation dragged from the list beside the chart.
    static const QString kReservationMime;

    explicit ChartView(QWidget *parent = nullptr);

    void setRooms(std::vector<House::ChartRoom> rooms);
    void setDays(const QDate &first, int count, const QDate &today);
    void setBars(std::vector<House::ChartBar> bars);

    const std::vector<House::ChartRoom> &rooms() const { return m_rooms; }
    QDate firstDay() const { return m_first; }
    int dayCount() const { return m_count; }

    // The cursor: a room (or a type's heading) and a day.
    struct Cell {
        QString room; // empty on a type's heading
        QString type;
        QDate day;
    };
    Cell cursor() const;
    // Puts the cursor on a room's day (nothing for a room not shown).
    void moveCursorTo(const QString &room, const QDate &day);
    // The bar on a room's day, the last one painted when two meet there.
    const House::ChartBar *barAt(const QString &room, const QDate &day) const;
    // The rooms whose type is folded away.
    void setFolded(const QString &type, bool folded);
    bool isFolded(const QString &type) const { return m_folded.contains(type); }
    // The rooms chosen with Ctrl and a click on their number, beside the cursor's.
    QStringList chosenRooms() const;
    // What the tip over a bar says.
    static QString tipOf(const House::ChartBar &bar);

    // Where a cell stands on the viewport, for the tests' clicks and drags.
    QRect cellRect(const QString &room, const QDate &day) const;
    QRect headingRect(const QString &type) const;

signals:
    void cellActivated();
    void menuRequested(const QPoint &global);
    void reservationDropped(qint64 reservation, const QString &room, const QDate &day);
    void stayDropped(const QString &voucher, const QString &fromRoom, const QString &toRoom);
    void endDragged(const QString &voucher, const QDate &newDeparture);
    void daysScrolled(int days);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static constexpr int kHeaderHeight = 40;
    static constexpr int kRoomWidth = 110;
    static constexpr int kLineHeight = 24;
    static constexpr int kLeastDayWidth = 30;
    static constexpr int kEndGrip = 5; // the last pixels of a stay's bar drag its end

    struct Line {
        bool heading = false;
        QString type;
        int room = -1; // index into m_rooms
    };
    void layLines();
    void updateScrollBars();
    int dayWidth() const;
    int lineAt(int y) const;
    std::optional<QDate> dayAt(int x) const;
    QRect barRect(int line, const House::ChartBar &bar) const;
    // The open stay whose bar ends under the point: its end is dragged.
    const House::ChartBar *stayEndAt(int line, const QPoint &at) const;
    void paintHeader(QPainter &p, const QRect &area);
    void paintLine(QPainter &p, int line, int y, const QRect &area);
    void ensureCursorVisible();

    std::vector<House::ChartRoom> m_rooms;
    std::vector<House::ChartBar> m_bars;
    QHash<QString, std::vector<int>> m_barsOfRoom;
    std::vector<Line> m_lines;
    QSet<QString> m_folded;
    QSet<QString> m_chosen;
    QDate m_first;
    QDate m_today;
    int m_count = 14;
    int m_cursorLine = 0;
    int m_cursorDay = 0;
    // A stay's bar or its end being dragged.
    struct Drag {
        QString voucher;
        QString fromRoom;
        bool end = false;
        QPoint start;
        bool moved = false;
    };
    std::optional<Drag> m_drag;
};

} // namespace vestrolo
