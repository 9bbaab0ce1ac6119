// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of a stay's numbers and bill: voucher numbers, the dates that
// follow from the days booked, the prepayment of a reservation, the reminder
// date an extra deposit moves, the move text of a room change, the days
// charged and the bill of a check-out.
#include "house/stayrules.h"
#include "store/runstate.h"

#include <QtTest>

using namespace vestrolo;

namespace {
// The parsed value is taken out unchecked, so the text has to be a number that Fixed2 accepts.
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }
// The start day of nearly every row below. Expected dates are counted from it, so moving it breaks
// the dates and voucher texts written out by hand.
const QDate kStart(2003, 7, 17);
} // namespace

// Qt Test runs a slot once for each row that its namesake ending in _data adds, and QFETCH finds
// the columns by name. A column's type and name must therefore be the same in both.
class StayRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row. The year format lives in the one shared
    // RunState, so without the reset a switch to four-digit years would reach whatever runs next.
    void cleanup() { RunState::instance().resetToStartup(); }

    // The date part comes from today and the number part from the greatest voucher so far. The
    // rows check the two apart.
    void nextVoucher_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("next"); // empty: none is left
        QTest::newRow("first ever") << kStart << QString() << u"2003-07-17ZSD0001"_qs;
        // The number does not start again each day: 0041 of the 16th is followed by 0042 under the
        // 17th.
        QTest::newRow("continues across days") << kStart << u"2003-07-16ZSD0041"_qs << u"2003-07-17ZSD0042"_qs;
        QTest::newRow("carries into the tens") << kStart << u"2003-07-17ZSD0009"_qs << u"2003-07-17ZSD0010"_qs;
        QTest::newRow("padded month and day") << QDate(2004, 1, 5) << u"2003-12-31ZSD0120"_qs << u"2004-01-05ZSD0121"_qs;
        // 9999 may still be given out. After it there is no proposal at all, neither a fifth digit
        // nor a return to 0001.
        QTest::newRow("the last number") << kStart << u"2003-07-16ZSD9998"_qs << u"2003-07-17ZSD9999"_qs;
        QTest::newRow("used up") << kStart << u"2003-07-16ZSD9999"_qs << QString();
    }
    void nextVoucher()
    {
        QFETCH(QDate, today);
        QFETCH(QString, greatest);
        QFETCH(QString, next);
        const std::optional<QString> proposed = StayRules::nextVoucher(today, greatest);
        QCOMPARE(proposed.value_or(QString()), next);
        // value_or makes a missing proposal and an empty one look alike. This check tells them
        // apart, because an empty text is not well formed.
        if (proposed)
            QVERIFY(StayRules::isWellFormedVoucher(*proposed));
    }

    void typedVoucherMustHaveTheForm_data()
    {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("proposed form") << u"2003-07-17ZSD0001"_qs << true;
        // Digits in the right places are not enough: the date part must also exist in the
        // calendar, and February has no 30th.
        QTest::newRow("impossible date") << u"2003-02-30ZSD0001"_qs << false;
        QTest::newRow("three digits") << u"2003-07-17ZSD001"_qs << false;
        QTest::newRow("lower case") << u"2003-07-17zsd0001"_qs << false;
        QTest::newRow("two-digit year") << u"03-07-17ZSD0001"_qs << false;
        QTest::newRow("text") << u"' OR 1=1 --"_qs << false;
        QTest::newRow("empty") << QString() << false;
    }
    void typedVoucherMustHaveTheForm()
    {
        QFETCH(QString, voucher);
        QFETCH(bool, wellFormed);
        QCOMPARE(StayRules::isWellFormedVoucher(voucher), wellFormed);
    }

    // The two dates round differently. The reminder takes the days rounded half up, less one; the
    // check-out drops the fraction. 2.5 days give 3 - 1 = 2 for the reminder and 2 for the
    // check-out, so both fall on 19 July.
    void datesFromTheDaysBooked_data()
    {
        QTest::addColumn<Fixed2>("days");
        QTest::addColumn<int>("reminderAfter");
        QTest::addColumn<int>("checkOutAfter");
        QTest::newRow("3 days") << f(u"3") << 2 << 3;
        QTest::newRow("2.5 rounds up for the reminder") << f(u"2.5") << 2 << 2;
        // Shows that rounding comes before the subtraction: 0.5 becomes 1, less one is 0.
        // Subtracting first would leave -0.5, which could round to the day before.
        QTest::newRow("0.5 is the start day") << f(u"0.5") << 0 << 0;
        QTest::newRow("1.49 is the start day") << f(u"1.49") << 0 << 1;
        QTest::newRow("1.5 is the next day") << f(u"1.5") << 1 << 1;
        // 0.49 rounds to 0, and less one puts the reminder on 16 July, before the stay begins. The
        // rule does not hold it at the start day.
        QTest::newRow("0.49 is the day before") << f(u"0.49") << -1 << 0;
    }
    void datesFromTheDaysBooked()
    {
        QFETCH(Fixed2, days);
        QFETCH(int, reminderAfter);
        QFETCH(int, checkOutAfter);
        QCOMPARE(StayRules::reminderDate(kStart, days), kStart.addDays(reminderAfter));
        QCOMPARE(StayRules::plannedCheckOut(kStart, days), kStart.addDays(checkOutAfter));
    }

    void prepaymentIsPriceTimesDays_data()
    {
        QTest::addColumn<Fixed2>("price");
        QTest::addColumn<Fixed2>("days");
        QTest::addColumn<QString>("prepayment");
        QTest::newRow("3 days at 150") << f(u"150") << f(u"3") << u"450.00"_qs;
        QTest::newRow("no days") << f(u"150") << f(u"0") << u"0.00"_qs;
        QTest::newRow("half a cent rounds away from zero") << f(u"99.99") << f(u"1.5") << u"149.99"_qs; // 149.985
        // The exact product is 99989999.0001. Counted in ten-thousandths that is 999899990001, far
        // beyond 32 bits, so this row fails if the multiplication is done in a narrow integer.
        QTest::newRow("the largest the masks admit") << f(u"999999.99") << f(u"99.99") << u"99989999.00"_qs;
    }
    void prepaymentIsPriceTimesDays()
    {
        QFETCH(Fixed2, price);
        QFETCH(Fixed2, days);
        QFETCH(QString, prepayment);
        // Compared as text, so the two decimals are checked as well: 450 must read 450.00.
        QCOMPARE(StayRules::prepayment(price, days).toString(), prepayment);
    }

    // The deposit divided by the price gives the days paid for. These are rounded half up, and the
    // reminder falls on the last of them: 500 / 100 = 5 days from 17 July end on 21 July.
    void reminderFromTheWholeDeposit_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<Fixed2>("deposit");
        QTest::addColumn<Fixed2>("price");
        QTest::addColumn<QDate>("reminder"); // null: none can be told
        QTest::newRow("500 at 100 pays 5 days") << kStart << f(u"500") << f(u"100") << QDate(2003, 7, 21);
        QTest::newRow("2.5 days round to 3") << kStart << f(u"250") << f(u"100") << QDate(2003, 7, 19);
        QTest::newRow("2.49 days are 2") << kStart << f(u"249") << f(u"100") << QDate(2003, 7, 18);
        QTest::newRow("less than half a day") << kStart << f(u"40") << f(u"100") << QDate(2003, 7, 16);
        // A deposit of 0 still gives a date, the day before the start. Only a price of 0 or a
        // missing start date gives none.
        QTest::newRow("no deposit") << kStart << f(u"0") << f(u"100") << QDate(2003, 7, 16);
        QTest::newRow("into the next month") << kStart << f(u"1800") << f(u"100") << QDate(2003, 8, 3);
        QTest::newRow("cents") << kStart << f(u"359.97") << f(u"119.99") << QDate(2003, 7, 19);
        QTest::newRow("price 0") << kStart << f(u"500") << f(u"0") << QDate();
        QTest::newRow("no start date") << QDate() << f(u"500") << f(u"100") << QDate();
    }
    void reminderFromTheWholeDeposit()
    {
        QFETCH(QDate, start);
        QFETCH(Fixed2, deposit);
        QFETCH(Fixed2, price);
        QFETCH(QDate, reminder);
        // A null date stands for no answer, so the last two rows can share the column with real
        // dates.
        QCOMPARE(StayRules::reminderFromDeposit(start, deposit, price).value_or(QDate()), reminder);
    }

    void moveTextNamesBothRoomsWithoutBlanks()
    {
        QCOMPARE(StayRules::moveText(u"101"_qs, u"203"_qs), u"由源房101调到目标房203"_qs);
        // Blanks are dropped at both ends, as in a number padded to a fixed width, while the
        // hyphen inside A-12 stays.
        QCOMPARE(StayRules::moveText(u" A-12   "_qs, u"8808      "_qs), u"由源房A-12调到目标房8808"_qs);
    }

    // Each figure follows from the one before: days times price is the fee, surcharges make the
    // total, the discount is the percentage still to be paid, and the refund is the deposit less
    // the receivable. A negative refund is what the guest still owes.
    void theBill_data()
    {
        QTest::addColumn<Fixed2>("price");
        QTest::addColumn<QDate>("leave");
        QTest::addColumn<Fixed2>("telephone");
        QTest::addColumn<Fixed2>("damages");
        QTest::addColumn<Fixed2>("discount");
        QTest::addColumn<Fixed2>("deposit");
        QTest::addColumn<QStringList>("expected"); // days, fee, total, receivable, refund
        QTest::newRow("two days and a call") << f(u"120") << QDate(2003, 7, 19) << f(u"20") << f(u"0") << f(u"100") << f(u"300")
                                             << QStringList{u"2"_qs, u"240.00"_qs, u"260.00"_qs, u"260.00"_qs, u"40.00"_qs};
        QTest::newRow("same day counts one") << f(u"120") << kStart << f(u"0") << f(u"0") << f(u"100") << f(u"0")
                                             << QStringList{u"1"_qs, u"120.00"_qs, u"120.00"_qs, u"120.00"_qs, u"-120.00"_qs};
        // The percentage applies to 300 + 50 = 350, giving 280. Taken from the fee alone it would
        // give 240 + 50 = 290.
        QTest::newRow("discount on surcharges too")
            << f(u"100") << QDate(2003, 7, 20) << f(u"0") << f(u"50") << f(u"80") << f(u"0")
            << QStringList{u"3"_qs, u"300.00"_qs, u"350.00"_qs, u"280.00"_qs, u"-280.00"_qs};
        // A discount of 0 means nothing is to be paid, not that no discount was given, so the
        // whole deposit of 300 goes back.
        QTest::newRow("hospitality") << f(u"120") << QDate(2003, 7, 19) << f(u"0") << f(u"0") << f(u"0") << f(u"300")
                                     << QStringList{u"2"_qs, u"240.00"_qs, u"240.00"_qs, u"0.00"_qs, u"300.00"_qs};
        // 299.97 at 85 percent is 254.9745, which rounds down to 254.97.
        QTest::newRow("exact cents, rounded once")
            << f(u"99.99") << QDate(2003, 7, 20) << f(u"0") << f(u"0") << f(u"85") << f(u"0")
            << QStringList{u"3"_qs, u"299.97"_qs, u"299.97"_qs, u"254.97"_qs, u"-254.97"_qs};
        // Only a difference of exactly 0 is raised to one day. A leave date before the start stays
        // negative and carries its sign through to the refund.
        QTest::newRow("leave before start") << f(u"120") << QDate(2003, 7, 16) << f(u"0") << f(u"0") << f(u"100") << f(u"0")
                                            << QStringList{u"-1"_qs, u"-120.00"_qs, u"-120.00"_qs, u"-120.00"_qs, u"120.00"_qs};
    }
    void theBill()
    {
        QFETCH(Fixed2, price);
        QFETCH(QDate, leave);
        QFETCH(Fixed2, telephone);
        QFETCH(Fixed2, damages);
        QFETCH(Fixed2, discount);
        QFETCH(Fixed2, deposit);
        QFETCH(QStringList, expected);
        StayRules::Surcharges surcharges;
        surcharges.telephone = telephone;
        surcharges.damages = damages;
        const StayRules::Bill bill = StayRules::settle(price, kStart, leave, surcharges, discount, deposit);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        // Comparing all five figures at once shows the first that differs.
        QCOMPARE((QStringList{QString::number(bill.days), bill.lodgingFee.toString(), bill.total.toString(),
                              bill.receivable.toString(), bill.refund.toString()}),
                 expected);
    }

    void daysCountCalendarDatesAcrossMonthsAndYears()
    {
        // 31 days lead to 31 January, 29 more to 29 February and one more to 1 March.
        QCOMPARE(StayRules::daysStayed(QDate(2003, 12, 31), QDate(2004, 3, 1)), 61); // a leap February
    }

    void ledgerSummaryFollowsTheDateDisplay()
    {
        // Has to come before the switch, since it relies on the two-digit years of the start-up
        // state.
        QCOMPARE(StayRules::ledgerSummary(kStart, 2), u"住宿时间:03.07.17 住宿天数:2.00"_qs);
        RunState::instance().switchToFourDigitYears();
        QCOMPARE(StayRules::ledgerSummary(kStart, 12), u"住宿时间:2003.07.17 住宿天数:12.00"_qs);
    }

    void checkoutVoucherIsTAndTheStay()
    {
        QCOMPARE(StayRules::checkoutVoucher(u"2003-07-17ZSD0001"_qs), u"T2003-07-17ZSD0001"_qs);
        // One letter and the 17 characters of the stay's voucher: ten for the date, three letters
        // and four digits.
        QCOMPARE(StayRules::checkoutVoucher(u"2003-07-17ZSD0001"_qs).size(), 18);
    }
};

// The rules need no window, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(StayRulesTest)
#include "tst_stayrules.moc"
