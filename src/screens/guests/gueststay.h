// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/guests.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vestrolo {

class DeskForm;

// A stay opened from the register ("住宿记录"): what the stay holds, its
// further guests (同住人), and, while the stay is open, the boxes to add one.
class GuestStayWindow : public QWidget {
    Q_OBJECT
public:
    GuestStayWindow();
    void showStay(const QString &voucher);

    QLabel *summary() const { return m_summary; }
    QTableWidget *companionList() const { return m_companions; }
    DeskForm *companionForm() const { return m_form; }

    // An ID number as the register's lists show it to the operator logged in.
    static QString shownNumber(const QString &idNumber);

private:
    void showCompanions();
    void add();
    void remove();

    QString m_voucher;
    QLabel *m_summary;
    QTableWidget *m_companions;
    DeskForm *m_form;
    QPushButton *m_add;
    QPushButton *m_remove;
    std::vector<House::GuestRecord> m_shown;
};

} // namespace vestrolo
