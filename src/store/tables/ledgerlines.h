// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>

namespace vestrolo {

// `tabgzmx` — The credit ledger: what check-outs charged to a credit unit and what it repaid.
namespace LedgerLines {

inline const QString &table = Tables::ledger;

inline const QString date = QStringLiteral("日期");
inline const QString unit = QStringLiteral("挂帐单位");
inline const QString summary = QStringLiteral("摘要");
inline const QString lodging = QStringLiteral("住宿金额");
inline const QString owed = QStringLiteral("欠款金额");
inline const QString repaid = QStringLiteral("还款金额");
inline const QString balance = QStringLiteral("余额累计");
inline const QString name = QStringLiteral("姓名");
inline const QString idKind = QStringLiteral("证件名称");
inline const QString idNumber = QStringLiteral("证件号码");
inline const QString voucher = QStringLiteral("凭证号码");
inline const QString time = QStringLiteral("时间");
inline const QString roomType = QStringLiteral("客房类型");
inline const QString roomPrice = QStringLiteral("客房价格");
inline const QString cleared = QStringLiteral("是否结清");

} // namespace LedgerLines

} // namespace vestrolo
