// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/ledger.h"

#include "store/sql/store.h"
#include "store/tables/creditunits.h"
#include "store/tables/ledgerlines.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace vestrolo {

namespace {

const TableDef &ledgerDef() { return Schema::table(LedgerLines::table); }

QString where(const Condition &condition) { return condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql; }

// The units of the lines with any of the `cleared` flags, each with the date
// of its last stored line among them. Both steps are seeks in an index, so
// the list costs the number of units, not the number of lines: the next unit
// after the one found (in the index on unit, date and time, or on flag and
// unit), and the last line of a unit with one flag (the index on flag and
// unit keeps those in stored order).
QStringList orderedUnits(Store &store, const QList<bool> &cleared)
{
    const QString table = ledgerDef().qualifiedName();
    const QString unit = quoted(LedgerLines::unit);
    const QString flag = quoted(LedgerLines::cleared);
    const bool oneFlag = cleared.size() == 1;
    const QString next =
        oneFlag ? QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 > ? ORDER BY %3, %1 LIMIT 1").arg(unit, table, flag)
                : QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(unit, table);
    const QString lastLine = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY rowid DESC LIMIT 1")
                                 .arg(quoted(LedgerLines::date), table, flag, unit);
    struct Last {
        QString date;
        qint64 rowid = 0;
    };
    const ColumnDef &flagColumn = ledgerDef().columnOrThrow(LedgerLines::cleared);
    auto flagValue = [&](bool on) { return Store::toStored(flagColumn, on); };
    QHash<QString, Last> last;
    // Each statement is prepared once and run again for every unit.
    QSqlQuery found = store.prepared(next);
    QSqlQuery q = store.prepared(lastLine);
    QString stored = QStringLiteral(""); // not null: a null text binds as NULL; lines without a unit are left out
    for (;;) {
        store.rerun(found, oneFlag ? QVariantList{flagValue(cleared.first()), stored} : QVariantList{stored});
        if (!found.next())
            break;
        stored = found.value(0).toString();
        found.finish();
        QString name = stored;
        while (name.endsWith(u' '))
            name.chop(1);
        if (name.isEmpty())
            continue;
        for (const bool on : cleared) {
            store.rerun(q, {flagValue(on), stored});
            if (!q.next())
                continue;
            Last &best = last[name];
            if (q.value(0).toLongLong() > best.rowid)
                best = {q.value(1).toString(), q.value(0).toLongLong()};
        }
    }
    QStringList ordered = last.keys();
    std::sort(ordered.begin(), ordered.end(), [&](const QString &a, const QString &b) {
        const Last &x = last[a];
        const Last &y = last[b];
        return x.date != y.date ? x.date < y.date : x.rowid < y.rowid;
    });
    return ordered;
}

// The latest of some lines of one unit: the greatest date, then the greatest
// time, then the first stored.
const Row *latestOf(const std::vector<Row> &lines)
{
    const Row *latest = nullptr;
    for (const Row &line : lines) {
        if (!latest)
            latest = &line;
        else if (const QDate d = line.date(LedgerLines::date), ld = latest->date(LedgerLines::date);
                 d > ld || (d == ld && line.text(LedgerLines::time).trimmed() > latest->text(LedgerLines::time).trimmed()))
            latest = &line;
    }
    return latest;
}

} // namespace

bool Ledger::isSettlementLine(const Row &line) { return line.text(LedgerLines::summary).trimmed() == settlementSummary; }

Condition Ledger::openLines() { return Condition::equals(ledgerDef(), LedgerLines::cleared, false); }

Condition Ledger::ofUnit(const QString &unit)
{
    // Every line holds its unit's name without blanks around it (check-out
    // and settlement both store it trimmed), so plain equality is the
    // whole-name match, and it lets the index on unit, date and time deliver
    // a unit's lines in date order.
    return Condition::equals(ledgerDef(), LedgerLines::unit, unit.trimmed());
}

Condition Ledger::dated(const QDate &from, const QDate &to)
{
    const ColumnDef &date = ledgerDef().columnOrThrow(LedgerLines::date);
    Condition condition = Condition::all();
    if (from.isValid())
        condition = condition && Condition::raw(quoted(date.name) + QStringLiteral(" >= ?"), {Store::toStored(date, from)});
    if (to.isValid())
        condition = condition && Condition::raw(quoted(date.name) + QStringLiteral(" <= ?"), {Store::toStored(date, to)});
    return condition;
}

QStringList Ledger::units(Store &store) { return orderedUnits(store, {false, true}); }

QStringList Ledger::unitsOwing(Store &store) { return orderedUnits(store, {false}); }

std::optional<Row> Ledger::latestLine(Store &store, const QString &unit)
{
    const Table ledger = store.table(LedgerLines::table);
    const Condition condition = ofUnit(unit);
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 DESC, %5 DESC, rowid LIMIT 1")
                                 .arg(ledger.selectColumnsSql(), ledgerDef().qualifiedName(), where(condition),
                                      quoted(LedgerLines::date), quoted(LedgerLines::time)),
                             condition.values);
    if (!q.next())
        return std::nullopt;
    return ledger.rowFromQuery(q);
}

Ledger::Statement Ledger::statement(Store &store, const QString &unit, const QDate &from, const QDate &to)
{
    Statement statement;
    statement.unit = unit;
    statement.unitRecord = store.table(CreditUnits::table).findByKey(CreditUnits::fullName, unit);
    statement.from = from;
    statement.to = to;
    statement.lines = store.table(LedgerLines::table).select(ofUnit(unit) && dated(from, to));
    for (const Row &line : statement.lines) {
        // A settlement line copies the amount owed from the unit's latest
        // line: only the charge lines count as charged.
        if (isSettlementLine(line))
            statement.repaid = statement.repaid + line.fixed(LedgerLines::repaid);
        else
            statement.charged = statement.charged + line.fixed(LedgerLines::owed);
    }
    if (const Row *latest = latestOf(statement.lines))
        statement.closingBalance = latest->fixed(LedgerLines::balance);
    return statement;
}

Ledger::Statement Ledger::openStatement(Store &store, const QString &unit, const QDate &today)
{
    const std::optional<Row> earliest =
        store.table(LedgerLines::table).first(ofUnit(unit) && openLines(), Order::by(LedgerLines::date));
    return statement(store, unit, earliest ? earliest->date(LedgerLines::date) : today, today);
}

std::optional<Row> Ledger::chargeOf(Store &store, const QString &stayVoucher)
{
    const Table ledger = store.table(LedgerLines::table);
    return ledger.first(
        Condition::whole(ledger.def(), LedgerLines::voucher, stayVoucher)
        && Condition::raw(QStringLiteral("rtrim(%1) <> ?").arg(quoted(LedgerLines::summary)), {settlementSummary}));
}

} // namespace vestrolo
