// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

namespace vestrolo {

// The system's requests to end the program: SIGTERM (a shutdown or a
// logout), SIGHUP (the terminal it was started from closed) and SIGINT
// (Ctrl+C there). Each is turned into the signal stopRequested in the event
// loop, so that the program ends the way its 退出 does: screens closed, the
// database closed cleanly. A save under way finishes first, since the event
// loop only turns between saves. One per program; it gives the signals
// their default action back when it goes.
class StopSignals : public QObject {
    Q_OBJECT
public:
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace vestrolo
