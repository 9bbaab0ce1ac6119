// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/checkin.h"

#include "house/guests.h"
#include "house/roomholds.h"
#include "house/journal.h"
#include "house/stayrules.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/journal.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"

namespace vestrolo {

namespace {
// Proposes the next voucher number and registers a guest's stay in a free room. A proposal
// reserves nothing, so checkIn looks the number up again inside its transaction and moves on to
// the next one if the proposed number has been taken. Input is checked before the database is
// touched; the stay, its deposit, the room's status and the related records are then written
// together or not at all. A refusal carries a message and, in checkIn, the field it concerns.
const QString kUsedUp = QStringLiteral("凭证号码的序号已经用到9999，不能再登记新的住宿！");
} // namespace

House::Outcome<QString> House::proposeVoucher(Store &store, const QDate &today)
{
    Table stays = store.table(Stays::table);
    // An empty result alone does not prove that the table is empty, so first also requires that no
    // row is found.
    const QString greatest = StayRules::greatestVoucher(stays);
    // No voucher is ever empty, so only an empty table has no greatest one.
    const bool first = greatest.isEmpty() && !stays.first(Condition::all());
    const std::optional<QString> voucher = StayRules::nextVoucher(today, greatest);
    if (!voucher)
        return Refusal{kUsedUp};
    // Comes after the check for a missing voucher, so a refusal leaves the run state as it was.
    if (first)
        RunState::instance().switchToFourDigitYears();
    return *voucher;
}

// The checks run from the input to the database, and the first that fails decides the message. The
// result tells the voucher actually used and whether it replaced the proposed one.
House::Outcome<House::CheckedIn> House::checkIn(Store &store, const CheckInInput &in)
{
    if (in.name.isEmpty() || in.room.isEmpty())
        return Refusal{QStringLiteral("名称和房间号不能为空"), Stays::name};
    if (in.voucher.isEmpty())
        return Refusal{QStringLiteral("凭证号码不能为空！"), Stays::voucher};
    // The message builds its example from today's date and ZSD0001, so it shows the format the
    // check accepts.
    if (!StayRules::isWellFormedVoucher(in.voucher))
        return Refusal{QStringLiteral("凭证号码格式错误，应为日期加ZSD和四位序号，例如%1！")
                           .arg(StayRules::voucherDatePart(Clock::today()) + QStringLiteral("ZSD0001")),
                       Stays::voucher};
    if (!in.startDate.isValid())
        return Refusal{QStringLiteral("住宿日期不能为空！"), Stays::startDate};

    Table stays = store.table(Stays::table);
    Table rooms = store.table(Rooms::table);
    std::optional<Refusal> refusal;
    CheckedIn done;
    // The checks and both writes are one transaction; on a server a check-in
    // of another desk that comes between runs it again.
    store.retrying([&] {
        // The body may run more than once. Without this reset, a refusal from an earlier pass
        // would be returned even though a later pass had registered the stay.
        refusal.reset();
        done = {in.voucher, false};
        Transaction transaction(store);
        const bool taken = bool(stays.findByKey(Stays::voucher, in.voucher));
        // Only an untouched proposal is replaced silently. A number the user typed is refused
        // below when taken, because it was chosen on purpose.
        if (taken && in.voucher == in.proposedVoucher) {
            // The number proposed went to another desk's stay meanwhile:
            // this stay takes the next free one.
            const std::optional<QString> next = StayRules::nextVoucher(in.date, stays.maxText(Stays::voucher));
            if (!next) {
                // This and the other refusals in the body return before the first write and
                // without a commit.
                refusal = Refusal{kUsedUp, Stays::room};
                return;
            }
            // From here on done.voucher is the number that counts; in.voucher may belong to
            // another stay.
            done = {*next, true};
        } else if (taken) {
            refusal = Refusal{QStringLiteral("凭证号码%1已经有住宿登记，请重新输入！").arg(in.voucher), Stays::voucher};
            return;
        }
        const std::optional<Row> room = rooms.findByKey(Rooms::number, in.room);
        // Matches a stay in this room that is not settled yet.
        const Condition openStayInRoom =
            Condition::whole(stays.def(), Stays::room, in.room) && Condition::equals(stays.def(), Stays::settled, false);
        if (!room) {
            refusal = Refusal{QStringLiteral("无此房间号，请重新输入！"), Stays::room};
            return;
        }
        // The status alone is not enough: a room marked free is still refused while an unsettled
        // stay names it. The status is trimmed first, so padding blanks do not matter.
        if (room->text(Rooms::status).trimmed() != RoomState::free || stays.first(openStayInRoom)) {
            refusal = Refusal{QStringLiteral("房间%1不是空闲房间，不能登记入住！").arg(in.room), Stays::room};
            return;
        }
        Row stay;
        // The stay and the deposit entry below must both use done.voucher, or the money would be
        // recorded under another guest's number.
        stay.set(Stays::voucher, done.voucher)
            .set(Stays::name, in.name)
            .set(Stays::idKind, in.idKind)
            .set(Stays::idNumber, in.idNumber)
            .set(Stays::address, in.address)
            .set(Stays::reason, in.reason)
            .set(Stays::room, in.room)
            .set(Stays::roomType, in.roomType)
            .set(Stays::phone, in.phone)
            .set(Stays::employer, in.employer)
            .set(Stays::price, in.price)
            .set(Stays::startDate, in.startDate)
            .set(Stays::startTime, in.startTime)
            .set(Stays::daysBooked, in.daysBooked)
            .set(Stays::fee, in.fee)
            .set(Stays::discount, in.discount)
            .set(Stays::receivable, in.receivable)
            .set(Stays::deposit, in.deposit)
            .set(Stays::reminderDate, in.reminderDate)
            .set(Stays::leaveDate, in.leaveDate)
            .set(Stays::remarks, in.remarks)
            .set(Stays::settled, false)
            .set(Stays::date, in.date)
            .set(Stays::time, in.time)
            .set(Stays::kind, in.kind)
            .set(Stays::leaveTime, in.leaveTime)
            .set(Stays::reminderTime, in.reminderTime)
            .set(Stays::operatorName, in.operatorName);
        Journal::record(store, {MovementKind::deposit, done.voucher, {}, in.deposit, Direction::in, in.method});
        stays.insert(stay);
        // Uses the same voucher, room and dates as the stay just inserted, and runs in the same
        // transaction.
        House::takeHeldRoom(store, done.voucher, in.room, in.name, in.idNumber, in.startDate, in.leaveDate);
        // Once this is committed, the status test above turns away the next check-in for the room.
        rooms.updateByKey(Rooms::number, in.room, Row().set(Rooms::status, RoomState::occupied));
        recordCheckIn(store, in);
        transaction.commit();
    });
    // Holds the outcome of the last pass only, thanks to the reset at the start of the body.
    if (refusal)
        return *refusal;
    return done;
}

} // namespace vestrolo
