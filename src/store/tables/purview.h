// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabpurview` — The operators and their rights.
namespace Purview {

inline const QString &table = Tables::purview;

// The same text as ExtraRights::operatorNumber, by which the rights kept outside this table are
// tied to their operator.
inline const QString number = QStringLiteral("操作员编号");
inline const QString name = QStringLiteral("操作员姓名");
inline const QString password = QStringLiteral("密码");
inline const QString level = QStringLiteral("权限级别");
// A right, 前台管理, and not the desk where an operator works, which is JournalLines::desk, 前台. The
// columns after it are likewise rights, one for each area.
inline const QString desk = QStringLiteral("前台管理");
inline const QString rooms = QStringLiteral("客房管理");
inline const QString queries = QStringLiteral("查询统计");
inline const QString credit = QStringLiteral("挂帐管理");
inline const QString records = QStringLiteral("基础信息设置");
inline const QString setup = QStringLiteral("系统初始化");
inline const QString maintenance = QStringLiteral("系统维护");

} // namespace Purview

} // namespace vestrolo
