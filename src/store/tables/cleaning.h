// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

namespace Tables {
inline const QString cleaning = QStringLiteral("vestrolo_cleaning");
}

// `vestrolo_cleaning` — Whether a room is made up, kept apart from its
// status (房态): a room without a row here is clean.
namespace Cleaning {

inline const QString &table = Tables::cleaning;

inline const QString room = QStringLiteral("房间号");
inline const QString state = QStringLiteral("清洁状态");
inline const QString changed = QStringLiteral("变更时间");
inline const QString operatorName = QStringLiteral("操作员");

} // namespace Cleaning

// The states of a room's making up.
namespace CleanState {
inline const QString dirty = QStringLiteral("脏");
inline const QString inspect = QStringLiteral("待查"); // made up, to be checked by an operator with the right
inline const QString clean = QStringLiteral("净");
} // namespace CleanState

} // namespace vestrolo
