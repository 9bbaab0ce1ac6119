// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/nightaudit.h"

#include "house/roomholds.h"
#include "store/tables/roomholds.h"

#include "house/journal.h"
#include "house/stayrules.h"
#include "store/clock.h"
#include "store/housesettings.h"
#include "store/runstate.h"
#include "store/sql/dialect.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/journal.h"
#include "store/tables/reservations.h"
#include "store/tables/stays.h"

namespace vestrolo {

namespace {

// `op` goes into the SQL as it stands, so it must be a comparison operator written in the code;
// the day itself is bound, in the form its column stores.
Condition dayIs(const Table &table, const QString &column, const QDate &day, const QString &op = QStringLiteral("="))
{
    return Condition::raw(quoted(column) + u' ' + op + QStringLiteral(" ?"),
                          {Store::toStored(table.def().columnOrThrow(column), day)});
}

// Copies what the night costs as the stay stands now. closeDay stores price, discount and amount
// together, so a later change to the stay leaves a posted night as it was.
House::Night nightOf(const Row &stay)
{
    House::Night night;
    night.voucher = stay.text(Stays::voucher).trimmed();
    night.room = stay.text(Stays::room).trimmed();
    night.kind = stay.text(Stays::kind).trimmed();
    night.price = stay.fixed(Stays::price);
    night.discount = StayRules::discountOf(night.kind, stay.fixed(Stays::discount));
    night.amount = night.price.percent(night.discount);
    return night;
}

// The match is by whole name and start day alone: a stay already settled counts as well, and so
// does one that began after the planned arrival.
bool arrivedSince(const Table &stays, const Row &reservation)
{
    const QDate arrival = reservation.date(Reservations::arrival);
    return bool(stays.first(Condition::whole(stays.def(), Stays::name, reservation.text(Reservations::name).trimmed())
                            && dayIs(stays, Stays::startDate, arrival, QStringLiteral(">="))));
}

} // namespace

Fixed2 House::AuditFindings::revenue() const
{
    Fixed2 total;
    for (const Night &night : nights)
        total = total + night.amount;
    return total;
}

QDate House::lastClosedDay(Store &store)
{
    const std::optional<Row> last = store.table(BusinessDays::table).last(Condition::all(), Order::by(BusinessDays::day));
    return last ? last->date(BusinessDays::day) : QDate();
}

bool House::isClosed(Store &store, const QDate &day)
{
    const Table days = store.table(BusinessDays::table);
    return bool(days.first(dayIs(days, BusinessDays::day, day)));
}

// Days are closed one by one without gaps. With 3 May closed last and today 6 May, the 4th is due,
// then the 5th and the 6th; once today is closed, nothing is due until tomorrow.
std::optional<QDate> House::dayToAudit(Store &store, const QDate &today)
{
    const QDate last = lastClosedDay(store);
    // A house that has closed no day yet starts with today, so no earlier nights are posted.
    const QDate next = last.isValid() ? last.addDays(1) : today;
    if (next > today)
        return std::nullopt;
    return next;
}

// Only reads, so it can also be used to show what an audit would do; closeDay calls it again
// inside its own transaction and posts from that result.
House::AuditFindings House::auditFindings(Store &store, const QDate &day)
{
    AuditFindings found;
    found.day = day;
    const Table stays = store.table(Stays::table);
    const Table nights = store.table(Nights::table);
    const Condition open = Condition::equals(stays.def(), Stays::settled, false);
    // Only stays open at this moment are looked at; one settled before the audit gets no night
    // here. The three checks are independent, so an overdue stay is still charged for its night.
    for (const Row &stay : stays.select(open, Order::by(Stays::room))) {
        const QDate start = stay.date(Stays::startDate);
        // A stay is charged from its start day on, so one starting on 5 May has no night for the
        // 4th. The key of voucher and day keeps a night already posted from being posted twice.
        if (start.isValid() && start <= day
            && !nights.first(Condition::whole(nights.def(), Nights::key, Nights::keyOf(stay.text(Stays::voucher), day))))
            found.nights.push_back(nightOf(stay));
        // A stay due to leave on the audited day itself already counts as overdue if it is still
        // open.
        const QDate leave = stay.date(Stays::leaveDate);
        if (leave.isValid() && leave <= day)
            found.overdue.push_back(stay);
        const QDate reminder = stay.date(Stays::reminderDate);
        if (stay.text(Stays::kind).trimmed() == SettlementKind::discount && reminder.isValid() && reminder <= day)
            found.depositsShort.push_back(stay);
    }
    const Table reservations = store.table(Reservations::table);
    // Takes only arrivals planned for exactly this day, and of those the reservations still valid,
    // so one already in another state is not marked again.
    for (const Row &reservation : reservations.select(dayIs(reservations, Reservations::arrival, day)))
        if (!arrivedSince(stays, reservation) && reservationState(store, reservation) == ReservationState::valid)
            found.notArrived.push_back(reservation);
    const Table days = store.table(BusinessDays::table);
    if (const std::optional<Row> closed = days.last(Condition::all(), Order::by(BusinessDays::day))) {
        const Table journal = store.table(JournalLines::table);
        // Late entries were numbered after the last closing but dated on or before the day it
        // closed. If 4 May closed at number 200, row 203 dated 4 May is late and row 204 dated 5
        // May is not. Night rows are left out, being the audit's own postings.
        found.lateEntries =
            journal.select(Condition::raw(quoted(JournalLines::number) + QStringLiteral(" > ?"),
                                          {QVariant(closed->integer(BusinessDays::lastNumber))})
                               && dayIs(journal, JournalLines::date, closed->date(BusinessDays::day), QStringLiteral("<="))
                               && Condition::raw(quoted(JournalLines::kind) + QStringLiteral(" <> ?"), {MovementKind::night}),
                           Order::by(JournalLines::number));
    }
    return found;
}

House::Outcome<House::AuditFindings> House::closeDay(Store &store, const QDate &day, const QDate &today,
                                                     const std::function<void(int, int)> &progress)
{
    const QString dayText = day.toString(QStringLiteral("yyyy年M月d日"));
    Table nights = store.table(Nights::table);
    Table days = store.table(BusinessDays::table);
    std::optional<Refusal> refusal;
    AuditFindings found;
    // Reading, posting and closing are one transaction: a crash leaves the
    // day open with nothing posted, and saves of all desks take turns, so a
    // second desk finds the day closed.
    store.retrying([&] {
        refusal.reset();
        Transaction transaction(store);
        // On a server the business days are taken before anything is read:
        // an audit of another desk still open is waited for, and its day is
        // then seen closed (the snapshot begins after the lock).
        if (store.backend() == Backend::Postgres)
            store.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(days.def().qualifiedName()));
        // Tested before the due day, since a closed day is not due either and would otherwise get
        // the less exact message.
        if (isClosed(store, day)) {
            refusal = Refusal{QStringLiteral("营业日%1已经夜审，不能重复夜审！").arg(dayText)};
            return;
        }
        // An empty result also differs from `day`, so the call is refused when nothing is due.
        if (dayToAudit(store, today) != day) {
            refusal = Refusal{QStringLiteral("营业日%1不是待夜审的营业日！").arg(dayText)};
            return;
        }
        // Read inside the transaction, so what is posted matches the books at this moment and not
        // an earlier preview.
        found = auditFindings(store, day);
        const int total = int(found.nights.size());
        int posted = 0;
        for (const Night &night : found.nights) {
            nights.insert(Row()
                              .set(Nights::key, Nights::keyOf(night.voucher, day))
                              .set(Nights::voucher, night.voucher)
                              .set(Nights::room, night.room)
                              .set(Nights::night, day)
                              .set(Nights::price, night.price)
                              .set(Nights::discount, night.discount)
                              .set(Nights::amount, night.amount)
                              .set(Nights::kind, night.kind));
            // Posted as a charge, so it adds nothing to the money in or out. A night with an
            // amount of 0 keeps its row in the nights table but gets no journal row.
            Journal::record(store, {MovementKind::night, night.voucher, {}, night.amount, Direction::charge, {}});
            // The count starts again at 1 if the block is run again.
            if (progress)
                progress(++posted, total);
        }
        // A reservation of the day whose guest never came is 未到: its room,
        // if it held one, is free again.
        for (const Row &reservation : found.notArrived)
            markReservation(store, reservation.rowId(), ReservationState::noShow);
        // The date of the closing, which can be later than the day closed.
        const QDateTime now = Clock::now();
        // Written after the night rows, so that `lastNumber` covers them and the next audit looks
        // for late entries only beyond this one's postings.
        days.insert(Row()
                        .set(BusinessDays::day, day)
                        .set(BusinessDays::date, now.date())
                        .set(BusinessDays::time, now.time().toString(QStringLiteral("hh:mm:ss")))
                        .set(BusinessDays::operatorName, RunState::instance().manager())
                        .set(BusinessDays::desk, Journal::thisDesk())
                        .set(BusinessDays::lastNumber, QVariant(Journal::lastNumber(store)))
                        .set(BusinessDays::nights, QVariant(qint64(total)))
                        .set(BusinessDays::revenue, found.revenue()));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return found;
}

namespace {
// The key under which auditHour and setAuditHour share the value; under another key an hour
// already stored would no longer be found.
const QString kAuditHour = QStringLiteral("夜审时间");
} // namespace

QTime House::auditHour(Store &store)
{
    // Text that is not in this form, the empty text included, gives an invalid time, which stands
    // for no hour set.
    return QTime::fromString(HouseSettings::value(store, kAuditHour), QStringLiteral("hh:mm"));
}

void House::setAuditHour(Store &store, const QTime &hour)
{
    store.retrying([&] {
        Transaction transaction(store);
        // An invalid hour is stored as empty text, which auditHour reads back as invalid.
        HouseSettings::setValue(store, kAuditHour, hour.isValid() ? hour.toString(QStringLiteral("hh:mm")) : QString());
        transaction.commit();
    });
}

QDate House::dueByHour(const QDateTime &now, const QTime &hour)
{
    // Shifting the clock back by the hour makes the date change at that hour instead of midnight.
    // With 23:00, 22:59 on 5 May still gives the 4th and 23:00 gives the 5th.
    const QDate day = now.addSecs(-hour.msecsSinceStartOfDay() / 1000).date();
    // An hour before noon closes the day before. With 02:00, 01:30 on 5 May shifts to the 4th and
    // gives the 3rd; from 02:00 on it gives the 4th.
    return hour < QTime(12, 0) ? day.addDays(-1) : day;
}

} // namespace vestrolo
