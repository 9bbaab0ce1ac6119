// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tiaofangdj — 调房登记
#pragma once

#include "screens/patterns/deskentry.h"
#include "widgets/screen.h"

class QComboBox;

namespace vestrolo {

class DeskForm;

// The room change screen (form `tiaofangdj`, "调房登记"): moves an open stay
// to a free room of the same price. The move itself is the house's
// (House::changeRoom); the screen gathers the two rooms chosen and shows
// the outcome.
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
    void sourceChosen();
    void loadTargets();
    void showTargets(const QStringList &rooms);
    void targetChosen();

    DeskForm *m_form;
    QComboBox *m_source;
    QComboBox *m_target;
    DeskEntry *m_entry;
};

} // namespace vestrolo
