// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/nightaudit.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace vestrolo {

// The night audit of `day` (audited as of `today`) with a progress window
// over `over` while the nights are posted.
House::Outcome<House::AuditFindings> runNightAudit(QWidget *over, const QDate &day, const QDate &today);

// Tells the open 夜审 windows that this desk's own clock closed a business
// day (another desk's audit reaches them through the change feed).
class AuditNotices : public QObject {
    Q_OBJECT
public:
    static AuditNotices &instance();

signals:
    void dayClosedByClock();
};

// Audits by itself at the house's audit hour while the program runs: once
// per business day, and on one desk only (the audit's transaction refuses
// a day another desk closed meanwhile).
class NightAuditClock : public QObject {
    Q_OBJECT
public:
    explicit NightAuditClock(QWidget *over);
    // Looks now whether a day is due, as the timer does every minute.
    void check();

private:
    QWidget *m_over;
    QTimer m_timer;
    bool m_running = false;
};

} // namespace vestrolo
