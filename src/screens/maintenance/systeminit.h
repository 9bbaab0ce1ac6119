// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// syscsh — 系统初始化
#pragma once

#include "widgets/screen.h"

#include <QList>

class QCheckBox;
class QPushButton;

namespace vestrolo {

// The system initialisation screen `syscsh` "系统初始化": starts new books by
// emptying the business data the user ticks (reservations, registrations,
// check-out records, credit ledger) and setting every room free, or all of
// it at once. Base data and operators are never touched. Every clearing is
// one transaction: it happens whole or not at all.
class SystemInit : public Screen {
    Q_OBJECT
public:
    SystemInit();

private:
    void unlock();
    void clearTicked();
    void clearEverything();
    // Clears the items in the order of the check boxes; false when nothing
    // was cleared (the user has been told why).
    bool clear(const QList<int> &items);

    QList<QCheckBox *> m_items;
    QPushButton *m_start;
    QPushButton *m_clear;
    QPushButton *m_clearAll;
};

} // namespace vestrolo
