// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

class SqliteLink;
class TaskProgress;

// A whole backup on one disk with room for it is an image of the database
// file: its pages copied as they are, indexes included, that a restore
// copies back the same way (RestoreStaging::replaceFromImage) when the
// database is of the same shape. The header and the list of parts go
// beside the tables afterwards.
namespace BackupImage {

// Whether the disk of `folder` has room for an image of the database file
// at `databasePath`, its header and a margin.
bool fits(const QString &databasePath, const QString &folder);

// Copies every page of the database `schema` of `from` into the new file
// `to`, in the moment of the read transaction that `from` holds, telling
// `progress` what it does (`doing`) and how far it has come (up to 75 %).
// The copy opens read-only wherever it lies. Throws StoreError, or
// TaskProgress::Stopped when `progress` asks for a stop.
void copy(SqliteLink &from, const QString &schema, const QString &to, TaskProgress *progress, const QString &doing);

// Whether the pages of the image at `image` may take the place of the
// database file's at `databasePath`: the same page size and other settings
// of the header, and every table and index the same as SQL (the image's
// header and list of parts aside). Throws StoreError when either cannot be
// read.
bool takesThePlaceOf(const QString &image, const QString &databasePath);

} // namespace BackupImage

} // namespace vestrolo
