// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/close/auditrun.h"

#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "widgets/progresswindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vestrolo {

House::Outcome<House::AuditFindings> runNightAudit(QWidget *over, const QDate &day, const QDate &today)
{
    // The nights are posted in the desk's own connection, one transaction:
    // the window (modal for the whole program) is repainted between them.
    ProgressWindow progress(over, QStringLiteral("夜审"));
    progress.setText(QStringLiteral("正在过房费……"));
    progress.setCancellable(false);
    progress.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer shown;
    shown.start();
    const auto outcome = House::closeDay(Store::current(), day, today, [&](int done, int of) {
        if (shown.elapsed() < 50 && done < of)
            return;
        shown.restart();
        progress.setPercent(of > 0 ? done * 100 / of : 100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress.setPercent(100);
    progress.finish();
    return outcome;
}

AuditNotices &AuditNotices::instance()
{
    static AuditNotices notices;
    return notices;
}

NightAuditClock::NightAuditClock(QWidget *over) : QObject(over), m_over(over)
{
    connect(&m_timer, &QTimer::timeout, this, &NightAuditClock::check);
    m_timer.start(60 * 1000);
}

void NightAuditClock::check()
{
    if (m_running || !Store::isOpen() || RunState::instance().manager().isEmpty())
        return;
    m_running = true;
    try {
        Store &store = Store::current();
        const QTime hour = House::auditHour(store);
        if (hour.isValid()) {
            const QDate due = House::dueByHour(Clock::now(), hour);
            if (const std::optional<QDate> day = House::dayToAudit(store, due)) {
                // A refusal: another desk closed it first.
                if (runNightAudit(m_over, *day, due).isDone())
                    emit AuditNotices::instance().dayClosedByClock();
            }
        }
    } catch (const StoreError &) {
        // The server away: the next minute tries again.
    }
    m_running = false;
}

} // namespace vestrolo
