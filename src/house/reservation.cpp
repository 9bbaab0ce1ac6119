// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/reservation.h"

#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/reservations.h"

namespace vestrolo {

// Refuses a reservation without a name or ID number, and otherwise builds its row and inserts it
// in a transaction of its own that can be run again.
House::Outcome<House::Reserved> House::reserve(Store &store, const ReservationInput &in)
{
    // Only emptiness is tested, so the texts must arrive trimmed. The refusal points to the name
    // column even when just the ID number is missing.
    if (in.name.isEmpty() || in.idNumber.isEmpty())
        return Refusal{QStringLiteral("名称和证件号码不能为空"), Reservations::name};

    Row reservation;
    reservation.set(Reservations::name, in.name)
        .set(Reservations::idKind, in.idKind)
        .set(Reservations::idNumber, in.idNumber)
        .set(Reservations::phone, in.phone)
        .set(Reservations::address, in.address)
        .set(Reservations::employer, in.employer)
        .set(Reservations::roomType, in.roomType)
        .set(Reservations::price, in.price)
        .set(Reservations::arrival, in.arrival)
        .set(Reservations::daysBooked, in.daysBooked)
        .set(Reservations::prepayment, in.prepayment)
        .set(Reservations::remarks, in.remarks)
        .set(Reservations::date, in.date)
        .set(Reservations::operatorName, in.operatorName)
        .set(Reservations::time, in.time);
    Reserved done;
    Table reservations = store.table(Reservations::table);
    store.retrying([&] {
        Transaction transaction(store);
        // Set anew on each run, so after a retry the caller gets the place from the run that
        // committed.
        done.place = reservations.insert(reservation);
        transaction.commit();
    });
    return done;
}

} // namespace vestrolo
