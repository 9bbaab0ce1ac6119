// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `bak` — The backup catalogue: the files of the last backup, by name and disk.
namespace Catalogue {

inline const QString &table = Tables::backupCatalogue;

inline const QString fileName = QStringLiteral("diskinfo");
inline const QString disk = QStringLiteral("diskno");

} // namespace Catalogue

// `vestrolo_backupinfo` — When and where the last backup was written.
namespace BackupInfo {

inline const QString &table = Tables::backupInfo;

inline const QString written = QStringLiteral("written");
inline const QString target = QStringLiteral("target");

} // namespace BackupInfo

} // namespace vestrolo
