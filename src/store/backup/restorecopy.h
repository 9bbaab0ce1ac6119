// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QTemporaryFile;

namespace vestrolo {

// Copies the database's pages of a backup file off its disk, so that
// reading it never writes to the disk and the disk may leave the drive once
// it has been read. Whatever lies past them is no part of the database and
// is not copied: a file of 4 GB of zeros after its pages costs no 4 GB in
// the data folder.
enum class CopyResult { Done, Unreadable, Foreign, NoRoom };
CopyResult copyOff(const QString &from, QTemporaryFile &to);

} // namespace vestrolo
