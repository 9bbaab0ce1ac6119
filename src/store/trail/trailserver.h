// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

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
// The server's function that appends one of the program's entries, numbered,
// chained and hashed on the server in one round trip: the lock, the end of
// the trail and the insert were three.
inline const QString kAppendFunction = QStringLiteral("vestrolo_trail_append");
QString appendFunctionSql();
// Its call, with the entry's time, operator, desk, window, action, table,
// row key, before and after given as SQL literals in that order.
QString appendCallSql(const QStringList &literals);
bool recordedOnServer(const QString &table);
QString serverTriggerSql(const QString &table);

} // namespace vestrolo::Trail
