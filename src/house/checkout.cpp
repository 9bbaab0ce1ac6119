// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/checkout.h"

#include "house/cleaning.h"
#include "house/journal.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/creditunits.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"

namespace vestrolo {

namespace {

// Prepares a check-out and stores it. The desk picks from the lists of open stays and credit
// units, a draft fills the boxes from the stored stay, and the bill is worked out from the boxes
// as they stand. The final step works out that same bill again, refuses bad input before any
// write, then reads the stay afresh inside a transaction. Record, journal, room, stay and ledger
// line are written under that one transaction, so they stand or fall together.
QStringList trimmed(QStringList texts)
{
    for (QString &text : texts)
        text = text.trimmed();
    return texts;
}

// Days, fee, receivable, total and refund come from the bill, the rest from the boxes, so the
// stored amounts are the ones that passed the range check.
Row checkoutRecord(const House::CheckOutInput &in, const StayRules::Bill &bill)
{
    Row record;
    record.set(Checkouts::voucher, in.voucher)
        .set(Checkouts::name, in.name)
        .set(Checkouts::idKind, in.idKind)
        .set(Checkouts::idNumber, in.idNumber)
        .set(Checkouts::address, in.address)
        .set(Checkouts::employer, in.employer)
        .set(Checkouts::reason, in.reason)
        .set(Checkouts::room, in.room)
        .set(Checkouts::roomType, in.roomType)
        .set(Checkouts::price, in.price)
        .set(Checkouts::startDate, in.startDate)
        .set(Checkouts::startTime, in.startTime)
        .set(Checkouts::days, Fixed2::fromUnits(bill.days))
        .set(Checkouts::fee, bill.lodgingFee)
        .set(Checkouts::kind, in.kind)
        .set(Checkouts::discount, in.discount)
        .set(Checkouts::receivable, bill.receivable)
        .set(Checkouts::sundry, in.surcharges.sundry)
        .set(Checkouts::telephone, in.surcharges.telephone)
        .set(Checkouts::meeting, in.surcharges.meeting)
        .set(Checkouts::parking, in.surcharges.parking)
        .set(Checkouts::damages, in.surcharges.damages)
        .set(Checkouts::total, bill.total)
        .set(Checkouts::deposit, in.deposit)
        .set(Checkouts::refund, bill.refund)
        .set(Checkouts::leaveDate, in.leaveDate)
        .set(Checkouts::leaveTime, in.leaveTime)
        .set(Checkouts::remarks, in.remarks)
        .set(Checkouts::phone, in.phone)
        .set(Checkouts::operatorName, in.operatorName);
    return record;
}

// The charge line of a stay charged to a unit. The balance is what this
// stay leaves owing, whatever the unit owed before.
Row chargeLine(const House::CheckOutInput &in, const StayRules::Bill &bill, Fixed2 owed)
{
    // The deposit shows only as the gap between lodging and owed: a receivable of 300 with a
    // deposit of 100 gives lodging 300, owed 200, repaid 0 and balance 200.
    Row line;
    line.set(LedgerLines::date, in.leaveDate)
        .set(LedgerLines::unit, in.creditUnit.value_or(QString()))
        .set(LedgerLines::summary, StayRules::ledgerSummary(in.startDate, bill.days))
        .set(LedgerLines::lodging, bill.receivable)
        .set(LedgerLines::owed, owed)
        .set(LedgerLines::repaid, Fixed2())
        .set(LedgerLines::balance, owed)
        .set(LedgerLines::name, in.name)
        .set(LedgerLines::idKind, in.idKind)
        .set(LedgerLines::idNumber, in.idNumber)
        .set(LedgerLines::voucher, in.stayVoucher)
        .set(LedgerLines::time, in.leaveTime)
        .set(LedgerLines::roomType, in.roomType)
        .set(LedgerLines::roomPrice, in.price)
        .set(LedgerLines::cleared, false);
    return line;
}

} // namespace

QStringList House::checkOutStays(Store &store)
{
    Table stays = store.table(Stays::table);
    return trimmed(stays.texts(Stays::voucher, Condition::equals(stays.def(), Stays::settled, false), Order::by(Stays::voucher)));
}

QStringList House::checkOutCreditUnits(Store &store)
{
    return trimmed(store.table(CreditUnits::table).texts(CreditUnits::fullName));
}

std::optional<House::CheckOutInput> House::checkOutDraft(Store &store, const QString &stayVoucher, const QDate &today,
                                                         const QString &now)
{
    const std::optional<Row> stay = store.table(Stays::table).findByKey(Stays::voucher, stayVoucher);
    if (!stay)
        return std::nullopt;
    // The boxes are promised without surrounding blanks, so each text of the row passes through
    // here.
    const auto text = [&](const QString &column) { return stay->text(column).trimmed(); };
    CheckOutInput draft;
    // Kept apart from the record's voucher: the clerk may edit that one, while this one still
    // finds the stay when it is settled.
    draft.stayVoucher = stayVoucher;
    draft.voucher = StayRules::checkoutVoucher(stayVoucher);
    draft.name = text(Stays::name);
    draft.idKind = text(Stays::idKind);
    draft.idNumber = text(Stays::idNumber);
    draft.address = text(Stays::address);
    draft.employer = text(Stays::employer);
    draft.reason = text(Stays::reason);
    draft.room = text(Stays::room);
    draft.roomType = text(Stays::roomType);
    draft.phone = text(Stays::phone);
    draft.remarks = text(Stays::remarks);
    draft.price = stay->fixed(Stays::price);
    draft.startDate = stay->date(Stays::startDate);
    draft.startTime = text(Stays::startTime);
    draft.leaveDate = today;
    draft.leaveTime = now;
    draft.kind = text(Stays::kind);
    draft.discount = stay->fixed(Stays::discount);
    // An extra deposit raises the stay's own: it holds every deposit taken.
    draft.deposit = stay->fixed(Stays::deposit);
    return draft;
}

// Reads nothing from the store, so it can be called after each edit of the boxes.
StayRules::Bill House::checkOutBill(const CheckOutInput &in)
{
    return StayRules::settle(in.price, in.startDate, in.leaveDate, in.surcharges, in.discount, in.deposit);
}

House::Outcome<House::CheckedOut> House::checkOut(Store &store, const CheckOutInput &in)
{
    // The refusals up to the transaction depend on the input alone, and the first that applies is
    // returned.
    if (in.voucher.isEmpty() || in.stayVoucher.isEmpty())
        return Refusal{QStringLiteral("凭证号码不能为空"), checkOutStayField};
    const bool charged = in.kind == SettlementKind::credit;
    if (charged && !in.creditUnit)
        return Refusal{QStringLiteral("挂帐单位不能为空！"), LedgerLines::unit, QStringLiteral("操作失败!")};
    // Must come before the comparison below: an invalid QDate sorts before every valid one, so a
    // missing date would be reported as too early.
    if (!in.leaveDate.isValid())
        return Refusal{QStringLiteral("退房日期不能为空！"), Checkouts::leaveDate};
    // Leaving on the day of arrival passes; only an earlier day is refused.
    if (in.leaveDate < in.startDate)
        return Refusal{QStringLiteral("退房日期不能早于住宿日期，请重新输入！"), Checkouts::leaveDate};
    // Worked out once, outside the retried block, so each run writes the same amounts.
    const StayRules::Bill bill = checkOutBill(in);
    if (!bill.inRange())
        return Refusal{StayRules::outOfRangeMessage(), Checkouts::leaveDate};

    CheckedOut done{in.voucher, bill, std::nullopt};
    // The refund with its sign turned: a receivable of 300 less a deposit of 100 leaves the unit
    // owing 200.
    if (charged)
        done.charged = bill.receivable - in.deposit;
    Table stays = store.table(Stays::table);
    Table checkouts = store.table(Checkouts::table);
    // The block below returns no value, so a refusal found inside it is carried out through this
    // variable.
    std::optional<Refusal> refusal;
    // The check and the writes are one transaction; on a server a save of
    // another desk that comes between runs it again.
    store.retrying([&] {
        // A refusal left by an earlier run must not decide the outcome of this one.
        refusal.reset();
        Transaction transaction(store);
        // Read inside the transaction, so the settled mark and the room are those of this run, not
        // of the draft.
        const std::optional<Row> stay = stays.findByKey(Stays::voucher, in.stayVoucher);
        // Another window may have settled the stay since it was chosen.
        if (!stay || stay->logical(Stays::settled) || checkouts.findByKey(Checkouts::voucher, in.voucher)) {
            // Also reached when the stay no longer exists or the record's voucher is already used.
            // Nothing has been written yet, and the return skips the commit.
            refusal = Refusal{QStringLiteral("住宿%1已经结帐，不能重复结帐！").arg(in.stayVoucher), checkOutStayField};
            return;
        }
        // Part of the same transaction, so no journal entry remains for a check-out that fails
        // further down.
        Journal::recordSettlement(store, in.stayVoucher, in.kind, bill.refund, in.method);
        checkouts.insert(checkoutRecord(in, bill));
        // The room the stay holds now: a room change may have moved it.
        store.table(Rooms::table)
            .updateByKey(Rooms::number, stay->text(Stays::room).trimmed(), Row().set(Rooms::status, RoomState::free));
        // This mark takes the stay off the list of open stays and makes a second check-out of it
        // end in the refusal above.
        stays.updateByKey(Stays::voucher, in.stayVoucher, Row().set(Stays::settled, true));
        // Uses the stored room, as the status update does. The room in the boxes goes only into
        // the record, so the two can differ after a room change.
        House::leaveRoomDirty(store, stay->text(Stays::room).trimmed());
        // Tests whether an amount is present, not whether it is zero: a credit stay whose deposit
        // equals the receivable still gets its line, with 0 owed.
        if (done.charged)
            store.table(LedgerLines::table).insert(chargeLine(in, bill, *done.charged));
        // Has to stay behind the last write; whatever came after it would no longer be undone with
        // the rest.
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return done;
}

} // namespace vestrolo
