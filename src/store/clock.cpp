// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/clock.h"

namespace vestrolo {

namespace {
// Invalid at the start and after useSystemClock(), which makes now() read the system clock.
QDateTime g_fixed;
}

QDateTime Clock::now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
// Goes through now(), so a fixed moment counts here too.
QDate Clock::today() { return now().date(); }
QString Clock::timeText() { return now().time().toString(QStringLiteral("hh:mm:ss")); }
void Clock::setFixed(const QDateTime &moment) { g_fixed = moment; }
void Clock::useSystemClock() { g_fixed = QDateTime(); }

} // namespace vestrolo
