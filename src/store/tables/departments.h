// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabbmdy` — The departments of the house.
namespace Departments {

inline const QString &table = Tables::departments;

inline const QString number = QStringLiteral("部门编号");
inline const QString name = QStringLiteral("部门名称");
inline const QString phone = QStringLiteral("部门电话");
inline const QString head = QStringLiteral("负责人");

} // namespace Departments

} // namespace vestrolo
