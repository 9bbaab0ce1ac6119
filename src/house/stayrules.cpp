// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "house/stayrules.h"

#include "store/runstate.h"
#include "store/sql/dialect.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/stays.h"

#include <QRegularExpression>

namespace vestrolo {

namespace {
// The same letters are spelled out in the shape and the regular expression below, and nextVoucher
// counts on their length when it cuts out the sequence at position 13. All of them have to change
// together.
const QString kMark = QStringLiteral("ZSD");
}

QString StayRules::voucherDatePart(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QString> StayRules::nextVoucher(const QDate &day, const QString &greatest)
{
    qint64 sequence = 1;
    const QString trimmed = greatest.trimmed();
    // The sequence is the four digits that follow the date part and "ZSD"
    // of a voucher of that form; a voucher of another form counts for none.
    if (isWellFormedVoucher(trimmed))
        sequence = trimmed.mid(13).toLongLong() + 1;
    // A greatest voucher ending in ZSD0041 leads to 0042 whatever the new day is, and one ending
    // in 9999 leads to 10000, which no longer fits. The limits on the year keep the date part at
    // ten characters.
    if (sequence > kLastSequence || !day.isValid() || day.year() < 1 || day.year() > 9999)
        return std::nullopt;
    // Padding with zeros makes text order agree with number order among vouchers of one day.
    return voucherDatePart(day) + kMark + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

QString StayRules::greatestVoucher(const Table &stays)
{
    // The greatest voucher by text, from the key's index; only when it is of
    // another form are the vouchers of the right form looked through, from
    // the greatest down, to the first whose date is a real one.
    const QString &column = Stays::voucher;
    QString greatest = stays.maxText(column);
    const QString c = quoted(column);
    const Condition shaped = Condition::raw(Dialect::hasShape(c), {Dialect::shapeValue(QStringLiteral("####-##-##ZSD####"))});
    // Each round asks for a voucher strictly below the last one, so the loop ends with a good
    // voucher or with none. The shape only checks for digits and would let a month 13 through,
    // hence the full test every time.
    while (!greatest.isEmpty() && !isWellFormedVoucher(greatest.trimmed()))
        greatest = stays.maxText(column, shaped && Condition::raw(QStringLiteral("%1 < ?").arg(c), {greatest}));
    return greatest;
}

bool StayRules::isWellFormedVoucher(const QString &voucher)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})ZSD[0-9]{4}$"));
    const QRegularExpressionMatch m = form.match(voucher);
    // The pattern settles the layout; parsing the date then rejects days that do not exist, such
    // as the 30th of February.
    return m.hasMatch() && QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid();
}

Fixed2 StayRules::discountOf(const QString &kind, Fixed2 given)
{
    // The result is the share still to be paid, not the part taken off: 80 means that 80 percent
    // is charged.
    if (kind == SettlementKind::hospitality)
        return Fixed2();
    if (kind == SettlementKind::credit)
        return Fixed2::fromUnits(100);
    return given;
}

QString StayRules::checkoutVoucher(const QString &stayVoucher) { return u'T' + stayVoucher.trimmed(); }

namespace {
// start + days, or no date when that lies past the dates that can be stored.
QDate storableDay(const QDate &start, qint64 days)
{
    // The count is limited before it reaches addDays. Years 1 to 9999 span fewer than four million
    // days, so the limit itself shuts out no day within them.
    if (!start.isValid() || days > 4'000'000 || days < -4'000'000)
        return {};
    const QDate day = start.addDays(days);
    return Store::isStorableDate(day) ? day : QDate();
}
} // namespace

QDate StayRules::reminderDate(const QDate &start, Fixed2 daysBooked)
{
    return daysBooked.inRange() ? storableDay(start, daysBooked.roundedToWhole() - 1) : QDate();
}

