// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// gzquery — 挂帐单位清单
#pragma once

#include "widgets/screen.h"

class QComboBox;

namespace vestrolo {

class DateBox;
class ResultGrid;

// The credit ledger query (form `gzquery`, "挂帐单位清单"): the ledger lines
// of one credit unit, or of every unit whose name begins with the text
// typed, from one day to another. It only reads. At opening the grid shows
// the whole ledger.
class CreditLedgerQuery : public Screen {
    Q_OBJECT
public:
    CreditLedgerQuery();

private:
    void query();

    QComboBox *m_unit;
    DateBox *m_from;
    DateBox *m_to;
    ResultGrid *m_grid;
};

} // namespace vestrolo
