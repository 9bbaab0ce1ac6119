// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

namespace Tables {
inline const QString houseSettings = QStringLiteral("vestrolo_settings");
}

// `vestrolo_settings` — What the whole house sets once for every desk: one
// row per setting, its name and its value as text.
namespace HouseSettingsTable {

inline const QString &table = Tables::houseSettings;

inline const QString name = QStringLiteral("名称");
inline const QString value = QStringLiteral("值");

} // namespace HouseSettingsTable

} // namespace vestrolo
