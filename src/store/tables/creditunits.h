// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabgzdwinfo` — The companies whose guests stay on credit.
namespace CreditUnits {

inline const QString &table = Tables::creditUnits;

inline const QString number = QStringLiteral("单位编号");
inline const QString fullName = QStringLiteral("单位全称");
inline const QString shortName = QStringLiteral("简称");
inline const QString address = QStringLiteral("地址");
inline const QString postcode = QStringLiteral("邮政编码");
inline const QString phone = QStringLiteral("电话");
inline const QString fax = QStringLiteral("传真");
inline const QString contact = QStringLiteral("联系人");
inline const QString contactPhone = QStringLiteral("联系人电话");

} // namespace CreditUnits

} // namespace vestrolo
