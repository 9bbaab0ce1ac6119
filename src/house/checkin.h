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

// What a check-in registers: the boxes of the registration as the clerk
// filled them in. Texts are taken without leading and trailing blanks.
struct CheckInInput {
    QString voucher;         // the stay's voucher number as it stands in its box
    QString proposedVoucher; // the number the desk proposed for it ("" for none)
    QDate date;              // the day and time of the registration
    QString time;
    QString operatorName;
    QString name;
    QString idKind;
    QString idNumber;
    QString employer;
    QString address;
    QString reason;
    QString phone;
    QString room;
    QString roomType;
    Fixed2 price;
    QDate startDate;
    QString startTime;
    Fixed2 daysBooked;
    Fixed2 fee;
    QString kind; // how the stay is paid for (SettlementKind)
    Fixed2 discount;
    Fixed2 receivable;
    Fixed2 deposit;
    QDate reminderDate;
    QString reminderTime;
    QDate leaveDate;
    QString leaveTime;
    QString remarks;
    QString method{}; // how the deposit is paid (PaymentMethod; "" is cash)
};

struct CheckedIn {
    QString voucher; // the voucher the stay is stored under
    // The proposed voucher had gone to another desk's stay meanwhile: the
    // stay took the next free one.
    bool proposedWasTaken = false;
};

// The voucher a new registration is proposed under: the number after the
// greatest one, dated `today`. The first registration ever switches the
// run's dates to four-digit years. Refused when the four digits are used up.
Outcome<QString> proposeVoucher(Store &store, const QDate &today);

// Registers a stay in a free room: the stay's row and the room's status
// 入住, in one transaction, both or neither. Refused (nothing written) when
// the name, room, voucher or start date is missing, the voucher is not of
// the voucher's form or belongs to another stay, the room does not exist or
// is not free. A proposed voucher that another desk took meanwhile gives way
// to the next free one. The fields of a refusal are the stays' columns.
Outcome<CheckedIn> checkIn(Store &store, const CheckInInput &input);

} // namespace House

} // namespace vestrolo
