// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/cleaning.h"

#include "store/clock.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/cleaning.h"
#include "store/tables/extrarights.h"
#include "store/tables/purview.h"

namespace vestrolo {

namespace {

// Keeps one row per room with its cleaning state, the time of the change and the operator. A
// check-out marks the room dirty, making up turns dirty into clean or into waiting for inspection,
// and passing the inspection turns the latter into clean. Both of these steps read the current
// states inside their own transaction and skip rooms in another state. The right to inspect comes
// from the operator's level or from a separate table of extra rights.
void setState(Store &store, const QString &room, const QString &state, const QString &operatorName)
{
    Table cleaning = store.table(Cleaning::table);
    const Row changes =
        Row().set(Cleaning::state, state).set(Cleaning::changed, Clock::now()).set(Cleaning::operatorName, operatorName);
    // No row updated means the room has none yet, so the same values are inserted with the room
    // number added.
    if (cleaning.updateByKey(Cleaning::room, room, changes) == 0) {
        Row row = changes;
        cleaning.insert(row.set(Cleaning::room, room));
    }
}

} // namespace

// The empty operator name replaces that of whoever last changed the room's state.
void House::leaveRoomDirty(Store &store, const QString &room) { setState(store, room, CleanState::dirty, QString()); }

House::Outcome<House::Done> House::makeUp(Store &store, const QStringList &rooms, const QString &operatorName,
                                          bool withInspection)
{
    store.retrying([&] {
        Transaction transaction(store);
        // Read within the retried block, so a rerun judges the rooms by their state at that time.
        const QHash<QString, QString> unclean = uncleanRooms(store);
        for (const QString &room : rooms) {
            // A room 待查 is made up already: only its inspection ends it.
            if (unclean.value(room) == CleanState::dirty)
                setState(store, room, withInspection ? CleanState::inspect : CleanState::clean, operatorName);
        }
        transaction.commit();
    });
    return Done{};
}

House::Outcome<House::Done> House::passInspection(Store &store, const QStringList &rooms, const QString &operatorName)
{
    if (!mayInspect(store, operatorName))
        return Refusal{QStringLiteral("您没有查房的权限，不能结束待查！"), {}, QStringLiteral("操作失败")};
    store.retrying([&] {
        Transaction transaction(store);
        const QHash<QString, QString> unclean = uncleanRooms(store);
        for (const QString &room : rooms) {
            // A dirty room is passed over, so an inspection cannot stand in for making it up.
            if (unclean.value(room) == CleanState::inspect)
                setState(store, room, CleanState::clean, operatorName);
        }
        transaction.commit();
    });
    return Done{};
}

bool House::mayInspect(Store &store, const QString &operatorName)
{
    const std::optional<Row> op = store.table(Purview::table).findByKey(Purview::name, operatorName);
    // An unknown name yields false.
    return op && mayInspect(store, *op);
}

bool House::mayInspect(Store &store, const Row &operatorRow)
{
    if (operatorRow.text(Purview::level).trimmed() == u"1")
        return true;
    // Extra rights are keyed by the operator's number, not the name; an operator without a row
    // there has no right.
    const std::optional<Row> rights =
        store.table(ExtraRights::table).findByKey(ExtraRights::operatorNumber, operatorRow.text(Purview::number).trimmed());
    return rights && rights->logical(ExtraRights::inspect);
}

void House::setMayInspect(Store &store, const QString &operatorNumber, bool may)
{
    Table rights = store.table(ExtraRights::table);
    const Row changes = Row().set(ExtraRights::inspect, may);
    // Taking the right away also goes through here: it stores false and keeps the row.
    if (rights.updateByKey(ExtraRights::operatorNumber, operatorNumber, changes) == 0) {
        Row row = changes;
        rights.insert(row.set(ExtraRights::operatorNumber, operatorNumber));
    }
}

QHash<QString, QString> House::uncleanRooms(Store &store)
{
    QHash<QString, QString> unclean;
    Table cleaning = store.table(Cleaning::table);
    // Clean rooms and rooms without a row are both absent from the result, so looking them up
    // gives an empty string that matches neither state.
    for (const QStringList &row : cleaning.texts({Cleaning::room, Cleaning::state},
                                                 Condition::raw(QStringLiteral("%1 <> ?").arg(quoted(Cleaning::state)),
                                                                {CleanState::clean})))
        unclean.insert(row.at(0).trimmed(), row.at(1).trimmed());
    return unclean;
}

} // namespace vestrolo
