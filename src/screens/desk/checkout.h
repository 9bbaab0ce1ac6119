// tsjz — 退宿结帐
#pragma once

#include "screens/patterns/deskentry.h"
#include "house/stayrules.h"
#include "widgets/screen.h"

#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vestrolo {

class ClockBox;
class DateBox;
class FixedBox;

// The check-out screen (form `tsjz`, "退宿结帐"): settles one open stay. One
// save writes the check-out record, frees the room, marks the stay settled
// and, for a stay charged to a credit unit, writes the ledger line: all four
// or none.
class CheckOut : public Screen {
    Q_OBJECT
public:
    CheckOut();
    DeskEntry *entry() const { return m_entry; }

private:
    bool start();
    DeskEntry::Outcome save();
    void stayChosen();
    void kindChosen();
    void surchargeKindChosen();
    void surchargeChanged();
    void showHeld();
    void recompute();
    void loadCreditUnits();
    QStringList openStays() const;
    void showCreditUnits(bool shown);
    void refuse(const QString &title, const QString &text, QWidget *focus);

    DeskEntry *m_entry;
    QComboBox *m_stays;
    QLineEdit *m_voucher;
    DateBox *m_startDate;
    QLineEdit *m_startTime;
    DateBox *m_leaveDate;
    ClockBox *m_leaveTime;
    FixedBox *m_days;
    QLineEdit *m_operator;
    QLineEdit *m_name;
    QLineEdit *m_idKind;
    QLineEdit *m_idNumber;
    QLineEdit *m_type;
    QLineEdit *m_room;
    FixedBox *m_price;
    QLineEdit *m_reason;
    QLineEdit *m_address;
    QLineEdit *m_employer;
    QLineEdit *m_phone;
    QLineEdit *m_remarks;
    FixedBox *m_fee;
    QComboBox *m_kind;
    FixedBox *m_discount;
    FixedBox *m_receivable;
    FixedBox *m_deposit;
    FixedBox *m_total;
    FixedBox *m_refund;
    QComboBox *m_surchargeKind;
    FixedBox *m_surchargeAmount;
    QMap<QString, QLabel *> m_heldLabels; // the amount held for each surcharge, by its column
    QLabel *m_creditUnitLabel;
    QComboBox *m_creditUnit;
    StayRules::Surcharges m_held;
    bool m_billInRange = true; // the last bill computed could be stored
    QString m_saved; // the check-out voucher just saved: its bill can be printed
};

} // namespace vestrolo
