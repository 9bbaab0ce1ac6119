// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "house/stayrules.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace vestrolo {

class Store;

namespace House {

// The field of a refusal that concerns the stay chosen (the desk's list of
// open stays). The other fields are columns: Checkouts::leaveDate,
// LedgerLines::unit.
inline const QString checkOutStayField = QStringLiteral("stays");

// What a check-out settles: the boxes of the check-out as the clerk left
// them. Texts are taken without leading and trailing blanks. The record
// repeats the stay's details as they stand here, not as stored.
struct CheckOutInput {
    QString stayVoucher; // the stay chosen
    QString voucher;     // the check-out record's voucher as it stands in its box
    QString operatorName;
    QString name;
    QString idKind;
    QString idNumber;
    QString address;
    QString employer;
    QString reason;
    QString room;
    QString roomType;
    QString phone;
    QString remarks;
    Fixed2 price;
    QDate startDate;
    QString startTime;
    QDate leaveDate;
    QString leaveTime;
    QString kind; // how the stay is paid for (SettlementKind)
    Fixed2 discount;
    Fixed2 deposit; // every deposit taken for the stay
    StayRules::Surcharges surcharges;
    std::optional<QString> creditUnit; // the unit chosen to charge (挂帐); none when none is chosen
    QString method{}; // how the refund or what is still owed is paid (PaymentMethod; "" is cash)
};

struct CheckedOut {
    QString voucher;               // the check-out record's voucher
    StayRules::Bill bill;          // the amounts the record holds
    std::optional<Fixed2> charged; // 挂帐: what the ledger line says the unit owes
};

// The stays a check-out can settle: the open ones, by voucher.
QStringList checkOutStays(Store &store);
// The credit units a stay can be charged to, by full name in stored order.
QStringList checkOutCreditUnits(Store &store);

// The boxes' starting values when the stay `stayVoucher` is chosen: its
// details, kind, discount and deposit as stored, the check-out voucher "T"
// and its voucher, leaving `today` at `now`. The operator, the surcharges
// and the credit unit are left empty. Nothing when there is no such stay.
std::optional<CheckOutInput> checkOutDraft(Store &store, const QString &stayVoucher, const QDate &today, const QString &now);

// The bill of the boxes as they stand: what the desk shows while the clerk
// edits and what the check-out stores. The fee counts calendar days, the
// day of arrival as one; the discount applies to the fee and the
// surcharges; the refund is the deposit less the receivable.
StayRules::Bill checkOutBill(const CheckOutInput &input);

// Settles an open stay in one transaction: the check-out record, the room
// the stay holds now set free (a room change may have moved it since it was
// chosen), the stay marked settled and, when charged to a unit (挂帐), the
// ledger's charge line; all or nothing. Refused (nothing written) when no
// stay or voucher is given, a unit is to be charged but none is chosen, the
// leave date is missing or before the start, the bill leaves the range that
// can be stored, or the stay is settled already (another window or desk did
// it meanwhile).
Outcome<CheckedOut> checkOut(Store &store, const CheckOutInput &input);

} // namespace House

} // namespace vestrolo
