// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tsjz — 退宿结帐
#pragma once

#include "house/stayrules.h"
#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

namespace vestrolo {

class PaymentMethodChoice;

class DeskForm;
struct Refusal;

namespace House {
struct CheckOutInput;
}

// The check-out screen (form `tsjz`, "退宿结帐"): settles one open stay. The
// check-out and its bill are the house's (House::checkOut, checkOutBill);
// the screen gathers its boxes, shows the bill as the clerk edits and shows
// the outcome.
class CheckOut : public Screen {
    Q_OBJECT
public:
    CheckOut();
    DeskEntry *entry() const { return m_entry; }

private:
    bool start();
    DeskEntry::Outcome save();
    House::CheckOutInput gathered() const;
    void stayChosen();
    void kindChosen();
    void surchargeKindChosen();
    void surchargeChanged();
    void showHeld();
    void recompute();
    void loadCreditUnits();
    void showCreditUnits(bool shown);
    void refuse(const Refusal &refusal);

    DeskForm *m_stay; // the stay's details and the leave date
    DeskForm *m_bill; // the bill, the surcharges and the credit unit
    PaymentMethodChoice *m_method; // how the coming save's money is paid
    DeskEntry *m_entry;
    StayRules::Surcharges m_held; // the amount held for each surcharge
    bool m_billInRange = true;    // the last bill computed could be stored
    QString m_saved;              // the check-out voucher just saved: its bill can be printed
};

} // namespace vestrolo