QDate StayRules::plannedCheckOut(const QDate &start, Fixed2 daysBooked)
{
    // The division drops a part of a day: 2.50 days are 250 hundredths and give 2, so a stay from
    // the 10th is to leave on the 12th. reminderDate rounds the same 2.50 to 3 and, less one day,
    // also arrives at the 12th.
    return daysBooked.inRange() ? storableDay(start, daysBooked.hundredths() / 100) : QDate();
}

QString StayRules::outOfRangeMessage()
{
    return QStringLiteral("计算出的金额或日期超出了可以保存的范围（金额最大 %1，日期最晚 "
                          "9999.12.31），请检查输入的日期、价格、天数、押金和折扣！")
        .arg(Fixed2::fromHundredths(Fixed2::kMostHundredths).toString());
}

bool StayRules::Bill::inRange() const
{
    // The days are tested too because settle turns them into a Fixed2 to multiply the price.
    return Fixed2::fromUnits(days).inRange() && lodgingFee.inRange() && total.inRange() && receivable.inRange()
           && refund.inRange();
}

Fixed2 StayRules::prepayment(Fixed2 price, Fixed2 daysBooked) { return price.times(daysBooked); }

std::optional<QDate> StayRules::reminderFromDeposit(const QDate &start, Fixed2 wholeDeposit, Fixed2 price)
{
    if (!start.isValid())
        return std::nullopt;
    const std::optional<qint64> daysPaid = wholeDeposit.dividedToWhole(price);
    if (!daysPaid)
        return std::nullopt;
    // The first day is paid for as well, hence the -1: 300 at a price of 100 pays three days, from
    // the 10th to the 12th.
    const QDate day = storableDay(start, *daysPaid - 1);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

bool StayRules::depositLeavesRange(const QDate &start, Fixed2 wholeDeposit, Fixed2 price)
{
    if (!start.isValid())
        return false;
    if (!wholeDeposit.inRange())
        return true;
    // Tells apart the reasons for which reminderFromDeposit returns nothing: a price of 0 gives
    // false here, a day that cannot be stored gives true.
    const std::optional<qint64> daysPaid = wholeDeposit.dividedToWhole(price);
    return daysPaid && !storableDay(start, *daysPaid - 1).isValid();
}

QString StayRules::moveText(const QString &sourceRoom, const QString &targetRoom)
{
    return QStringLiteral("由源房") + sourceRoom.trimmed() + QStringLiteral("调到目标房") + targetRoom.trimmed();
}

qint64 StayRules::daysStayed(const QDate &start, const QDate &leave)
{
    // A missing date is charged as one day.
    if (!start.isValid() || !leave.isValid())
        return 1;
    const qint64 days = start.daysTo(leave);
    // Only 0 is raised to 1. A leave date before the start passes through as a negative count, and
    // with a positive price the lodging fee turns negative too.
    return days == 0 ? 1 : days;
}

StayRules::Bill StayRules::settle(Fixed2 price, const QDate &start, const QDate &leave, const Surcharges &surcharges,
                                  Fixed2 discount, Fixed2 deposit)
{
    Bill bill;
    // Each amount builds on the one before, and the discount covers the surcharges too. At a price
    // of 200 from the 10th to the 13th, with surcharges of 50, a discount of 80 and a deposit of
    // 500: 3 days, fee 600, total 650, receivable 520, refund -20. Nothing is checked against the
    // range here; that is what Bill::inRange is for.
    bill.days = daysStayed(start, leave);
    bill.lodgingFee = price.times(Fixed2::fromUnits(bill.days));
    bill.total = bill.lodgingFee + surcharges.sum();
    bill.receivable = bill.total.percent(discount);
    bill.refund = deposit - bill.receivable;
    return bill;
}

QString StayRules::ledgerSummary(const QDate &start, qint64 days)
{
    return QStringLiteral("住宿时间:") + RunState::instance().formatDate(start) + QStringLiteral(" 住宿天数:")
           + Fixed2::fromUnits(days).toString();
}

} // namespace vestrolo
