#include "store/stayrules.h"

#include "store/runstate.h"

#include <QRegularExpression>

namespace vestrolo {

namespace {
// The same three letters stand in the form and the shape below; all must change together.
const QString kMark = QStringLiteral("ZSD");
}

QString StayRules::voucherDatePart(const QDate &day)
{
    // Year first and padded with zeros, so that text order is date order.
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> StayRules::nextVoucher(const QDate &day, const QString &greatest)
{
    qint64 sequence = 1;
    const QString trimmed = greatest.trimmed();
    if (!trimmed.isEmpty()) {
        // The sequence is what follows the date part and "ZSD".
        bool ok = false;
        const qint64 last = trimmed.mid(13).toLongLong(&ok);
        sequence = (ok ? last : 0) + 1;
    }
    if (sequence > kLastSequence)
        return std::nullopt;
    return voucherDatePart(day) + kMark + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

bool StayRules::isWellFormedVoucher(const QString &voucher)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})ZSD\\d{4}$"));
    const QRegularExpressionMatch m = form.match(voucher);
    return m.hasMatch() && QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid();
}

QString StayRules::checkoutVoucher(const QString &stayVoucher)
{
    return u'T' + stayVoucher.trimmed();
}

QDate StayRules::reminderDate(const QDate &start, Fixed2 daysBooked)
{
    if (!start.isValid())
        return {};
    return start.addDays(daysBooked.roundedToWhole() - 1);
}

QDate StayRules::plannedCheckOut(const QDate &start, Fixed2 daysBooked)
{
    if (!start.isValid())
        return {};
    return start.addDays(daysBooked.hundredths() / 100);
}

Fixed2 StayRules::prepayment(Fixed2 price, Fixed2 daysBooked)
{
    return price.times(daysBooked);
}

std::optional<QDate> StayRules::reminderFromDeposit(const QDate &start, Fixed2 wholeDeposit, Fixed2 price)
{
    if (!start.isValid())
        return std::nullopt;
    const std::optional<qint64> daysPaid = wholeDeposit.dividedToWhole(price);
    if (!daysPaid)
        return std::nullopt;
    return start.addDays(*daysPaid - 1);
}

QString StayRules::moveText(const QString &sourceRoom, const QString &targetRoom)
{
    return QStringLiteral("由源房") + sourceRoom.trimmed() + QStringLiteral("调到目标房") + targetRoom.trimmed();
}

qint64 StayRules::daysStayed(const QDate &start, const QDate &leave)
{
    if (!start.isValid() || !leave.isValid())
        return 1;
    const qint64 days = start.daysTo(leave);
    // Only 0 is raised to 1; leaving two days before the start stays -2 and makes the lodging fee
    // negative.
    return days == 0 ? 1 : days;
}

StayRules::Bill StayRules::settle(Fixed2 price, const QDate &start, const QDate &leave, const Surcharges &surcharges,
                                  Fixed2 discount, Fixed2 deposit)
{
    // Each amount builds on the one before. Price 200 for 3 days is 600, surcharges of 50 make
    // 650, a discount of 90 leaves 585 to pay, and a deposit of 500 gives a refund of -85. The
    // discount thus covers the surcharges too.
    Bill bill;
    bill.days = daysStayed(start, leave);
    bill.lodgingFee = price.times(Fixed2::fromUnits(bill.days));
    bill.total = bill.lodgingFee + surcharges.sum();
    bill.receivable = bill.total.percent(discount);
    bill.refund = deposit - bill.receivable;
    return bill;
}

QString StayRules::ledgerSummary(const QDate &start, qint64 days)
{
    // Three days are written as 3.00, while the look of the date depends on the run's settings.
    return QStringLiteral("住宿时间:") + RunState::instance().formatDate(start) + QStringLiteral(" 住宿天数:")
        + Fixed2::fromUnits(days).toString();
}

} // namespace vestrolo
