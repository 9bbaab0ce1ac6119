// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/deposit.h"

#include "house/journal.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/journal.h"
#include "store/tables/stays.h"

namespace vestrolo {

// Reads, checks and writes inside one transaction, so the new sum rests on the deposit stored at
// that moment and not on the one the desk read. Each refusal returns before the first write.
House::Outcome<House::DepositAdded> House::addDeposit(Store &store, const DepositInput &in)
{
    if (in.voucher.isEmpty())
        return Refusal{QStringLiteral("凭证号码不能为空！"), Stays::voucher};

    Table stays = store.table(Stays::table);
    std::optional<Refusal> refusal;
    DepositAdded done;
    store.retrying([&] {
        // The block can run again, so a refusal left by an earlier attempt must not outlive it.
        refusal.reset();
        Transaction transaction(store);
        const std::optional<Row> stay = stays.findByKey(Stays::voucher, in.voucher);
        if (!stay || stay->logical(Stays::settled)) {
            refusal = Refusal{QStringLiteral("住宿%1已经结帐，不能追加押金！").arg(in.voucher), Stays::voucher};
            return;
        }
        const QDate start = stay->date(Stays::startDate);
        const Fixed2 price = stay->fixed(Stays::price);
        // With 200 read by the desk, 100 added meanwhile by another desk and 100 taken now, before
        // is 300 and deposit 400.
        done.before = stay->fixed(Stays::deposit);
        done.deposit = done.before + in.extra;
        if (StayRules::depositLeavesRange(start, done.deposit, price)) {
            refusal = Refusal{StayRules::outOfRangeMessage(), DepositField::extra};
            return;
        }
        // In such a case the 300 stored differs from the 200 read, so the desk's date gives way to
        // one reckoned from 400. The stored date stays when the rules yield none.
        const QDate storedReminder = stay->date(Stays::reminderDate);
        done.reminderDate = in.reminderDate;
        // Changed meanwhile: the date follows the whole deposit now held.
        if (done.before != in.depositRead || storedReminder != in.reminderRead)
            done.reminderDate = StayRules::reminderFromDeposit(start, done.deposit, price).value_or(storedReminder);
        // The movement and the raised deposit commit together; one without the other would leave
        // the journal and the stay telling different sums.
        Journal::record(store, {MovementKind::extra, in.voucher, {}, in.extra, Direction::in, in.method});
        stays.updateByKey(Stays::voucher, in.voucher,
                          Row().set(Stays::deposit, done.deposit).set(Stays::reminderDate, done.reminderDate));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return done;
}

QStringList House::staysTakingDeposit(Store &store)
{
    Table stays = store.table(Stays::table);
    QStringList vouchers = stays.texts(Stays::voucher,
                                       Condition::equals(stays.def(), Stays::settled, false)
                                           && Condition::whole(stays.def(), Stays::kind, SettlementKind::discount),
                                       Order::by(Stays::room));
    // The vouchers go out without padding blanks, in the order of the rooms.
    for (QString &voucher : vouchers)
        voucher = voucher.trimmed();
    return vouchers;
}

} // namespace vestrolo
