// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vestrolo {

namespace Tables {
inline const QString journal = QStringLiteral("vestrolo_journal");
inline const QString shifts = QStringLiteral("vestrolo_shifts");
inline const QString nights = QStringLiteral("vestrolo_nights");
inline const QString businessDays = QStringLiteral("vestrolo_days");
} // namespace Tables

// `vestrolo_journal` — Every movement of money through the desk, one row
// each, only ever added to: a correction is two rows more, never a change.
namespace JournalLines {

inline const QString &table = Tables::journal;

inline const QString number = QStringLiteral("流水号"); // 1, 2, … in the order written
inline const QString date = QStringLiteral("日期");
inline const QString time = QStringLiteral("时间");
inline const QString operatorName = QStringLiteral("操作员");
inline const QString desk = QStringLiteral("前台");
inline const QString kind = QStringLiteral("类别");
inline const QString voucher = QStringLiteral("凭证号码"); // the stay's
inline const QString unit = QStringLiteral("挂帐单位");
inline const QString amount = QStringLiteral("金额");    // in the direction's sense; negative only in a correction
inline const QString direction = QStringLiteral("收支");
inline const QString method = QStringLiteral("付款方式");
inline const QString corrects = QStringLiteral("更正流水号"); // the row a correction moves to another method (0 for none)
inline const QString remarks = QStringLiteral("备注");

} // namespace JournalLines

// What a movement is.
namespace MovementKind {
inline const QString opening = QStringLiteral("期初押金");   // a deposit held when the journal began
inline const QString deposit = QStringLiteral("入住押金");   // taken at check-in
inline const QString extra = QStringLiteral("追加押金");     // an extra deposit
inline const QString refund = QStringLiteral("退款");        // paid back at check-out
inline const QString collected = QStringLiteral("补收");     // still owed at check-out, taken then
inline const QString repayment = QStringLiteral("还款");     // a credit unit's repayment
inline const QString night = QStringLiteral("房费");         // a night posted by the night audit
inline const QString cleared = QStringLiteral("初始化结转"); // what a system initialisation cleared
inline QStringList money() { return {opening, deposit, extra, refund, collected, repayment}; }
} // namespace MovementKind

namespace Direction {
inline const QString in = QStringLiteral("收入");
inline const QString out = QStringLiteral("支出");
inline const QString charge = QStringLiteral("记帐"); // no money crosses the desk
} // namespace Direction

namespace PaymentMethod {
inline const QString cash = QStringLiteral("现金");
inline QStringList all()
{
    return {cash, QStringLiteral("银行卡"), QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("其他")};
}
} // namespace PaymentMethod

// `vestrolo_shifts` — The shifts handed over (交班), one row each.
namespace Shifts {

inline const QString &table = Tables::shifts;

inline const QString number = QStringLiteral("班次号");
inline const QString operatorName = QStringLiteral("操作员");
inline const QString desk = QStringLiteral("前台");
inline const QString fromNumber = QStringLiteral("起始流水号"); // the journal rows after this one …
inline const QString toNumber = QStringLiteral("截止流水号");   // … up to this one
inline const QString startDate = QStringLiteral("接班日期");
inline const QString startTime = QStringLiteral("接班时间");
inline const QString date = QStringLiteral("交班日期");
inline const QString time = QStringLiteral("交班时间");
inline const QString cashFloat = QStringLiteral("备用金");
inline const QString cashIn = QStringLiteral("现金收入");
inline const QString cashOut = QStringLiteral("现金支出");
inline const QString expected = QStringLiteral("应有现金");
inline const QString counted = QStringLiteral("实点现金");
inline const QString difference = QStringLiteral("差额");
inline const QString successor = QStringLiteral("接班人");

} // namespace Shifts

// `vestrolo_nights` — The nights posted by the night audit: one row per
// stay per night, never two (the key holds both).
namespace Nights {

inline const QString &table = Tables::nights;

inline const QString key = QStringLiteral("房晚键"); // the stay's voucher, "|", the night yyyyMMdd
inline const QString voucher = QStringLiteral("凭证号码");
inline const QString room = QStringLiteral("房间号");
inline const QString night = QStringLiteral("营业日期");
inline const QString price = QStringLiteral("房间价格");
inline const QString discount = QStringLiteral("折扣");
inline const QString amount = QStringLiteral("房费");
inline const QString kind = QStringLiteral("结款方式");

inline QString keyOf(const QString &voucher, const QDate &night)
{
    return voucher.trimmed() + u'|' + night.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace Nights

// `vestrolo_days` — The business days closed by the night audit.
namespace BusinessDays {

inline const QString &table = Tables::businessDays;

inline const QString day = QStringLiteral("营业日期");
inline const QString date = QStringLiteral("夜审日期");
inline const QString time = QStringLiteral("夜审时间");
inline const QString operatorName = QStringLiteral("操作员");
inline const QString desk = QStringLiteral("前台");
inline const QString lastNumber = QStringLiteral("截止流水号"); // the journal's last row when the day closed
inline const QString nights = QStringLiteral("房晚数");
inline const QString revenue = QStringLiteral("房费合计");

} // namespace BusinessDays

} // namespace vestrolo
