// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zjyj — 追加押金
#pragma once

#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

#include <QDate>

class QComboBox;

namespace vestrolo {

class PaymentMethodChoice;

class DeskForm;

// The extra deposit screen (form `zjyj`, "追加押金"): takes a further deposit
// during an open stay paid by the guest. The deposit itself is the house's
// (House::addDeposit); the screen shows the stay chosen, the reminder date
// the whole deposit pays for, and the outcome.
class ExtraDeposit : public Screen {
    Q_OBJECT
public:
    ExtraDeposit();
    DeskEntry *entry() const { return m_entry; }

private:
    bool start();
    DeskEntry::Outcome save();
    void stayChosen();
    void extraChanged();
    void clearStay();

    DeskForm *m_form;
    PaymentMethodChoice *m_method; // how the coming save's money is paid
    QComboBox *m_voucher;
    DeskEntry *m_entry;
    // The stay as it was read when chosen, to tell a deposit taken in
    // another window meanwhile.
    QString m_chosen;
    Fixed2 m_loadedPaid;
    QDate m_loadedReminder;
};

} // namespace vestrolo
