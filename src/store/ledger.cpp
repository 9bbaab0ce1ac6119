/*
 * Keeps the running account of units that buy on credit, where each line carries the balance
 * reached after it. A settlement reads the unit's latest line, subtracts the repayment, and adds a
 * new line with the result. Once nothing is owed, all lines of the unit are marked cleared
 * together. openLines() supplies the filter for uncleared lines, which settle() uses itself and
 * which can also be given to units(). The steps of a settlement run in one transaction.
 */
#include "store/ledger.h"

#include "store/store.h"

#include <QSet>
#include <QSqlQuery>

namespace vestrolo {

namespace {

const QString kUnit = QStringLiteral("挂帐单位");
const QString kCleared = QStringLiteral("是否结清");

const TableDef &ledgerDef() { return Schema::table(Tables::ledger); }

// The lines of one unit. Every line holds its unit's name without blanks
// around it (check-out and settlement both store the name trimmed), so plain
// equality is the whole-name match, and it lets the index on unit, date and
// time deliver a unit's lines latest first.
Condition ofUnit(const QString &unit)
{
    return Condition::equals(ledgerDef(), kUnit, unit.trimmed());
}

// The condition's values are not in this text; they must be bound in the same query.
QString where(const Condition &condition)
{
    return condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
}

} // namespace

Condition Ledger::openLines()
{
    return Condition::equals(ledgerDef(), kCleared, false);
}

// Lists the units with the one whose last line is oldest first; lines of the same date are ordered
// by rowid.
QStringList Ledger::units(Store &store, const Condition &lines)
{
    // With a single max() SQLite takes the bare column `日期` from the row
    // that holds the maximum: the date of each unit's last stored line.
    QSqlQuery q = store.exec(QStringLiteral("SELECT %1, %2, max(rowid) AS last FROM %3%4 GROUP BY %1 ORDER BY 2, 3")
                                 .arg(quoted(kUnit), quoted(QStringLiteral("日期")), ledgerDef().qualifiedName(),
                                      where(lines)),
                             lines.values);
    QStringList names;
    QSet<QString> seen;
    while (q.next()) {
        QString name = q.value(0).toString();
        // SQL groups "A" and "A " apart. Cut to the same name here, they appear once, at the place
        // of the first.
        while (name.endsWith(u' '))
            name.chop(1);
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        names << name;
    }
    return names;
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

// Gives nothing when the unit has no open line, or no line at all; both returns come before
// anything is written.
std::optional<Ledger::Settlement> Ledger::settle(Store &store, const QString &unit, Fixed2 repayment,
                                                 const QString &payer, const QDate &today, const QString &time)
{
    Transaction transaction(store);
    Table ledger = store.table(Tables::ledger);
    if (!ledger.first(ofUnit(unit) && openLines()))
        return std::nullopt;
    // The latest line counts whether cleared or not, since the balance runs on through all lines.
    const std::optional<Row> latest = latestLine(store, unit);
    if (!latest)
        return std::nullopt;

    auto copied = [&](const char16_t *column) {
        const QString name = QString::fromUtf16(column);
        return latest->value(name);
    };
    // With a balance of 500.00, a repayment of 200.00 leaves 300.00 and the lines stay open;
    // 500.00 leaves 0.00 and clears them. An overpayment gives a negative balance, which clears
    // them too.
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
    // Inserted before the update below, so that the update reaches this line as well.
    settlement.line.setRowId(ledger.insert(settlement.line));
    settlement.cleared = balance <= Fixed2();
    if (settlement.cleared) {
        ledger.update(ofUnit(unit), Row().set(kCleared, true));
        // The update changed only the stored row; the returned line has to be brought level with
        // it.
        settlement.line.set(kCleared, true);
    }
    transaction.commit();
    return settlement;
}

} // namespace vestrolo
