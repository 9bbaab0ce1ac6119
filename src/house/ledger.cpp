#include "house/ledger.h"

#include "store/sql/store.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace vestrolo {

namespace {

const QString kUnit = QStringLiteral("挂帐单位");
const QString kCleared = QStringLiteral("是否结清");

const TableDef &ledgerDef() { return Schema::table(Tables::ledger); }

QString where(const Condition &condition)
{
    return condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
}

// The units of the lines with any of the `cleared` flags, each with the date
// of its last stored line among them. Both steps are seeks in an index, so
// the list costs the number of units, not the number of lines: the next unit
// after the one found (in the index on unit, date and time, or on flag and
// unit), and the last line of a unit with one flag (the index on flag and
// unit keeps those in stored order).
QStringList orderedUnits(Store &store, const QList<bool> &cleared)
{
    const QString table = ledgerDef().qualifiedName();
    const QString unit = quoted(kUnit);
    const QString flag = quoted(kCleared);
    const bool oneFlag = cleared.size() == 1;
    const QString next = oneFlag
        ? QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 > ? ORDER BY %3, %1 LIMIT 1").arg(unit, table, flag)
        : QStringLiteral("SELECT %1 FROM %2 WHERE %1 > ? ORDER BY %1 LIMIT 1").arg(unit, table);
    const QString lastLine = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY rowid DESC LIMIT 1")
                                 .arg(quoted(QStringLiteral("日期")), table, flag, unit);
    struct Last {
        QString date;
        qint64 rowid = 0;
    };
    const ColumnDef &flagColumn = ledgerDef().columnOrThrow(kCleared);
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

} // namespace

Condition Ledger::openLines()
{
    return Condition::equals(ledgerDef(), kCleared, false);
}

Condition Ledger::ofUnit(const QString &unit)
{
    // Every line holds its unit's name without blanks around it (check-out
    // and settlement both store it trimmed), so plain equality is the
    // whole-name match, and it lets the index on unit, date and time deliver
    // a unit's lines in date order.
    return Condition::equals(ledgerDef(), kUnit, unit.trimmed());
}

QStringList Ledger::units(Store &store)
{
    return orderedUnits(store, {false, true});
}

QStringList Ledger::unitsOwing(Store &store)
{
    return orderedUnits(store, {false});
}

std::optional<Row> Ledger::latestLine(Store &store, const QString &unit)
{
    const Table ledger = store.table(Tables::ledger);
    const Condition condition = ofUnit(unit);
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 DESC, %5 DESC, rowid LIMIT 1")
                                 .arg(ledger.selectColumnsSql(), ledgerDef().qualifiedName(), where(condition),
                                      quoted(QStringLiteral("日期")), quoted(QStringLiteral("时间"))),
                             condition.values);
    if (!q.next())
        return std::nullopt;
    return ledger.rowFromQuery(q);
}

std::optional<Ledger::Settlement> Ledger::settle(Store &store, const QString &unit, Fixed2 repayment,
                                                 const QString &payer, const QDate &today, const QString &time)
{
    std::optional<Settlement> booked;
    // The balance read and the line appended are one transaction: on a
    // server a repayment booked by another desk meanwhile runs it again.
    store.retrying([&] { booked = settleOnce(store, unit, repayment, payer, today, time); });
    return booked;
}

std::optional<Ledger::Settlement> Ledger::settleOnce(Store &store, const QString &unit, Fixed2 repayment,
                                                     const QString &payer, const QDate &today, const QString &time)
{
    Transaction transaction(store);
    Table ledger = store.table(Tables::ledger);
    if (!ledger.first(ofUnit(unit) && openLines()))
        return std::nullopt;
    const std::optional<Row> latest = latestLine(store, unit);
    if (!latest)
        return std::nullopt;

    auto copied = [&](const char16_t *column) {
        const QString name = QString::fromUtf16(column);
        return latest->value(name);
    };
    const Fixed2 balance = latest->fixed(QStringLiteral("余额累计")) - repayment;
    Settlement settlement;
    settlement.line.set(QStringLiteral("日期"), today)
        .set(kUnit, unit.trimmed())
        .set(QStringLiteral("摘要"), QStringLiteral("客人结帐"))
        .set(QStringLiteral("住宿金额"), copied(u"住宿金额"))
        .set(QStringLiteral("欠款金额"), copied(u"欠款金额"))
        .set(QStringLiteral("还款金额"), repayment)
        .set(QStringLiteral("余额累计"), balance)
        .set(QStringLiteral("姓名"), payer.trimmed())
        .set(QStringLiteral("证件名称"), copied(u"证件名称"))
        .set(QStringLiteral("证件号码"), copied(u"证件号码"))
        .set(QStringLiteral("凭证号码"), copied(u"凭证号码"))
        .set(QStringLiteral("时间"), time)
        .set(QStringLiteral("客房类型"), copied(u"客房类型"))
        .set(QStringLiteral("客房价格"), copied(u"客房价格"))
        .set(kCleared, false);
    settlement.line.setRowId(ledger.insert(settlement.line));
    settlement.cleared = balance <= Fixed2();
    if (settlement.cleared) {
        // Every line of the unit is cleared then; those cleared before stay so.
        ledger.update(ofUnit(unit) && openLines(), Row().set(kCleared, true));
        settlement.line.set(kCleared, true);
    }
    transaction.commit();
    return settlement;
}

} // namespace vestrolo
