// kfyd — 客房预定
#pragma once

#include "screens/patterns/deskentry.h"
#include "store/sql/row.h"
#include "widgets/screen.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace vestrolo {

class DateBox;
class FixedBox;

// The reservation screen (form `kfyd`, "客房预定"): records that a guest
// wants a room of a type from a day. One save writes one row into `tabkfyd`;
// it holds no room and changes no room's status.
class Reservation : public Screen {
    Q_OBJECT
public:
    Reservation();
    DeskEntry *entry() const { return m_entry; }

private:
    bool start();
    DeskEntry::Outcome save();
    DeskEntry::Outcome declined();
    void cancelled();
    void daysEdited();
    void daysLeft();
    void show(const std::optional<Row> &reservation);

    DeskEntry *m_entry;
    DateBox *m_date;
    QLineEdit *m_time;
    QLineEdit *m_operator;
    QLineEdit *m_name;
    QComboBox *m_idKind;
    QLineEdit *m_idNumber;
    QLineEdit *m_employer;
    QLineEdit *m_address;
    RoomTypeBox *m_type;
    FixedBox *m_price;
    DateBox *m_arrival;
    FixedBox *m_days;
    FixedBox *m_prepayment;
    QLineEdit *m_phone;
    QLineEdit *m_remarks;
    qint64 m_lastSaved = 0; // the reservation this screen saved last (its place in stored order)
};

} // namespace vestrolo
