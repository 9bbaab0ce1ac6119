// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zkdjb — 住客登记表
#pragma once

#include "house/policelist.h"
#include "widgets/screen.h"

class QTableWidget;

namespace vestrolo {

class DateBox;

// The daily list for the police (form `zkdjb`, "住客登记表"): every guest in
// the house or arrived on the day chosen, with the register's fields, one
// line a guest, to print (Ctrl+P) or export to CSV or XLSX and hand over.
class PoliceListScreen : public Screen {
    Q_OBJECT
public:
    PoliceListScreen();
    QTableWidget *list() const { return m_list; }
    DateBox *dayBox() const { return m_day; }

    // Writes the list shown to a file of that format, asking for its name.
    void exportTo(bool csv);

private:
    void load();
    bool mayGiveOut();

    DateBox *m_day;
    QTableWidget *m_list;
    QDate m_shownDay;
    std::vector<PoliceList::Line> m_lines;
};

} // namespace vestrolo
