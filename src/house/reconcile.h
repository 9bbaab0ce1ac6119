// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"

#include <QString>
#include <vector>

namespace vestrolo {

class Store;

namespace House {

// A place where the journal and the books disagree.
struct Difference {
    QString what;    // "押金 2003-07-17ZSD0001", "退款 T2003-…", "还款 某公司"
    Fixed2 journal;  // what the journal's movements add up to
    Fixed2 books;    // what the stays, check-outs or ledger say
};

// Compares the journal with the books since it began (its first row): the deposits of each open stay with
// its deposit held, the refund (less 补收) of each check-out paid at the desk
// with the check-out's refund, the repayments of each unit with the ledger's.
// Empty when everything agrees (相符).
std::vector<Difference> reconcile(Store &store);

// "相符", or one line per difference.
QString reconciliationText(const std::vector<Difference> &differences);

} // namespace House

} // namespace vestrolo
