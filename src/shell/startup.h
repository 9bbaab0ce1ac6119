// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/store.h"

#include <QString>

namespace vestrolo {

// The start-up program's opening of the data folder, before the shell starts.
namespace Startup {

// Opens the data folder for the run and tells the clerk what must be known
// before anything is saved: the folder in use by another program, a file
// that cannot be opened, tables that cannot be brought up to date (the
// program then ends: false), or a damaged file (it stays open for reading
// and for a restore: true). Starts the full check in the background, whose
// finding of damage is told as soon as it comes, and the check of the whole
// trail beside it.
bool openData(const QString &folder);
bool openData(const QString &folder, const Store::Options &options);
// The same for the database at the location given (a file, or a server).
bool openData(const DatabaseLocation &location);
// The same for the database that the configuration names (a server, or by
// default the SQLite database in the folder).
bool openConfigured(const QString &folder);

} // namespace Startup

} // namespace vestrolo
