// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabkflx` — The room types and their list prices.
namespace RoomTypes {

inline const QString &table = Tables::roomTypes;

inline const QString number = QStringLiteral("类型编号");
inline const QString type = QStringLiteral("客房类型");
inline const QString price = QStringLiteral("价格");
inline const QString remarks = QStringLiteral("备注");

} // namespace RoomTypes

} // namespace vestrolo
