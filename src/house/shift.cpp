// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/shift.h"

#include "house/journal.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/journal.h"

#include <map>

namespace vestrolo {

namespace {

void sum(House::ShiftFigures &figures)
{
    // Groups the movements by kind and method. The sums are added to what `figures` already holds,
    // so `lines`, `cashIn` and `cashOut` must still be empty when it comes in.
    std::map<std::pair<QString, QString>, House::ShiftLine> lines;
    for (const Row &row : figures.movements) {
        const QString direction = row.text(JournalLines::direction).trimmed();
        // Charges count neither in the lines nor in the cash totals.
        if (direction == Direction::charge)
            continue;
        const QString kind = row.text(JournalLines::kind).trimmed();
        const QString method = row.text(JournalLines::method).trimmed();
        const Fixed2 amount = row.fixed(JournalLines::amount);
        House::ShiftLine &line = lines[{kind, method}];
        line.kind = kind;
        line.method = method;
        line.direction = direction;
        // A correction's two rows move a movement from one method to another.
        if (row.integer(JournalLines::corrects) == 0 || amount > Fixed2())
            ++line.count;
        else
            --line.count;
        // A receipt of 100 in cash that is corrected to another method shows the effect: the cash
        // line goes from 1 movement and 100 to none and 0, and the other method's line gets 1 and
        // 100. The negative row takes the 100 out of the cash total too.
        line.amount = line.amount + amount;
        if (method == PaymentMethod::cash)
            (direction == Direction::in ? figures.cashIn : figures.cashOut) =
                (direction == Direction::in ? figures.cashIn : figures.cashOut) + amount;
    }
    const QStringList kinds = MovementKind::money();
    const QStringList methods = PaymentMethod::all();
    // A line that cancelled out is dropped. If the corrected movement belongs to an earlier shift,
    // the old method's line stands at -1 and -100 here; it stays, because its amount still has to
    // show.
    for (auto &[key, line] : lines)
        if (line.count > 0 || !line.amount.isZero())
            figures.lines.push_back(line);
    // The map yields text order; the summary follows the order of the two lists instead. A kind or
    // method missing from its list has index -1 and comes first.
    std::sort(figures.lines.begin(), figures.lines.end(), [&](const House::ShiftLine &a, const House::ShiftLine &b) {
        return std::pair(kinds.indexOf(a.kind), methods.indexOf(a.method))
               < std::pair(kinds.indexOf(b.kind), methods.indexOf(b.method));
    });
}

std::optional<Row> lastShiftOf(Store &store, const QString &operatorName)
{
    Table shifts = store.table(Shifts::table);
    // The highest shift number decides which handover is the last, not its date and time.
    return shifts.last(Condition::whole(shifts.def(), Shifts::operatorName, operatorName), Order::by(Shifts::number));
}

House::ShiftFigures figures(Store &store, const QString &operatorName, const QDate &today)
{
    House::ShiftFigures f;
    f.operatorName = operatorName;
    if (const std::optional<Row> last = lastShiftOf(store, operatorName)) {
        // `after` is exclusive, so an operator's shifts join without gap or overlap: a handover up
        // to row 120 makes the next shift begin with row 121.
        f.after = last->integer(Shifts::toNumber);
        f.startDate = last->date(Shifts::date);
        f.startTime = last->text(Shifts::time).trimmed();
    } else {
        // No handover yet: the shift began with the day.
        Table journal = store.table(JournalLines::table);
        const TableDef &def = journal.def();
        // The first row of the day is looked for among all operators' rows, since it only marks
        // where the day begins in the journal.
        const std::optional<Row> firstToday =
            journal.first(Condition::raw(quoted(JournalLines::date) + QStringLiteral(" >= ?"),
                                         {Store::toStored(def.columnOrThrow(JournalLines::date), today)}),
                          Order::by(JournalLines::number));
        // One less than the first row, because `after` itself is left out: a first row of 41 gives
        // 40. With no row today, `after` equals `upTo` and the shift is empty.
        f.after = firstToday ? firstToday->integer(JournalLines::number) - 1 : House::Journal::lastNumber(store);
        f.startDate = today;
        f.startTime = QStringLiteral("00:00:00");
    }
    // The upper end is fixed before the rows are read, so a movement booked later falls into the
    // next shift and not between the two.
    f.upTo = House::Journal::lastNumber(store);
    f.movements = House::Journal::rows(store, f.after, f.upTo, operatorName);
    sum(f);
    return f;
}

} // namespace

House::ShiftFigures House::openShift(Store &store, const QString &operatorName, const QDate &today)
{
    return figures(store, operatorName, today);
}

House::ShiftFigures House::shiftOf(Store &store, const Row &shift)
{
    ShiftFigures f;
    f.operatorName = shift.text(Shifts::operatorName).trimmed();
    // The stored row bounds pick the movements and the sums are worked out again from the journal;
    // the cash amounts stored in the shift's row are not read.
    f.after = shift.integer(Shifts::fromNumber);
    f.upTo = shift.integer(Shifts::toNumber);
    f.startDate = shift.date(Shifts::startDate);
    f.startTime = shift.text(Shifts::startTime).trimmed();
    f.movements = Journal::rows(store, f.after, f.upTo, f.operatorName);
    sum(f);
    return f;
}

Fixed2 House::lastCounted(Store &store)
{
    const std::optional<Row> last = store.table(Shifts::table).last(Condition::all(), Order::by(Shifts::number));
    return last ? last->fixed(Shifts::counted) : Fixed2();
}

House::Outcome<House::HandedOver> House::handOver(Store &store, const HandOverInput &in)
{
    // A name made of blanks counts as not logged in.
    if (in.operatorName.trimmed().isEmpty())
        return Refusal{QStringLiteral("请先登录，再交班！"), Shifts::operatorName};
    Table shifts = store.table(Shifts::table);
    HandedOver done;
    store.retrying([&] {
        Transaction transaction(store);
        // `done` lives outside the body, and each attempt overwrites its figures and row, so what
        // is returned comes from the last attempt.
        done.figures = figures(store, in.operatorName.trimmed(), in.today);
        // Shift numbers run on across all operators, starting at 1. lastShiftOf and lastCounted
        // rely on them growing with each handover.
        const std::optional<Row> last = shifts.last(Condition::all(), Order::by(Shifts::number));
        const QDateTime now = Clock::now();
        // A float of 200 with 500 in and 120 out makes 580 expected. If 570 is counted, the
        // difference stored below is -10: negative means that cash is short.
        const Fixed2 expected = expectedCash(in.cashFloat, done.figures);
        // `fromNumber` takes `after`, the row before the shift's first one, so shiftOf can use it
        // unchanged. `toNumber` becomes the lower bound of this operator's next shift.
        done.shift = Row()
                         .set(Shifts::number, QVariant(last ? last->integer(Shifts::number) + 1 : 1))
                         .set(Shifts::operatorName, done.figures.operatorName)
                         .set(Shifts::desk, Journal::thisDesk())
                         .set(Shifts::fromNumber, QVariant(done.figures.after))
                         .set(Shifts::toNumber, QVariant(done.figures.upTo))
                         .set(Shifts::startDate, done.figures.startDate)
                         .set(Shifts::startTime, done.figures.startTime)
                         .set(Shifts::date, now.date())
                         .set(Shifts::time, now.time().toString(QStringLiteral("hh:mm:ss")))
                         .set(Shifts::cashFloat, in.cashFloat)
                         .set(Shifts::cashIn, done.figures.cashIn)
                         .set(Shifts::cashOut, done.figures.cashOut)
                         .set(Shifts::expected, expected)
                         .set(Shifts::counted, in.counted)
                         .set(Shifts::difference, in.counted - expected)
                         .set(Shifts::successor, in.successor.trimmed());
        shifts.insert(done.shift);
        transaction.commit();
    });
    return done;
}

std::vector<Row> House::shiftsHandedOver(Store &store, const QString &operatorName)
{
    Table shifts = store.table(Shifts::table);
    // Only a truly empty name selects every operator; the name is not trimmed here.
    const Condition whose = operatorName.isEmpty() ? Condition::all()
                                                   : Condition::whole(shifts.def(), Shifts::operatorName, operatorName);
    std::vector<Row> found = shifts.select(whose, Order::by(Shifts::number));
    std::reverse(found.begin(), found.end());
    return found;
}

} // namespace vestrolo
