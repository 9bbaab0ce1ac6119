#pragma once

#include "store/fixed2.h"
#include "store/sql/row.h"
#include "store/sql/table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace vestrolo {

class Store;

// The credit ledger `tabgzmx`: the lines that check-outs on credit charge to
// a credit unit and the repayments booked against them. A unit owes the
// balance `余额累计` of its latest line.
namespace Ledger {

// The lines that a settlement has not cleared yet.
Condition openLines();

// The lines of one unit, by its whole name.
Condition ofUnit(const QString &unit);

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

// What a repayment books.
struct Settlement {
    Row line;             // the settlement line appended
    bool cleared = false; // the new balance is 0 or less: every line of the unit is cleared
};

// Books a repayment by a unit in one transaction: appends the settlement line
// (the latest line's amounts and stay details, the repayment, the payer, the
// new balance) and, when the balance reaches 0 or less, clears every line of
// the unit, the new one included. A unit that has no uncleared line left
// (another window settled it, or the ledger was emptied) gets nothing and
// the result is empty: a repayment is never booked against a settled
// account. Throws StoreError when the database fails; nothing is written then.
std::optional<Settlement> settle(Store &store, const QString &unit, Fixed2 repayment, const QString &payer,
                                 const QDate &today, const QString &time);
// One run of settle() inside its transaction.
std::optional<Settlement> settleOnce(Store &store, const QString &unit, Fixed2 repayment, const QString &payer,
                                     const QDate &today, const QString &time);

} // namespace Ledger

} // namespace vestrolo
