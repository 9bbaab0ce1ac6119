// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kfyd — 客房预定
#pragma once

#include "screens/patterns/deskentry.h"
#include "store/sql/row.h"
#include "widgets/screen.h"

#include <optional>

namespace vestrolo {

class DeskForm;

// The reservation screen (form `kfyd`, "客房预定"): records that a guest
// wants a room of a type from a day. The reservation itself is the house's
// (House::reserve); the screen gathers its boxes and shows the outcome.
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

    DeskForm *m_form;
    RoomTypeBox *m_type;
    DeskEntry *m_entry;
    qint64 m_lastSaved = 0; // the reservation this screen saved last (its place in stored order)
};

} // namespace vestrolo
