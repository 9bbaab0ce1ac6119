// zsdj — 住宿登记
#pragma once

#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

class QComboBox;
class QLineEdit;

namespace vestrolo {

class ClockBox;
class DateBox;
class FixedBox;
class StepCombo;

// The check-in screen (form `zsdj`, "住宿登记"): registers a guest's stay in
// a free room. One save writes the stay into `tabdjb` and marks the room
// occupied in `tabkfinfo`, both or neither.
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
    void refuse(const QString &text, QWidget *focus);

    DeskEntry *m_entry;
    QLineEdit *m_voucher;
    DateBox *m_date;
    QLineEdit *m_time;
    QLineEdit *m_operator;
    QLineEdit *m_name;
    QComboBox *m_idKind;
    QLineEdit *m_idNumber;
    QLineEdit *m_employer;
    QLineEdit *m_address;
    QLineEdit *m_reason;
    QLineEdit *m_phone;
    StepCombo *m_room;
    RoomTypeBox *m_type;
    FixedBox *m_price;
    DateBox *m_stayDate;
    ClockBox *m_stayTime;
    FixedBox *m_days;
    FixedBox *m_fee;
    QComboBox *m_kind;
    FixedBox *m_discount;
    FixedBox *m_receivable;
    FixedBox *m_deposit;
    DateBox *m_reminderDate;
    ClockBox *m_reminderTime;
    DateBox *m_leaveDate;
    ClockBox *m_leaveTime;
    QLineEdit *m_remarks;
    // The voucher number 登记 proposed: taken by another desk meanwhile, the
    // save gives the stay the next free one instead.
    QString m_proposedVoucher;
    QString m_saved; // the voucher just saved: its registration card can be printed
};

} // namespace vestrolo
