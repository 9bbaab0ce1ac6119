// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo::Trail {

// The program's connections to a server say so for their whole session;
// a write in any other session (psql, another tool holding the desks'
// login) is recorded by the server's triggers instead, marked as not made
// by the program.
inline const QString kProgramSession = QStringLiteral("SET vestrolo.program = 'on'");

// The server's function that records such writes, chained as the program
// chains its own entries, and its trigger on a table (every table but the
// trail has one, each made when it is missing).
inline const QString kServerFunction = QStringLiteral("vestrolo_trail_record");
inline const QString kServerTrigger = QStringLiteral("vestrolo_trail");
QString serverFunctionSql();
bool recordedOnServer(const QString &table);
QString serverTriggerSql(const QString &table);

} // namespace vestrolo::Trail
