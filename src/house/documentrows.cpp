// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/documentrows.h"

#include "house/ledger.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/ownunit.h"
#include "store/tables/stays.h"

#include <algorithm>

namespace vestrolo {

Row DocumentRows::ownUnit(Store &store) { return store.table(OwnUnit::table).first(Condition::all()).value_or(Row()); }

std::optional<DocumentRows::Bill> DocumentRows::bill(Store &store, const QString &checkoutVoucher)
{
    std::optional<Row> record = store.table(Checkouts::table).findByKey(Checkouts::voucher, checkoutVoucher);
    if (!record)
        return std::nullopt;
    Bill bill;
    bill.checkout = std::move(*record);
    const QString voucher = bill.checkout.text(Checkouts::voucher).trimmed();
    // The record's key is "T" and the stay's voucher.
    bill.stayVoucher = voucher.startsWith(u'T') ? voucher.mid(1) : voucher;
    const Fixed2 shortfall = std::max(-bill.checkout.fixed(Checkouts::refund), Fixed2());
    bill.stillToPay = shortfall;
    if (bill.checkout.text(Checkouts::kind).trimmed() == SettlementKind::credit) {
        // A check-out on credit charges the unit what the deposit fell
        // short of; without its charge line (the ledger cleared since) the
        // record alone tells it.
        Fixed2 charged = shortfall;
        if (const std::optional<Row> charge = Ledger::chargeOf(store, bill.stayVoucher)) {
            bill.creditUnit = charge->text(LedgerLines::unit).trimmed();
            charged = std::clamp(charge->fixed(LedgerLines::owed), Fixed2(), shortfall);
        }
        bill.chargedToUnit = charged;
        bill.stillToPay = shortfall - charged;
    }
    return bill;
}

std::optional<Row> DocumentRows::stay(Store &store, const QString &voucher)
{
    return store.table(Stays::table).findByKey(Stays::voucher, voucher);
}

} // namespace vestrolo
