// tiaofangdj — 调房登记
#pragma once

#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vestrolo {

class FixedBox;

// The room change screen (form `tiaofangdj`, "调房登记"): moves an open stay
// to a free room of the same price. One save rewrites the stay's room and
// remarks, frees the old room and occupies the new one: all three or none.
class RoomChange : public Screen {
    Q_OBJECT
public:
    RoomChange();
    DeskEntry *entry() const { return m_entry; }

private:
    bool start();
    DeskEntry::Outcome save();
    void sources(QStringList &rooms, QVariantList &vouchers) const;
    void loadSources();
    QStringList targets() const;
    void sourceChosen();
    void loadTargets();
    void targetChosen();

    DeskEntry *m_entry;
    QLabel *m_voucher;
    QLabel *m_operator;
    QComboBox *m_source;
    QComboBox *m_target;
    QLineEdit *m_name;
    FixedBox *m_price;
    QLineEdit *m_remarks;
};

} // namespace vestrolo
