// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zsdj — 住宿登记
#pragma once

#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

namespace vestrolo {

class PaymentMethodChoice;

class DeskForm;
struct Refusal;

// The check-in screen (form `zsdj`, "住宿登记"): registers a guest's stay in
// a free room. The registration itself is the house's (House::checkIn); the
// screen gathers its boxes, proposes the voucher and shows the outcome.
class CheckIn : public Screen {
    Q_OBJECT
public:
    CheckIn();
    DeskEntry *entry() const { return m_entry; }

private:
    bool start();
    DeskEntry::Outcome save();
    QStringList freeRooms() const;
    void loadFreeRooms();

    void roomTextChanged(const QString &text);
    void roomEntered(const QString &text);
    void daysChanged();
    void daysLeft();
    void kindChosen();
    void discountChanged();
    void warnIfBlacklisted();
    void refuse(const Refusal &refusal);

    DeskForm *m_form;
    PaymentMethodChoice *m_method; // how the coming save's money is paid
    StepCombo *m_room;
    RoomTypeBox *m_type;
    DeskEntry *m_entry;
    // The voucher number 登记 proposed: taken by another desk meanwhile, the
    // save gives the stay the next free one instead.
    QString m_proposedVoucher;
    QString m_saved; // the voucher just saved: its registration card can be printed
};

} // namespace vestrolo
