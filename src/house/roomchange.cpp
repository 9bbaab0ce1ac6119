// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/roomchange.h"

#include "house/cleaning.h"
#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"

namespace vestrolo {

namespace {

// Moves an open stay to a free room and supplies the lists such a move is chosen from. Those lists
// are read outside the move's transaction and may be stale by the time of the move, so changeRoom
// checks both rooms again before it writes. An open stay is one whose settled flag is false, and
// the helpers here apply that rule to queries and to single rows alike.
Condition openStays(const Table &stays) { return Condition::equals(stays.def(), Stays::settled, false); }

Condition openStaysIn(const Table &stays, const QString &room)
{
    return Condition::whole(stays.def(), Stays::room, room) && openStays(stays);
}

// Only the stored room number is trimmed, so the room passed in must carry no trailing blanks.
bool isOpenIn(const std::optional<Row> &stay, const QString &room)
{
    return stay && !stay->logical(Stays::settled) && stay->text(Stays::room).trimmed() == room;
}

} // namespace

House::Outcome<House::RoomChanged> House::changeRoom(Store &store, const RoomChangeInput &in)
{
    if (in.target.isEmpty() || in.target == in.source)
        return Refusal{QStringLiteral("目标房间号与源房间号不能重复！")};

    Table stays = store.table(Stays::table);
    Table rooms = store.table(Rooms::table);
    // Made from the input alone, so each retry writes the same remarks.
    const RoomChanged done{StayRules::moveText(in.source, in.target)};
    std::optional<Refusal> refusal;
    // The checks and the three writes are one transaction: a check-in or a
    // room change in another window cannot come between; on a server one of
    // another desk that does runs it again.
    store.retrying([&] {
        // A refusal left from an earlier run would otherwise hide the success of a later one.
        refusal.reset();
        Transaction transaction(store);
        if (in.voucher.isEmpty() || !isOpenIn(stays.findByKey(Stays::voucher, in.voucher), in.source)) {
            // Checked out or moved in another window since it was chosen.
            refusal = Refusal{QStringLiteral("房间%1的住宿已经结帐或调走，请重新选择源房间号！").arg(in.source),
                              RoomChangeField::source};
            return;
        }
        const std::optional<Row> target = rooms.findByKey(Rooms::number, in.target);
        // The status alone is not enough: a room marked free may still have an open stay, and
        // moving in would put two stays in it.
        if (!target || target->text(Rooms::status).trimmed() != RoomState::free || stays.first(openStaysIn(stays, in.target))) {
            refusal = Refusal{QStringLiteral("目标房间%1已经不是空闲房间，请重新选择！").arg(in.target), RoomChangeField::target};
            return;
        }
        // This must come before the source room is searched for open stays, or the search would
        // find the moving stay itself and the old room would not be freed.
        stays.updateByKey(Stays::voucher, in.voucher, Row().set(Stays::room, in.target).set(Stays::remarks, done.remarks));
        // The old room is free unless another open stay is still in it.
        if (!stays.first(openStaysIn(stays, in.source)))
            rooms.updateByKey(Rooms::number, in.source, Row().set(Rooms::status, RoomState::free));
        rooms.updateByKey(Rooms::number, in.target, Row().set(Rooms::status, RoomState::occupied));
        // Called before the commit and whether or not another stay remains in the old room.
        House::leaveRoomDirty(store, in.source);
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return done;
}

std::vector<House::OpenStayInRoom> House::openStaysByRoom(Store &store)
{
    Table stays = store.table(Stays::table);
    std::vector<OpenStayInRoom> open;
    for (const Row &stay : stays.select(openStays(stays), Order::by(Stays::room)))
        open.push_back({stay.text(Stays::room).trimmed(), stay.text(Stays::voucher).trimmed()});
    return open;
}

std::optional<Row> House::openStayInRoom(Store &store, const QString &room, const QString &voucher)
{
    Table stays = store.table(Stays::table);
    std::optional<Row> stay = stays.findByKey(Stays::voucher, voucher);
    // The voucher decides first, because a room with two open stays is listed twice and the room
    // number could not tell them apart.
    if (!isOpenIn(stay, room))
        stay = stays.first(openStaysIn(stays, room));
    return stay;
}

QStringList House::freeRoomsAt(Store &store, Fixed2 price)
{
    Table rooms = store.table(Rooms::table);
    QStringList free = rooms.texts(Rooms::number,
                                   Condition::whole(rooms.def(), Rooms::status, RoomState::free)
                                       && Condition::equals(rooms.def(), Rooms::price, QVariant::fromValue(price)),
                                   Order::by(Rooms::number));
    for (QString &number : free)
        number = number.trimmed();
    return free;
}

std::optional<House::MoveTargets> House::moveTargets(Store &store, const QString &sourceRoom)
{
    const std::optional<Row> room = store.table(Rooms::table).findByKey(Rooms::number, sourceRoom);
    if (!room)
        return std::nullopt;
    const Fixed2 price = room->fixed(Rooms::price);
    // An existing room with no free room at its price gives an empty list, which differs from the
    // missing room above.
    return MoveTargets{price, freeRoomsAt(store, price)};
}

} // namespace vestrolo
