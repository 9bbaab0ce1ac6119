// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabbdwdy` — The house itself: its one row of name and addresses.
namespace OwnUnit {

inline const QString &table = Tables::ownUnit;

inline const QString name = QStringLiteral("单位名称");
inline const QString phone = QStringLiteral("电话");
inline const QString fax = QStringLiteral("传真");
inline const QString address = QStringLiteral("地址");
inline const QString email = QStringLiteral("电子邮件");
inline const QString website = QStringLiteral("网址");
inline const QString postcode = QStringLiteral("邮政编码");
inline const QString financeHead = QStringLiteral("财务主管");

} // namespace OwnUnit

} // namespace vestrolo
