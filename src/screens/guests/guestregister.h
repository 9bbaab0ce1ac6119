// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kscda — 客史档案
#pragma once

#include "house/guests.h"
#include "widgets/screen.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace vestrolo {

class DeskForm;
class GuestStayWindow;

// The guest register (form `kscda`, "客史档案"): the guests found by the
// beginning of a name, an ID number, a phone or a room; the record of the
// guest chosen, to change and save, with the 黑名单 mark; the guest's stays
// and reservations, a stay opening in its own window; and the retention of
// the register with its 清除.
class GuestRegister : public Screen {
    Q_OBJECT
public:
    GuestRegister();

    QTableWidget *guestList() const { return m_guests; }
    QTableWidget *stayList() const { return m_stays; }
    DeskForm *form() const { return m_form; }
    GuestStayWindow *stayWindow() const { return m_stayWindow; }

    // Opens the stay of that voucher in the stay window.
    void openStay(const QString &voucher);

private:
    void search();
    // The guests found into the list; the first one chosen and shown unless told not to.
    void showGuests(bool chooseFirst = true);
    void choose(int row);
    void show(const House::GuestRecord &guest);
    void newGuest();
    void save();
    void purge();
    void showCheckDigit();
    House::GuestRecord gathered() const;

    QComboBox *m_how;
    QLineEdit *m_typed;
    QTableWidget *m_guests;
    DeskForm *m_form;
    QCheckBox *m_blacklisted;
    QLabel *m_checkNote;
    QTableWidget *m_stays;
    QSpinBox *m_years;
    std::vector<House::GuestRecord> m_found;
    std::optional<std::pair<House::GuestSearch, QString>> m_lastSearch;
    std::vector<House::GuestStay> m_shownStays;
    // The key the record shown is stored under ("" for a new guest).
    QString m_kind;
    QString m_number;
    QPointer<GuestStayWindow> m_stayWindow;
    QPointer<QWidget> m_stayFrame;
};

} // namespace vestrolo
