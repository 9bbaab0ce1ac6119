// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/outcome.h"
#include "store/fixed2.h"
#include "store/sql/row.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vestrolo {

class Store;

namespace House {

// One line of a shift's summary: the movements of one kind and method.
struct ShiftLine {
    QString kind;
    QString method;
    QString direction;
    int count = 0;
    Fixed2 amount;
};

// A shift's money: the operator's movements after row `after` up to row
// `upTo` of the journal, summed by kind and method (a correction moves an
// amount from one method to another), and the cash that came in and went out.
struct ShiftFigures {
    QString operatorName;
    qint64 after = 0;
    qint64 upTo = 0;
    QDate startDate; // when the shift began: the last handover, or the day's start
    QString startTime;
    std::vector<Row> movements;
    std::vector<ShiftLine> lines;
    Fixed2 cashIn;
    Fixed2 cashOut;
};

// The shift an operator works now: from his last handover, or from the start
// of `today` when he has none, to the journal's last row.
ShiftFigures openShift(Store &store, const QString &operatorName, const QDate &today);

// The figures of a shift handed over, from its row.
ShiftFigures shiftOf(Store &store, const Row &shift);

// The float the next shift takes over: the cash counted at the last handover
// of any operator (0 before the first).
Fixed2 lastCounted(Store &store);

// The cash that should be in the drawer.
inline Fixed2 expectedCash(Fixed2 cashFloat, const ShiftFigures &figures)
{
    return cashFloat + figures.cashIn - figures.cashOut;
}

struct HandOverInput {
    QString operatorName;
    QDate today;
    Fixed2 cashFloat;
    Fixed2 counted;
    QString successor;
};

struct HandedOver {
    Row shift; // the row stored
    ShiftFigures figures;
};

// Hands the operator's open shift over: the figures are taken anew in the
// transaction, so a movement booked while the window was open counts, and
// stored with the float, the cash counted and the difference. Refused when
// no operator is logged in.
Outcome<HandedOver> handOver(Store &store, const HandOverInput &input);

// The shifts handed over, latest first: an operator's own, or every
// operator's for "".
std::vector<Row> shiftsHandedOver(Store &store, const QString &operatorName);

} // namespace House

} // namespace vestrolo
