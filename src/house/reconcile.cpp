// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/reconcile.h"

#include "house/stayrules.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/stays.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vestrolo {

namespace {

struct JournalSums {
    QDate began; // the first row's day: the books before it are not the journal's
    // The moment of a system initialisation's line when the journal begins
    // with one: the books of that day before it are not the journal's either.
    QString clearedAt;
    QSet<QString> stays;
    QHash<QString, Fixed2> deposits; // by stay
    QHash<QString, Fixed2> refunds;  // by stay, 补收 taken off
    QHash<QString, Fixed2> repaid;   // by unit
};

JournalSums journalSums(Store &store)
{
    JournalSums sums;
    const Table journal = store.table(JournalLines::table);
    for (const Row &row : journal.select(Condition::all(), Order::by(JournalLines::number))) {
        const QString kind = row.text(JournalLines::kind).trimmed();
        if (!sums.began.isValid() && kind == MovementKind::cleared)
            sums.clearedAt = row.text(JournalLines::time).trimmed();
        const QString voucher = row.text(JournalLines::voucher).trimmed();
        const Fixed2 amount = row.fixed(JournalLines::amount);
        if (!sums.began.isValid() || row.date(JournalLines::date) < sums.began)
            sums.began = row.date(JournalLines::date);
        sums.stays.insert(voucher);
        if (kind == MovementKind::opening || kind == MovementKind::deposit || kind == MovementKind::extra)
            sums.deposits[voucher] = sums.deposits.value(voucher) + amount;
        else if (kind == MovementKind::refund)
            sums.refunds[voucher] = sums.refunds.value(voucher) + amount;
        else if (kind == MovementKind::collected)
            sums.refunds[voucher] = sums.refunds.value(voucher) - amount;
        else if (kind == MovementKind::repayment) {
            const QString unit = row.text(JournalLines::unit).trimmed();
            sums.repaid[unit] = sums.repaid.value(unit) + amount;
        }
    }
    return sums;
}

Condition onOrAfter(const Table &table, const QString &column, const QDate &day)
{
    return Condition::raw(quoted(column) + QStringLiteral(" >= ?"), {Store::toStored(table.def().columnOrThrow(column), day)});
}

void compare(std::vector<House::Difference> &out, const QString &what, Fixed2 journal, Fixed2 books)
{
    if (journal != books)
        out.push_back({what, journal, books});
}

} // namespace

std::vector<House::Difference> House::reconcile(Store &store)
{
    std::vector<Difference> differences;
    // One snapshot of every table: a save between two reads would show as a difference.
    store.retrying([&] {
        differences.clear();
        Transaction transaction(store);
        JournalSums sums = journalSums(store);
        const Table stays = store.table(Stays::table);
        QSet<QString> open;
        for (const Row &stay : stays.select(Condition::equals(stays.def(), Stays::settled, false), Order::by(Stays::voucher))) {
            const QString voucher = stay.text(Stays::voucher).trimmed();
            open.insert(voucher);
            compare(differences, QStringLiteral("押金 ") + voucher, sums.deposits.value(voucher), stay.fixed(Stays::deposit));
        }
        // The check-outs the journal can hold: those since it began, and
        // those of the stays it knows settled earlier, as a check-out dated
        // back may be. Read in the date's order: SQLite then takes the
        // date's index, where the voucher's or the stored order would have
        // it walk every check-out.
        const Table checkouts = store.table(Checkouts::table);
        std::vector<Row> since;
        if (sums.began.isValid())
            since = checkouts.select(onOrAfter(checkouts, Checkouts::leaveDate, sums.began), Order::by(Checkouts::leaveDate));
        QSet<QString> seen;
        for (const Row &checkout : since)
            seen.insert(checkout.text(Checkouts::voucher).trimmed().mid(1));
        for (const QString &stay : std::as_const(sums.stays))
            if (!stay.isEmpty() && !open.contains(stay) && !seen.contains(stay))
                if (std::optional<Row> checkout = checkouts.findByKey(Checkouts::voucher, StayRules::checkoutVoucher(stay)))
                    since.push_back(std::move(*checkout));
        std::sort(since.begin(), since.end(), [](const Row &a, const Row &b) {
            return a.text(Checkouts::voucher) < b.text(Checkouts::voucher);
        });
        QSet<QString> settledAtDesk;
        for (const Row &checkout : since) {
            if (checkout.text(Checkouts::kind).trimmed() == SettlementKind::credit)
                continue;
            const QString voucher = checkout.text(Checkouts::voucher).trimmed();
            const QString stay = voucher.mid(1); // the check-out's voucher is "T" and the stay's
            // A stay settled before the journal began has no movements in it.
            const QDate left = checkout.date(Checkouts::leaveDate);
            const bool afterBegin = sums.began.isValid()
                && (left > sums.began
                    || (left == sums.began
                        && (sums.clearedAt.isEmpty() || checkout.text(Checkouts::leaveTime).trimmed() > sums.clearedAt)));
            if (!sums.stays.contains(stay) && !afterBegin)
                continue;
            settledAtDesk.insert(stay);
            compare(differences, QStringLiteral("退款 ") + voucher, sums.refunds.value(stay), checkout.fixed(Checkouts::refund));
        }
        for (auto it = sums.refunds.cbegin(); it != sums.refunds.cend(); ++it)
            if (!settledAtDesk.contains(it.key()))
                compare(differences, QStringLiteral("退款 ") + StayRules::checkoutVoucher(it.key()), it.value(), Fixed2());
        QHash<QString, Fixed2> repaid;
        const Table ledger = store.table(LedgerLines::table);
        // The ledger lines before the journal began are not its (in the
        // date's order, for the date's index, as above).
        const std::vector<Row> lines = sums.began.isValid()
                                           ? ledger.select(onOrAfter(ledger, LedgerLines::date, sums.began), Order::by(LedgerLines::date))
                                           : std::vector<Row>();
        for (const Row &line : lines) {
            const QString unit = line.text(LedgerLines::unit).trimmed();
            // The ledger keeps no time: on the day of an initialisation only
            // the units repaid in the journal since are compared.
            if (!sums.clearedAt.isEmpty() && line.date(LedgerLines::date) == sums.began && !sums.repaid.contains(unit))
                continue;
            repaid[unit] = repaid.value(unit) + line.fixed(LedgerLines::repaid);
        }
        for (auto it = sums.repaid.cbegin(); it != sums.repaid.cend(); ++it)
            repaid.insert(it.key(), repaid.value(it.key()));
        QStringList units = repaid.keys();
        units.sort();
        for (const QString &unit : units)
            compare(differences, QStringLiteral("还款 ") + unit, sums.repaid.value(unit), repaid.value(unit));
        transaction.commit();
    });
    return differences;
}

QString House::reconciliationText(const std::vector<Difference> &differences)
{
    if (differences.empty())
        return QStringLiteral("相符");
    QStringList lines;
    for (const Difference &d : differences)
        lines << QStringLiteral("%1：流水%2，帐面%3").arg(d.what, d.journal.toString(), d.books.toString());
    return lines.join(u'\n');
}

} // namespace vestrolo
