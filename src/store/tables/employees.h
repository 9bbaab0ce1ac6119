// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabyginfo` — The employees of the house.
namespace Employees {

inline const QString &table = Tables::employees;

inline const QString number = QStringLiteral("员工编号");
inline const QString name = QStringLiteral("员工姓名");
inline const QString sex = QStringLiteral("员工性别");
inline const QString category = QStringLiteral("员工类别");
inline const QString post = QStringLiteral("职务");
inline const QString hired = QStringLiteral("聘用日期");
inline const QString salary = QStringLiteral("薪金");
inline const QString remarks = QStringLiteral("备注");

} // namespace Employees

} // namespace vestrolo
