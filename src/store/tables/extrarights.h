// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

namespace Tables {
inline const QString extraRights = QStringLiteral("vestrolo_rights");
}

// `vestrolo_rights` — Rights of an operator beyond the columns of
// `tabpurview`, one row per operator that has any: an operator without a
// row has none of them (the administrator has them all).
namespace ExtraRights {

inline const QString &table = Tables::extraRights;

inline const QString operatorNumber = QStringLiteral("操作员编号");
// May end a room's 待查: the room is found made up.
inline const QString inspect = QStringLiteral("查房");

} // namespace ExtraRights

} // namespace vestrolo
