// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>

namespace vestrolo {

class Store;

namespace House {

// What a reservation records: the boxes of the reservation as the clerk
// filled them in. Texts are taken without leading and trailing blanks.
struct ReservationInput {
    QString name;
    QString idKind;
    QString idNumber;
    QString phone;
    QString address;
    QString employer;
    QString roomType;
    Fixed2 price;
    QDate arrival; // the day the guest means to come (none when not told)
    Fixed2 daysBooked;
    Fixed2 prepayment;
    QString remarks;
    QDate date; // the day and time the reservation is taken
    QString operatorName;
    QString time;
};

struct Reserved {
    qint64 place = 0; // the reservation's place in stored order
};

// Records a reservation as one row. It holds no room and changes no room's
// status. Refused (nothing written) when the name or the ID number is
// missing; the refusal names the reservations' column 姓名.
Outcome<Reserved> reserve(Store &store, const ReservationInput &input);

} // namespace House

} // namespace vestrolo
