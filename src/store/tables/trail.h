// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

namespace Tables {
inline const QString trail = QStringLiteral("vestrolo_trail");
}

// `vestrolo_trail` — 操作日志: one row per write to the house's tables and per
// login, backup, restore and initialisation, only ever added. Each row holds
// the hash of the row before it and its own, so that a row changed, removed
// or put in afterwards breaks the chain there.
namespace TrailTable {

inline const QString &table = Tables::trail;

inline const QString sequence = QStringLiteral("序号");     // 1, 2, 3 ... in the order written
inline const QString time = QStringLiteral("时间");         // "yyyy-MM-dd hh:mm:ss.zzz", local time
inline const QString operatorName = QStringLiteral("操作员");
inline const QString desk = QStringLiteral("站点");         // the host name of the desk
inline const QString window = QStringLiteral("窗口");       // the caption of the window the write came from
inline const QString action = QStringLiteral("操作");       // 新增, 修改, 删除, 清空, 登录 ...
inline const QString tableName = QStringLiteral("数据表");
inline const QString rowKey = QStringLiteral("记录");
inline const QString before = QStringLiteral("修改前");     // "列=值" lines, only the columns that changed
inline const QString after = QStringLiteral("修改后");
inline const QString byProgram = QStringLiteral("程序写入"); // false: written behind the program's back
inline const QString previousHash = QStringLiteral("前一哈希");
inline const QString hash = QStringLiteral("哈希");

} // namespace TrailTable

} // namespace vestrolo
