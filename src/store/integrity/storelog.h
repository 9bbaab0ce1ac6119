// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

// The log file `vestrolo.log` of a data folder: one line for every failure
// of the database and every repair the program made, with the driver's own
// text, so that what a clerk was told in Chinese can be traced.
namespace StoreLog {
QString fileName(); // "vestrolo.log"
// Appends "yyyy-MM-dd hh:mm:ss [pid] what | details" to the folder's log. A
// log that cannot be written is left alone: it never stops the work.
void append(const QString &folder, const QString &what, const QString &details = {});
} // namespace StoreLog

} // namespace vestrolo
