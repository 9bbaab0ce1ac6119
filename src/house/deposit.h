// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vestrolo {

class Store;

namespace House {

// The box of the amount taken, by its name: a refusal names it when the
// whole deposit would pay past the last date that can be stored.
namespace DepositField {
inline const QString extra = QStringLiteral("extraDeposit");
} // namespace DepositField

// What an extra deposit takes: the stay chosen, the amount, and what the
// desk read and shows of the stay.
struct DepositInput {
    QString voucher; // the stay ("" for none chosen)
    Fixed2 extra;
    // The stay's deposit and reminder date as read when it was chosen, to
    // tell a deposit taken by another desk meanwhile.
    Fixed2 depositRead;
    QDate reminderRead;
    // The reminder date the desk shows for the whole deposit.
    QDate reminderDate;
    QString method{}; // how it is paid (PaymentMethod; "" is cash)
};

struct DepositAdded {
    Fixed2 before;      // the deposit held before this one, as stored at that moment
    Fixed2 deposit;     // the deposit held now
    QDate reminderDate; // the reminder date stored
};

// Takes an extra deposit for an open stay: the stay's deposit is raised from
// the value stored at this moment, so that a deposit taken by another desk
// meanwhile is never lost, and its reminder date set to the one the desk
// shows; when the deposit or the date changed meanwhile, to the last day the
// whole deposit now held pays for instead. Refused (nothing written) when no
// stay is given or the stay is checked out (field: the stays' voucher), and
// when that last day would lie past the dates that can be stored
// (DepositField::extra).
Outcome<DepositAdded> addDeposit(Store &store, const DepositInput &input);

// The stays that can take an extra deposit: open and paid by the guest
// (SettlementKind::discount), their vouchers by room number.
QStringList staysTakingDeposit(Store &store);

} // namespace House

} // namespace vestrolo
