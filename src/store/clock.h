// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace vestrolo {

// Every "today" and "now" of the application. Tests set a fixed moment.
namespace Clock {
QDateTime now();
QDate today();
QString timeText(); // hh:mm:ss, 24-hour
void setFixed(const QDateTime &moment);
void useSystemClock();
} // namespace Clock

} // namespace vestrolo
