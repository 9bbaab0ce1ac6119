// zjyj — 追加押金
#pragma once

#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vestrolo {

class DateBox;
class FixedBox;

// The extra deposit screen (form `zjyj`, "追加押金"): takes a further deposit
// during an open stay paid by the guest. One save raises the stay's
// `预付金额` and moves its `提醒日期` to the last day the whole deposit pays
// for.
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
    QStringList openStays() const;
    void clearStay();

    DeskEntry *m_entry;
    QComboBox *m_voucher;
    FixedBox *m_extra;
    QLabel *m_operator;
    QLineEdit *m_name;
    FixedBox *m_paid;
    QLineEdit *m_room;
    QLineEdit *m_type;
    FixedBox *m_days;
    FixedBox *m_price;
    FixedBox *m_fee;
    DateBox *m_startDate;
    QLineEdit *m_startTime;
    DateBox *m_reminderDate;
    QLineEdit *m_reminderTime;
    DateBox *m_leaveDate;
    // The stay as it was read when chosen, to tell a deposit taken in
    // another window meanwhile.
    QString m_chosen;
    Fixed2 m_loadedPaid;
    QDate m_loadedReminder;
};

} // namespace vestrolo
