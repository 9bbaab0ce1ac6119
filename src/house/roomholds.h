// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/sql/row.h"

#include <QDate>
#include <QString>

namespace vestrolo {

class Store;

namespace House {

// A reservation given a room for its days: from the day of arrival up to
// the day of departure, on which the room is free for the next guest.
struct HoldInput {
    qint64 reservation = 0; // its row in the reservations
    QString room;
    QDate arrival;
    QDate departure;
};

// Gives a reservation a room, or moves it to another room or other days.
// Two holds, or a hold and a stay, never share a room on one day: the check
// runs in the save's transaction, so that of two desks placing the same room
// at once the second is told who has it. Refused (nothing written) when the
// reservation is gone or no longer 有效, the room does not exist, the days
// are empty, or another reservation or a stay has the room on one of them.
Outcome<Done> holdRoom(Store &store, const HoldInput &input);

// Gives the reservation's room back: it waits in the list again.
Outcome<Done> releaseRoom(Store &store, qint64 reservation);

// Sets a reservation's state (ReservationState): 取消 and 未到 give its room
// back, 有效 takes it up again without a room. Refused for a state that is
// none of the four and for a reservation that is gone.
Outcome<Done> markReservation(Store &store, qint64 reservation, const QString &state);

// A reservation's state (ReservationState): 有效 until the chart, a check-in
// or the night audit gives it another.
QString reservationState(Store &store, const Row &reservation);

// What a check-in does to the reservations that hold its room for a day the
// stay covers, inside the check-in's transaction: the guest's own becomes
// 已入住; any other goes back to the list, with a note saying which stay
// took its room. The stay is the one just registered.
void takeHeldRoom(Store &store, const QString &voucher, const QString &room, const QString &name, const QString &idNumber,
                  const QDate &start, const QDate &plannedDeparture);

// Moves an open stay's planned departure (退宿日期) to another day, and its
// fee reminder (提醒日期) to the day before, as the chart's drag of a stay's
// end does; the deposit and the days booked stay as they are. Refused when
// the stay is no longer open, the day is not after its start, or a
// reservation holds the room on one of the days.
Outcome<Done> extendStay(Store &store, const QString &voucher, const QDate &departure);

// The days an open stay keeps its room: from its start up to its planned
// departure (退宿日期, else the days booked), and while it is open at
// least up to tomorrow.
QDate stayEnd(const QDate &start, const QDate &plannedDeparture, const QDate &today);

} // namespace House

} // namespace vestrolo
