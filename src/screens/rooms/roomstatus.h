// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fangtaiquery — 房态查看
#pragma once

#include "widgets/screen.h"

#include <QPointer>
#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vestrolo {

class ResultGrid;

// The lodging window of the room status view ("住宿信息"): the open stays of
// the room clicked, or the stays found by a guest's name. It has no close
// box; its "退出" only hides it.
class LodgingWindow : public QWidget {
    Q_OBJECT
public:
    LodgingWindow();
    ResultGrid *grid() const { return m_grid; }
    void showRoom(const QString &roomNumber);
    void searchName();
    // Runs the last listing again (the room's stays, or the name's).
    void refresh();
    // Lets the status window release it.
    void release();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ResultGrid *m_grid;
    QLineEdit *m_name;
    bool m_releasing = false;
    std::function<void()> m_lastListing;
};

// The room status view (form `fangtaiquery`, "房态查看"): every room as an
// icon telling its status, occupied rooms first, then free, then under
// repair, with their counts and the usage rate, all taken when it opens and
// again whenever another desk has checked a guest in or out. Clicking a room
// lists its open stays in the lodging window.
class RoomStatus : public Screen {
    Q_OBJECT
public:
    RoomStatus();
    ~RoomStatus() override;

    // The lodging window, hidden until a room is clicked.
    LodgingWindow *lodging();
    // The window that carries the lodging window (nullptr until first shown).
    QWidget *lodgingFrame() const { return m_lodgingFrame; }
    QListWidget *roomList() const { return m_rooms; }

    // The usage rate shown for `occupied` of `total` rooms: a percentage with
    // up to two decimals, empty for a house without rooms.
    static QString usageRate(qint64 occupied, qint64 total);

private:
    void load();
    void reload();
    void roomClicked(QListWidgetItem *item);
    void placeLodging();

    QListWidget *m_rooms;
    QLineEdit *m_occupied;
    QLineEdit *m_free;
    QLineEdit *m_repair;
    QLineEdit *m_rate;
    QPointer<LodgingWindow> m_lodging;
    bool m_lodgingMade = false;
    QPointer<QWidget> m_lodgingFrame;
};

} // namespace vestrolo
