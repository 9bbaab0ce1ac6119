// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace vestrolo {

class Row;
class Store;

namespace House {

// One movement of money as an operation hands it to the journal.
struct Movement {
    QString kind;      // MovementKind
    QString voucher;   // the stay's voucher ("" for a unit's repayment)
    QString unit;      // the credit unit ("" for a stay's movement)
    Fixed2 amount;     // in the direction's sense
    QString direction; // Direction
    QString method;    // PaymentMethod; "" is cash
    QString remarks{};
};

namespace Journal {

// The name this desk signs its rows with: the machine's.
QString thisDesk();

// Writes the movement as the journal's next row, dated now and signed by the
// operator logged in, inside the caller's transaction; an amount of 0 writes
// nothing. The first row ever written is preceded by one opening row for
// each open stay's deposit, so an operation calls this before its own
// writes: the deposit it is about to change is still the one held before.
void record(Store &store, const Movement &movement);

// A check-out's money: the refund, or what the guest still paid (补收). A
// stay charged to a unit moves no money at the desk.
void recordSettlement(Store &store, const QString &stayVoucher, const QString &kind, Fixed2 refund, const QString &method);

// The journal's last row number (0 while it is empty), inside or outside a
// transaction.
qint64 lastNumber(Store &store);

// The rows after number `after` up to `upTo` (every row after it for 0),
// in the order written; `operatorName` "" for every operator's.
std::vector<Row> rows(Store &store, qint64 after, qint64 upTo = 0, const QString &operatorName = {});

// Moves a movement of the open shift to another method: two rows more, the
// amount taken off the old method and put on the new one, both naming the
// row corrected. Refused when the row does not exist, is not a movement of
// money, is not after `shiftAfter`, or already has that method.
Outcome<Done> correctMethod(Store &store, qint64 number, const QString &method, qint64 shiftAfter);

// What the journal holds when a system initialisation is about to empty it.
struct Holding {
    qint64 last = 0; // the last row's number: the numbers go on after it
    qint64 rows = 0;
    Fixed2 moneyIn, moneyOut;
};
Holding holding(Store &store);

// The books a system initialisation empties with the journal: the tables
// whose money the journal mirrors.
QStringList clearedWithIt();

// After a system initialisation emptied the journal: the line of what it
// cleared, numbered on from `before`, then the deposits still held carried
// in again, in one transaction. The reconciliation starts at that line.
void recordCleared(Store &store, const Holding &before);

} // namespace Journal

} // namespace House

} // namespace vestrolo
