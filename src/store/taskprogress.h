// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <atomic>
#include <mutex>

namespace vestrolo {

// What a piece of work running in another thread tells the window that
// waits for it: what it is doing and how far it has come, and whether
// stopping it now would leave everything as before. The window asks for a
// stop; the work looks at stopFlag() (SqliteLink::stopWhen) or calls
// checkStopped() between its steps. Every call may come from any thread.
class TaskProgress {
public:
    // Thrown by checkStopped() once a stop was asked for.
    struct Stopped {};

    void report(const QString &doing, int percent)
    {
        std::lock_guard lock(m_mutex);
        m_doing = doing;
        m_percent = percent;
    }
    void setPercent(int percent)
    {
        std::lock_guard lock(m_mutex);
        m_percent = percent;
    }
    void setCancellable(bool cancellable)
    {
        std::lock_guard lock(m_mutex);
        m_cancellable = cancellable;
    }
    // From here on stopping would leave something changed: no stop is taken
    // any more. False when a stop was asked for before (the work stops then).
    bool pastReturn()
    {
        std::lock_guard lock(m_mutex);
        m_cancellable = false;
        return !m_stop;
    }
    // Asks the work to stop; false when it is past stopping.
    bool requestStop()
    {
        std::lock_guard lock(m_mutex);
        if (!m_cancellable)
            return false;
        m_stop = true;
        return true;
    }
    bool stopRequested() const { return m_stop; }
    const std::atomic<bool> *stopFlag() const { return &m_stop; }
    void checkStopped() const
    {
        if (m_stop)
            throw Stopped{};
    }

    struct State {
        QString doing;
        int percent = 0;
        bool cancellable = false;
    };
    State state() const
    {
        std::lock_guard lock(m_mutex);
        return {m_doing, m_percent, m_cancellable};
    }

private:
    mutable std::mutex m_mutex;
    QString m_doing;
    int m_percent = 0;
    bool m_cancellable = false;
    std::atomic<bool> m_stop{false};
};

} // namespace vestrolo
