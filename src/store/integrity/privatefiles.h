// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace vestrolo {

// The files that hold the house (guests' ID numbers, operators' password
// hashes) are for the account that runs the program alone: the data folder
// is made 0700 and the files in it 0600, and so is every backup file.
namespace PrivateFiles {

// Makes the folder, and any missing folder above it, the folder itself
// readable by its owner only. False when it cannot be made.
bool makeFolder(const QString &folder);
// Creates an empty file readable by its owner only when there is none, for
// SQLite to open: SQLite gives the journal, -wal and -shm of a database the
// mode of its file. False when it cannot be created.
bool createFile(const QString &path);
// Takes every right of the group and of others from the folder and from
// everything in it (its folders' contents too). Returns one line for each
// entry changed, for the log.
QStringList tighten(const QString &folder);

} // namespace PrivateFiles

} // namespace vestrolo
