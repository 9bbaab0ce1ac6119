// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/repayment.h"

#include "house/journal.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"

namespace vestrolo {

namespace {
const QString kFailed = QStringLiteral("操作失败");
} // namespace

House::Outcome<Ledger::Settlement> House::repay(Store &store, const RepaymentInput &in)
{
    const QString unit = in.unit.trimmed();
    const QString payer = in.payer.trimmed();
    if (unit.isEmpty() || in.repayment.isZero() || payer.isEmpty())
        return Refusal{QStringLiteral("请输入挂帐单位、还款金额和结款人！"), LedgerLines::unit, kFailed};

    Table ledger = store.table(LedgerLines::table);
    std::optional<Ledger::Settlement> booked;
    // The balance read and the line appended are one transaction: on a
    // server a repayment booked by another desk meanwhile runs it again.
    store.retrying([&] {
        booked.reset();
        Transaction transaction(store);
        if (!ledger.first(Ledger::ofUnit(unit) && Ledger::openLines()))
            return;
        const std::optional<Row> latest = Ledger::latestLine(store, unit);
        if (!latest)
            return;
        const Fixed2 balance = latest->fixed(LedgerLines::balance) - in.repayment;
        Ledger::Settlement settlement;
        Row &line = settlement.line;
        line.set(LedgerLines::date, in.date)
            .set(LedgerLines::unit, unit)
            .set(LedgerLines::summary, Ledger::settlementSummary)
            .set(LedgerLines::repaid, in.repayment)
            .set(LedgerLines::balance, balance)
            .set(LedgerLines::name, payer)
            .set(LedgerLines::time, in.time)
            .set(LedgerLines::cleared, false);
        // The stay's details and amounts as the latest line has them.
        for (const QString &copied : {LedgerLines::lodging, LedgerLines::owed, LedgerLines::idKind, LedgerLines::idNumber,
                                      LedgerLines::voucher, LedgerLines::roomType, LedgerLines::roomPrice})
            line.set(copied, latest->value(copied));
        Journal::record(store, {MovementKind::repayment, {}, unit, in.repayment, Direction::in, in.method});
        line.setRowId(ledger.insert(line));
        settlement.cleared = balance <= Fixed2();
        if (settlement.cleared) {
            // Every line of the unit is cleared then; those cleared before stay so.
            ledger.update(Ledger::ofUnit(unit) && Ledger::openLines(), Row().set(LedgerLines::cleared, true));
            line.set(LedgerLines::cleared, true);
        }
        transaction.commit();
        booked = settlement;
    });
    if (!booked)
        return Refusal{QStringLiteral("挂帐单位%1已经结清，不能再结帐！").arg(unit), LedgerLines::cleared, kFailed};
    return *booked;
}

} // namespace vestrolo
