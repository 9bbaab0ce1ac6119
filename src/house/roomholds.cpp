// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/roomholds.h"

#include "store/clock.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"

#include <algorithm>

namespace vestrolo {

namespace {

QString day(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// Raw SQL conditions name no column definition for their values, so a date bound in one is first
// brought into its column's stored form here.
QVariant stored(const QString &table, const QString &column, const QVariant &value)
{
    return Store::toStored(Schema::table(table).columnOrThrow(column), value);
}

// The reservation's row while it is still there.
std::optional<Row> reservationRow(Store &store, qint64 reservation)
{
    // A reservation is known by its SQL row number, not by a column of its own, so a freed number
    // can later stand for another reservation; reservationState compares the names for that
    // reason.
    return store.table(Reservations::table).first(Condition::raw(QStringLiteral("rowid = ?"), {reservation}));
}

// Finds the hold in any state, also one whose room was given back. An empty result means that
// nothing was recorded for the reservation, which holdRoom and reservationState both treat as 有效.
std::optional<Row> holdOf(Store &store, qint64 reservation)
{
    Table holds = store.table(RoomHolds::table);
    return holds.first(Condition::equals(holds.def(), RoomHolds::reservation, reservation));
}

// Writes the reservation's hold: its row changed, or a new one.
void writeHold(Store &store, qint64 reservation, const QString &name, const Row &changes)
{
    Table holds = store.table(RoomHolds::table);
    const Condition mine = Condition::equals(holds.def(), RoomHolds::reservation, reservation);
    // An update touches only the columns in `changes`, so markReservation can set a state and
    // leave the days alone, and holdRoom can move the days and leave the state alone.
    if (holds.first(mine)) {
        holds.update(mine, changes);
        return;
    }
    Row row = changes;
    row.set(RoomHolds::reservation, QVariant(reservation)).set(RoomHolds::name, name);
    // holdRoom passes no state, so its new holds start as 有效; the one markReservation passes must
    // not be overwritten.
    if (!row.has(RoomHolds::state))
        row.set(RoomHolds::state, ReservationState::valid);
    holds.insert(row);
}

// The first other reservation that holds the room on one of the days.
std::optional<Row> otherHold(Store &store, const House::HoldInput &in)
{
    Table holds = store.table(RoomHolds::table);
    // Two spans that leave out their departure day overlap when each begins before the other ends.
    // For a wish from the 10th to the 12th, a hold from the 12th to the 14th fails the first
    // comparison and one from the 8th to the 10th fails the second, so neither blocks it; a hold
    // from the 11th to the 13th passes both and does. Holds that are 已入住 are left out by the
    // state: their guest's stay blocks the room instead.
    const Condition overlapping =
        Condition::whole(holds.def(), RoomHolds::room, in.room)
        && Condition::equals(holds.def(), RoomHolds::state, ReservationState::valid)
        && Condition::raw(QStringLiteral("%1 <> ?").arg(quoted(RoomHolds::reservation)), {in.reservation})
        && Condition::raw(QStringLiteral("%1 < ? AND %2 > ?").arg(quoted(RoomHolds::arrival), quoted(RoomHolds::departure)),
                          {stored(RoomHolds::table, RoomHolds::arrival, in.departure),
                           stored(RoomHolds::table, RoomHolds::departure, in.arrival)});
    // With several holds in the way, the refusal names the one that arrives first.
    return holds.first(overlapping, Order::by(RoomHolds::arrival));
}

// The other reservation or the stay that has the room on one of the days.
std::optional<Refusal> whoHasTheRoom(Store &store, const House::HoldInput &in)
{
    if (const std::optional<Row> other = otherHold(store, in)) {
        return Refusal{QStringLiteral("房间%1在%2至%3已由%4的预定占用，请重新排房！")
                           .arg(in.room, day(other->date(RoomHolds::arrival)), day(other->date(RoomHolds::departure)),
                                other->text(RoomHolds::name).trimmed()),
                       RoomHolds::room};
    }
    Table stays = store.table(Stays::table);
    const QDate today = Clock::today();
    // A stay's end depends on today, not just on its row, so the open stays of the room are loaded
    // and their days compared here instead of in the SQL.
    for (const Row &stay : stays.select(Condition::whole(stays.def(), Stays::room, in.room)
                                        && Condition::equals(stays.def(), Stays::settled, false))) {
        const QDate start = stay.date(Stays::startDate);
        // An overdue stay still blocks the room: planned to leave on the 10th but open on the
        // 12th, it ends on the 13th here. A hold arriving on the 12th is refused, one arriving on
        // the 13th is not.
        const QDate end = House::stayEnd(start, stay.date(Stays::leaveDate), today);
        // A stay without a start date is taken to have begun before the days asked for, so only
        // its end decides.
        if ((!start.isValid() || start < in.departure) && end > in.arrival) {
            return Refusal{QStringLiteral("房间%1已由住宿%2（%3）占用至%4，请重新排房！")
                               .arg(in.room, stay.text(Stays::voucher).trimmed(), stay.text(Stays::name).trimmed(), day(end)),
                           RoomHolds::room};
        }
    }
    return std::nullopt;
}

const Refusal kGone{QStringLiteral("该预定已经不存在，请重新选择！")};

} // namespace

QDate House::stayEnd(const QDate &start, const QDate &plannedDeparture, const QDate &today)
{
    // A planned departure on or before the start is ignored and the stay gets one day: start and
    // departure both on the 5th give the 6th. Without a start, a valid planned departure is taken
    // as it is.
    QDate end =
        plannedDeparture.isValid() && (!start.isValid() || plannedDeparture > start) ? plannedDeparture : start.addDays(1);
    // With neither date known, `end` is invalid and tomorrow stands in. On the 12th, a departure
    // planned for the 10th becomes the 13th, while one planned for the 20th stays.
    return std::max(end.isValid() ? end : today.addDays(1), today.addDays(1));
}

House::Outcome<House::Done> House::holdRoom(Store &store, const HoldInput &in)
{
    // Arriving and leaving on the same day is refused too: the departure day is free, so such a
    // hold would cover no day at all.
    if (!in.arrival.isValid() || !in.departure.isValid() || in.departure <= in.arrival)
        return Refusal{QStringLiteral("离开日期必须晚于到达日期！"), RoomHolds::departure};
    std::optional<Refusal> refusal;
    store.retrying([&] {
        // The body may run more than once, so a refusal left by an earlier attempt must not
        // outlive it.
        refusal.reset();
        Transaction transaction(store);
        // On a server the holds are this save's alone until it commits, and
        // it reads what the save before it wrote: another desk's hold of the
        // same room cannot come between the check and the write.
        store.table(RoomHolds::table).takeForSoleUse();
        // Read inside the transaction, since the reservation may have been deleted after the
        // screen listed it. Each refusal from here on returns before writeHold, so nothing has
        // been written by then.
        const std::optional<Row> reservation = reservationRow(store, in.reservation);
        if (!reservation) {
            refusal = kGone;
            return;
        }
        const std::optional<Row> hold = holdOf(store, in.reservation);
        // No hold yet is fine; a hold that is cancelled, not shown up or checked in must first be
        // set back to 有效 by markReservation.
        if (hold && hold->text(RoomHolds::state).trimmed() != ReservationState::valid) {
            refusal = Refusal{QStringLiteral("该预定的状态是%1，不能排房！").arg(hold->text(RoomHolds::state).trimmed())};
            return;
        }
        if (!store.table(Rooms::table).findByKey(Rooms::number, in.room)) {
            refusal = Refusal{QStringLiteral("无此房间号，请重新输入！"), RoomHolds::room};
            return;
        }
        // The single = is meant: the conflict is stored for the return after the block and tested
        // in the same step.
        if ((refusal = whoHasTheRoom(store, in)))
            return;
        // Emptying the note removes the request to place the reservation again that takeHeldRoom
        // leaves when another guest moves into its room.
        writeHold(store, in.reservation, reservation->text(Reservations::name).trimmed(),
                  Row()
                      .set(RoomHolds::room, in.room)
                      .set(RoomHolds::arrival, in.arrival)
                      .set(RoomHolds::departure, in.departure)
                      .set(RoomHolds::note, QString()));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

House::Outcome<House::Done> House::releaseRoom(Store &store, qint64 reservation)
{
    std::optional<Refusal> refusal;
    store.retrying([&] {
        refusal.reset();
        Transaction transaction(store);
        if (!reservationRow(store, reservation)) {
            refusal = kGone;
            return;
        }
        Table holds = store.table(RoomHolds::table);
        // Without a room the hold no longer matches in otherHold, yet its days and state remain. A
        // reservation that has no hold matches no row, and the release still succeeds.
        holds.update(Condition::equals(holds.def(), RoomHolds::reservation, reservation),
                     Row().set(RoomHolds::room, QString()).set(RoomHolds::note, QString()));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

QString House::reservationState(Store &store, const Row &reservation)
{
    // A hold of a row number used again by another reservation is not its.
    const std::optional<Row> hold = holdOf(store, reservation.rowId());
    if (!hold || hold->text(RoomHolds::name).trimmed() != reservation.text(Reservations::name).trimmed())
        return ReservationState::valid;
    return hold->text(RoomHolds::state).trimmed();
}

House::Outcome<House::Done> House::markReservation(Store &store, qint64 reservation, const QString &state)
{
    // otherHold and holdRoom compare states as text, so an unknown word stored here would silently
    // take the hold out of their checks.
    if (!ReservationState::all().contains(state))
        return Refusal{QStringLiteral("预定状态%1无效！").arg(state)};
    std::optional<Refusal> refusal;
    store.retrying([&] {
        refusal.reset();
        Transaction transaction(store);
        const std::optional<Row> row = reservationRow(store, reservation);
        if (!row) {
            refusal = kGone;
            return;
        }
        // A 已入住 reservation keeps its room in the row although otherHold skips it. Setting it back
        // to 有效 with that room would revive a hold that no conflict check has seen, so the room is
        // emptied in that case as well.
        Row changes;
        changes.set(RoomHolds::state, state);
        // Only a reservation that is 有效 or 已入住 keeps its room.
        if (state == ReservationState::cancelled || state == ReservationState::noShow || state == ReservationState::valid)
            changes.set(RoomHolds::room, QString());
        // For a reservation that was never given a room this inserts a hold without days, which
        // just records the state.
        writeHold(store, reservation, row->text(Reservations::name).trimmed(), changes);
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

House::Outcome<House::Done> House::extendStay(Store &store, const QString &voucher, const QDate &departure)
{
    std::optional<Refusal> refusal;
    store.retrying([&] {
        refusal.reset();
        Transaction transaction(store);
        // Only the stay is written, but holdRoom takes the same table, so no new hold can slip
        // onto the added days between the check and the update.
        store.table(RoomHolds::table).takeForSoleUse();
        Table stays = store.table(Stays::table);
        const std::optional<Row> stay = stays.findByKey(Stays::voucher, voucher);
        // An unknown voucher gets the same refusal as a settled stay.
        if (!stay || stay->logical(Stays::settled)) {
            refusal = Refusal{QStringLiteral("住宿%1已经结帐，不能延住！").arg(voucher)};
            return;
        }
        const QDate start = stay->date(Stays::startDate);
        if (!departure.isValid() || (start.isValid() && departure <= start)) {
            refusal = Refusal{QStringLiteral("离开日期必须晚于住宿日期！"), Stays::leaveDate};
            return;
        }
        // Only the other reservations count: the stay itself is no hold.
        const HoldInput days{-1, stay->text(Stays::room).trimmed(), start.isValid() ? start : Clock::today(), departure};
        // The -1 stands for no reservation, so otherHold leaves none out. The guest's own hold
        // became 已入住 at check-in and is not found.
        if (const std::optional<Row> other = otherHold(store, days)) {
            refusal = Refusal{QStringLiteral("房间%1在%2至%3已由%4的预定占用，不能延住！")
                                  .arg(days.room, day(other->date(RoomHolds::arrival)), day(other->date(RoomHolds::departure)),
                                       other->text(RoomHolds::name).trimmed()),
                              Stays::leaveDate};
            return;
        }
        stays.updateByKey(Stays::voucher, voucher,
                          Row().set(Stays::leaveDate, departure).set(Stays::reminderDate, departure.addDays(-1)));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

void House::takeHeldRoom(Store &store, const QString &voucher, const QString &room, const QString &name, const QString &idNumber,
                         const QDate &start, const QDate &plannedDeparture)
{
    Table holds = store.table(RoomHolds::table);
    // The end is at least tomorrow, so a hold arriving today is caught even when the stay has no
    // planned departure.
    const QDate end = stayEnd(start, plannedDeparture, Clock::today());
    const Condition held =
        Condition::whole(holds.def(), RoomHolds::room, room)
        && Condition::equals(holds.def(), RoomHolds::state, ReservationState::valid)
        && Condition::raw(QStringLiteral("%1 < ? AND %2 > ?").arg(quoted(RoomHolds::arrival), quoted(RoomHolds::departure)),
                          {stored(RoomHolds::table, RoomHolds::arrival, end),
                           stored(RoomHolds::table, RoomHolds::departure, start.isValid() ? start : Clock::today())});
    // The rows are fetched before the loop starts, so changing their state and room inside it does
    // not disturb the walk.
    for (const Row &hold : holds.select(held)) {
        const qint64 reservation = hold.integer(RoomHolds::reservation);
        const std::optional<Row> row = reservationRow(store, reservation);
        // The stored texts are trimmed but the arguments are not, so the caller must pass name and
        // ID number already trimmed. A hold whose reservation is gone is nobody's own.
        const bool guestsOwn =
            row && row->text(Reservations::name).trimmed() == name && row->text(Reservations::idNumber).trimmed() == idNumber;
        const Condition mine = Condition::equals(holds.def(), RoomHolds::reservation, reservation);
        // The guest's hold keeps its room but stops counting as 有效, leaving the stay to block the
        // room. Any other hold keeps its days and state and loses only the room, so holdRoom can
        // place it again.
        if (guestsOwn)
            holds.update(mine, Row().set(RoomHolds::state, ReservationState::checkedIn).set(RoomHolds::note, voucher));
        else
            holds.update(mine, Row()
                                   .set(RoomHolds::room, QString())
                                   .set(RoomHolds::note,
                                        QStringLiteral("房间%1已由住宿%2（%3）入住，请重新排房").arg(room, voucher, name)));
    }
}

} // namespace vestrolo
