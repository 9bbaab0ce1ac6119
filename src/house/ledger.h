// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"
#include "store/sql/row.h"
#include "store/sql/table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

// The credit ledger `tabgzmx`: the lines that check-outs on credit charge to
// a credit unit and the repayments booked against them. A unit owes the
// balance `余额累计` of its latest line.
namespace Ledger {

// The summary `摘要` of a repayment's line; every other line is a charge.
inline const QString settlementSummary = QStringLiteral("客人结帐");
bool isSettlementLine(const Row &line);

// The lines that a settlement has not cleared yet.
Condition openLines();

// The lines of one unit, by its whole name.
Condition ofUnit(const QString &unit);

// The lines dated from `from` to `to`, both days included; an empty date
// leaves that end open.
Condition dated(const QDate &from, const QDate &to);

// Every unit that has lines, cleared or not, once each, ordered by the date
// of the unit's last stored line (units whose last lines share a date in the
// order those lines were stored). Names come without trailing blanks; lines
// without a unit are left out.
QStringList units(Store &store);
// The units that still have uncleared lines, ordered likewise by the date of
// the last stored of those lines.
QStringList unitsOwing(Store &store);

// The unit's latest line: the greatest `日期`, among those the greatest
// `时间` (clock text, so text order is time order), and among those the first
// stored. Lines belong to a unit by its whole name.
std::optional<Row> latestLine(Store &store, const QString &unit);

// What a repayment books (House::repay).
struct Settlement {
    Row line;             // the settlement line appended
    bool cleared = false; // the new balance is 0 or less: every line of the unit is cleared
};

// A unit's statement over a span of days.
struct Statement {
    QString unit;
    std::optional<Row> unitRecord; // the unit's row of `tabgzdwinfo`, when there is one
    QDate from;                    // the span (an empty date: that end open)
    QDate to;
    std::vector<Row> lines; // the unit's lines of the span, in stored order
    Fixed2 charged;         // owed on the charge lines of the span
    Fixed2 repaid;          // repaid on the settlement lines of the span
    Fixed2 closingBalance;  // the balance of the latest of those lines; 0 without lines
};

// The statement of a unit by its whole name from `from` to `to`.
Statement statement(Store &store, const QString &unit, const QDate &from, const QDate &to);
// What a unit owes now: its statement from the day of its earliest line not
// yet cleared (`today` when every line is cleared) up to `today`.
Statement openStatement(Store &store, const QString &unit, const QDate &today);

// The charge line a check-out on credit wrote for the stay with that
// voucher (the line that names the unit it was charged to); none when the
// stay was not charged.
std::optional<Row> chargeOf(Store &store, const QString &stayVoucher);

} // namespace Ledger

} // namespace vestrolo
