// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fangtaitu — 房态图
#pragma once

#include "house/outcome.h"
#include "house/roomchart.h"
#include "widgets/output/paperdocument.h"
#include "widgets/screen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;

namespace vestrolo {

class ChartView;

// The booking chart (form `fangtaitu`, "房态图"): the rooms by type down the
// side, 14 or 31 days across, a bar for every stay and every reservation
// holding a room, and beside it the reservations of those days that wait for
// a room. From a cell the clerk reserves, places a reservation, checks its
// guest in, moves or extends a stay and checks it out, the desk windows
// opening with their boxes filled; the rooms left by a guest are made up here.
class RoomChart : public Screen {
    Q_OBJECT
public:
    RoomChart();

    ChartView *chart() const { return m_chart; }
    QListWidget *waitingList() const { return m_waiting; }
    QLabel *notice() const { return m_notice; }
    // The menu of the cursor's cell, as the menu key and a right click show it.
    QMenu *cellMenu();
    void showDays(const QDate &first);

private:
    void load();
    void reload();
    void activateCell();
    void openMenu(const QPoint &global);
    void place(qint64 reservation, const QString &room, const QDate &arrival);
    void placeChosenWaiting();
    void moveStay(const QString &voucher, const QString &from, const QString &to);
    void extendStay(const QString &voucher, const QDate &departure);
    void reserveAt(const QString &type, const QDate &day);
    void checkIn(const House::ChartBar &bar);
    void checkOut(const QString &voucher);
    void makeUp(bool pass);
    // Shows a refusal; true when the operation was done.
    bool told(const Refusal *refusal);
    template <typename Done>
    bool told(const House::Outcome<Done> &outcome)
    {
        return told(outcome.isDone() ? nullptr : &outcome.refusal());
    }
    // The days shown, a row per room, as the chart prints and exports them.
    PaperTable chartTable() const;
    QString chartTitle() const;
    std::optional<PaperDocument> chartPaper() const;
    void exportChart();
    std::optional<PaperDocument> cleaningList() const;

    ChartView *m_chart;
    QListWidget *m_waiting;
    QLabel *m_notice;
    QDateEdit *m_first;
    QComboBox *m_count;
    std::vector<House::WaitingReservation> m_waitingRows;
};

} // namespace vestrolo
