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

// The server's function and the triggers on every table but the trail that
// record such writes, chained as the program chains its own entries.
QStringList serverTriggersSql();

} // namespace vestrolo::Trail
