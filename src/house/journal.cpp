// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/journal.h"

#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/stays.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <algorithm>

namespace vestrolo {

namespace {

// Builds the row without inserting it, so that a caller can still set further columns, as
// correctMethod does. The number is the caller's, read from lastNumber in the same transaction as
// the insert.
Row line(qint64 number, const House::Movement &movement)
{
    // One reading of the clock serves both date and time; two readings around midnight could pair
    // the old day with the new day's time.
    const QDateTime now = Clock::now();
    Row row;
    // An empty method is stored as cash for money in or out but stays empty for a charge. A
    // `corrects` of 0 marks a row that corrects no other, which correctMethod tests for.
    row.set(JournalLines::number, QVariant(number))
        .set(JournalLines::date, now.date())
        .set(JournalLines::time, now.time().toString(QStringLiteral("hh:mm:ss")))
        .set(JournalLines::operatorName, RunState::instance().manager())
        .set(JournalLines::desk, House::Journal::thisDesk())
        .set(JournalLines::kind, movement.kind)
        .set(JournalLines::voucher, movement.voucher.trimmed())
        .set(JournalLines::unit, movement.unit.trimmed())
        .set(JournalLines::amount, movement.amount)
        .set(JournalLines::direction, movement.direction)
        .set(JournalLines::method, movement.method.isEmpty() && movement.direction != Direction::charge ? PaymentMethod::cash
                                                                                                : movement.method)
        .set(JournalLines::corrects, QVariant(qint64(0)))
        .set(JournalLines::remarks, movement.remarks);
    return row;
}

// The journal began after the house had guests: each deposit held then is
// carried in as one opening row, so that the journal holds every deposit.
qint64 carryInOpenDeposits(Store &store, Table &journal, qint64 number = 0)
{
    Table stays = store.table(Stays::table);
    for (const Row &stay : stays.select(Condition::equals(stays.def(), Stays::settled, false), Order::by(Stays::voucher))) {
        const Fixed2 deposit = stay.fixed(Stays::deposit);
        // A stay without a deposit uses up no number, so the opening rows are numbered without
        // gaps.
        if (deposit.isZero())
            continue;
        journal.insert(line(++number, {MovementKind::opening, stay.text(Stays::voucher), {}, deposit, Direction::in, {}}));
    }
    return number;
}

} // namespace

QString House::Journal::thisDesk() { return QSysInfo::machineHostName().left(40); }

qint64 House::Journal::lastNumber(Store &store)
{
    // The greatest number alone, from the number's index: every line a save
    // writes asks for it.
    const TableDef &journal = Schema::table(JournalLines::table);
    QSqlQuery q = store.execFor(journal, QStringLiteral("SELECT max(%1) FROM %2")
                                             .arg(quoted(JournalLines::number), journal.qualifiedName(store.backendFor(journal))));
    // max over an empty table still gives one row, holding NULL, which toLongLong turns into 0.
    return q.next() ? q.value(0).toLongLong() : 0;
}

void House::Journal::record(Store &store, const Movement &movement)
{
    // Tested first, so a zero movement does not set off the opening rows either. Negative amounts
    // pass.
    if (movement.amount.isZero())
        return;
    Table journal = store.table(JournalLines::table);
    qint64 number = lastNumber(store);
    // With three deposits held, the opening rows take 1 to 3 and the movement becomes 4; with none
    // held it becomes 1.
    if (number == 0)
        number = carryInOpenDeposits(store, journal);
    journal.insert(line(number + 1, movement));
}

void House::Journal::recordSettlement(Store &store, const QString &stayVoucher, const QString &kind, Fixed2 refund,
                                      const QString &method)
{
    if (kind == SettlementKind::credit)
        return;
    // The sign of the refund picks the direction: 50.00 goes out as a refund, -30.00 comes in as
    // 30.00 collected. An even settlement takes the second branch, where record drops the 0.
    if (refund > Fixed2())
        record(store, {MovementKind::refund, stayVoucher, {}, refund, Direction::out, method});
    else
        record(store, {MovementKind::collected, stayVoucher, {}, -refund, Direction::in, method});
}

std::vector<Row> House::Journal::rows(Store &store, qint64 after, qint64 upTo, const QString &operatorName)
{
    Table journal = store.table(JournalLines::table);
    const QString number = quoted(JournalLines::number);
    // `after` is excluded and `upTo` included: 10 and 12 give rows 11 and 12, so adjoining spans
    // share no row.
    Condition condition = Condition::raw(number + QStringLiteral(" > ?"), {QVariant(after)});
    if (upTo > 0)
        condition = condition && Condition::raw(number + QStringLiteral(" <= ?"), {QVariant(upTo)});
    if (!operatorName.isEmpty())
        condition = condition && Condition::whole(journal.def(), JournalLines::operatorName, operatorName);
    return journal.select(condition, Order::by(JournalLines::number));
}

House::Outcome<House::Done> House::Journal::correctMethod(Store &store, qint64 number, const QString &method,
                                                         qint64 shiftAfter)
{
    if (!PaymentMethod::all().contains(method))
        return Refusal{QStringLiteral("付款方式%1不存在！").arg(method), JournalLines::method};
    Table journal = store.table(JournalLines::table);
    std::optional<Refusal> refusal;
    store.retrying([&] {
        // The block may run more than once; a refusal of an earlier attempt must not outlive it.
        refusal.reset();
        Transaction transaction(store);
        const std::optional<Row> found = journal.first(
            Condition::raw(quoted(JournalLines::number) + QStringLiteral(" = ?"), {QVariant(number)}));
        // Rows up to `shiftAfter` belong to earlier shifts. A row that is itself half of a
        // correction is refused too: corrections hang on the original row, where the loop below
        // finds them.
        if (!found || number <= shiftAfter || !MovementKind::money().contains(found->text(JournalLines::kind).trimmed())
            || found->integer(JournalLines::corrects) != 0) {
            refusal = Refusal{QStringLiteral("流水%1不是本班的收付款，不能更正付款方式！").arg(number), JournalLines::number};
            return;
        }
        // The method the movement has now: its own, or that of its last correction.
        QString current = found->text(JournalLines::method).trimmed();
        // A correction is two rows, and only the positive one names the new method. If row 5 took
        // 100.00 in cash and rows 8 and 9 hold -100.00 and 100.00, the method of row 9 counts; in
        // number order the last correction wins.
        for (const Row &correction : journal.select(
                 Condition::raw(quoted(JournalLines::corrects) + QStringLiteral(" = ?"), {QVariant(number)}),
                 Order::by(JournalLines::number)))
            if (correction.fixed(JournalLines::amount) > Fixed2())
                current = correction.text(JournalLines::method).trimmed();
        // Compared with the present method, not the first one, so a movement can be moved back to
        // the method it began with.
        if (current == method) {
            refusal = Refusal{QStringLiteral("流水%1的付款方式已经是%2！").arg(number).arg(method), JournalLines::method};
            return;
        }
        const Movement original{found->text(JournalLines::kind).trimmed(), found->text(JournalLines::voucher),
                                found->text(JournalLines::unit), found->fixed(JournalLines::amount),
                                found->text(JournalLines::direction).trimmed(), current,
                                QStringLiteral("更正付款方式")};
        // Read once for both rows. Row `number` exists, so the journal is not empty and needs no
        // opening rows.
        const qint64 last = lastNumber(store);
        Movement takenOff = original;
        // The direction stays and only the sign turns, so the pair adds up to 0 and the totals of
        // money in and out do not change, just their split by method.
        takenOff.amount = -original.amount;
        Movement putOn = original;
        putOn.method = method;
        journal.insert(line(last + 1, takenOff).set(JournalLines::corrects, QVariant(number)));
        journal.insert(line(last + 2, putOn).set(JournalLines::corrects, QVariant(number)));
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return Done{};
}

House::Journal::Holding House::Journal::holding(Store &store)
{
    Holding held;
    held.last = lastNumber(store);
    for (const Row &row : store.table(JournalLines::table).select()) {
        ++held.rows;
        const QString direction = row.text(JournalLines::direction).trimmed();
        // Charge rows count in `rows` but in neither sum, as they move no money at the desk.
        if (direction == Direction::in)
            held.moneyIn = held.moneyIn + row.fixed(JournalLines::amount);
        else if (direction == Direction::out)
            held.moneyOut = held.moneyOut + row.fixed(JournalLines::amount);
    }
    return held;
}

QStringList House::Journal::clearedWithIt() { return {Tables::stays, Tables::checkouts, Tables::ledger}; }

void House::Journal::recordCleared(Store &store, const Holding &before)
{
    store.retrying([&] {
        Transaction transaction(store);
        Table journal = store.table(JournalLines::table);
        // The emptied journal would begin again at 1. Going on from `before.last`, 120 giving 121,
        // keeps new rows above the last number stored with a closed business day, which
        // auditFindings compares with.
        const qint64 number = std::max(before.last, lastNumber(store)) + 1;
        // Inserted directly, because record would drop a line with an amount of 0.
        journal.insert(line(number, {MovementKind::cleared, {}, {}, Fixed2(), Direction::charge, {},
                                     QStringLiteral("清除流水%1条，收入%2，支出%3")
                                         .arg(before.rows)
                                         .arg(before.moneyIn.toString(), before.moneyOut.toString())}));
        carryInOpenDeposits(store, journal, number);
        transaction.commit();
    });
}

} // namespace vestrolo
