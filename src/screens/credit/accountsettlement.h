// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kerenjz — 客人结帐
#pragma once

#include "widgets/screen.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vestrolo {

class FixedBox;
class ResultGrid;

// The guest account settlement (form `kerenjz`, "客人结帐"): books a credit
// unit's repayment as a further ledger line with the new balance, and clears
// every line of the unit once the balance reaches 0 or less. The grid shows
// the whole ledger.
class AccountSettlement : public Screen {
    Q_OBJECT
public:
    AccountSettlement();

private:
    void settle();
    // The units with uncleared lines, the repayment back to 0 and the ledger
    // read again.
    void refresh();

    QComboBox *m_unit;
    QComboBox *m_method;
    FixedBox *m_repayment;
    QLineEdit *m_payer;
    QLabel *m_operator;
    ResultGrid *m_grid;
};

} // namespace vestrolo
