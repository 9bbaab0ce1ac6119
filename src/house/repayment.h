// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/ledger.h"
#include "house/outcome.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>

namespace vestrolo {

class Store;

namespace House {

// What a repayment books: the boxes of the guest account settlement.
struct RepaymentInput {
    QString unit; // the credit unit chosen ("" for none)
    Fixed2 repayment;
    QString payer; // who pays for the unit
    QDate date;    // the day and clock time of the booking
    QString time;
    QString method{}; // how the unit pays (PaymentMethod; "" is cash)
};

// Books a credit unit's repayment in one transaction: appends the settlement
// line (the unit's latest line's amounts and stay details, the repayment,
// the payer, the new balance) and, when the balance reaches 0 or less,
// clears every line of the unit, the new one included. Refused (nothing
// written) when the unit, the repayment or the payer is missing, and when
// the unit has no uncleared line left: another window settled it, or the
// ledger was emptied, and a repayment is never booked against a settled
// account. The field of the first refusal is the unit's column; that of the
// second is `是否结清`, the unit's place in a list of units owing being stale.
Outcome<Ledger::Settlement> repay(Store &store, const RepaymentInput &input);

} // namespace House

} // namespace vestrolo
