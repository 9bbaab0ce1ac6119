// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"
#include "store/sql/row.h"

#include <QString>
#include <optional>

namespace vestrolo {

class Store;

// The rows the house's documents are made of, read for the documents'
// makers, which only lay them out. A credit unit's statement is read by
// Ledger::statement.
namespace DocumentRows {

// The house's own row (`tabbdwdy`), at the head of every document; an empty
// row when there is none.
Row ownUnit(Store &store);

// What a check-out's bill is made of.
struct Bill {
    Row checkout;        // the check-out record
    QString stayVoucher; // the voucher of the stay it settled
    // For a stay charged to a credit unit, the unit its charge line names.
    QString creditUnit;
    // For a stay charged to a credit unit, what the unit's account took of
    // what the deposit fell short of (the charge line's amount owed, when it
    // is positive); none for the other kinds.
    std::optional<Fixed2> chargedToUnit;
    // What the guest still pays at the desk: what the deposit fell short of
    // the amount receivable, less what was charged to the unit (0 when
    // nothing is left).
    Fixed2 stillToPay;
};
// The bill of the check-out record with that voucher ("T…"); none when no
// record has it.
std::optional<Bill> bill(Store &store, const QString &checkoutVoucher);

// The stay with that voucher.
std::optional<Row> stay(Store &store, const QString &voucher);

} // namespace DocumentRows

} // namespace vestrolo
