// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vestrolo {

class Table;

// The rules of a stay's numbers and bill, kept apart from the screens so
// that each can be checked without a window.
namespace StayRules {

// Voucher numbers of the registrations: the day of registration as
// yyyy-MM-dd, "ZSD" and a four-digit sequence that runs across all days.
constexpr int kVoucherLength = 17;
constexpr int kLastSequence = 9999;
QString voucherDatePart(const QDate &day);
// The number after `greatest` (the greatest voucher in text order, "" when
// there is none), dated `day`; nullopt when the four digits are used up.
// The result is always of the voucher's form: a greatest voucher of another
// form counts as none.
std::optional<QString> nextVoucher(const QDate &day, const QString &greatest);
// The greatest voucher of the stays in text order among those of the
// voucher's form ("" when there is none).
QString greatestVoucher(const Table &stays);
// Whether a typed voucher number has the form of one: a real date,
// "ZSD" and four digits.
bool isWellFormedVoucher(const QString &voucher);
// The check-out record's key: "T" and the stay's voucher.
QString checkoutVoucher(const QString &stayVoucher);

// From the days booked at check-in: the day the fee reminder lists the stay
// (start + days rounded half away from zero − 1) and the planned check-out
// day (start + the whole days; a part of a day moves nothing). An empty
// date for no start, or for a day past the dates that can be stored.
QDate reminderDate(const QDate &start, Fixed2 daysBooked);
QDate plannedCheckOut(const QDate &start, Fixed2 daysBooked);

// The message for a computed amount or date that would leave the range
// that can be stored.
QString outOfRangeMessage();

// The discount in percent that a settlement kind gives: 招待 charges
// nothing (0), a stay charged to a credit unit pays in full (100), 折扣
// keeps the discount given. What is receivable is the fee at that discount.
Fixed2 discountOf(const QString &kind, Fixed2 given);

// The prepayment a reservation proposes: price × days booked.
Fixed2 prepayment(Fixed2 price, Fixed2 daysBooked);

// The last day a whole deposit pays for: start + (deposit / price rounded
// half away from zero) − 1. nullopt when it cannot be told: no start date,
// a price of 0, or a day past the dates that can be stored (see
// depositLeavesRange).
std::optional<QDate> reminderFromDeposit(const QDate &start, Fixed2 wholeDeposit, Fixed2 price);
// Whether the last day the deposit pays for lies past the dates that can be
// stored (a deposit of 590420 at a price of 0.01).
bool depositLeavesRange(const QDate &start, Fixed2 wholeDeposit, Fixed2 price);

// The remarks a room change writes: "由源房101调到目标房203".
QString moveText(const QString &sourceRoom, const QString &targetRoom);

// Days charged at check-out: calendar days from the start to the leave
// date, the times of day playing no part; leaving on the day of arrival
// counts as one day. Negative when the leave date lies before the start.
qint64 daysStayed(const QDate &start, const QDate &leave);

// The five surcharges of a check-out, one amount held for each.
struct Surcharges {
    Fixed2 telephone; // 电话费
    Fixed2 sundry;    // 杂费
    Fixed2 meeting;   // 会议费
    Fixed2 parking;   // 存车费
    Fixed2 damages;   // 赔偿费
    Fixed2 sum() const { return telephone + sundry + meeting + parking + damages; }
};

struct Bill {
    qint64 days = 0;
    Fixed2 lodgingFee; // price × days
    Fixed2 total;      // fee + surcharges
    Fixed2 receivable; // total × discount / 100
    Fixed2 refund;     // deposit − receivable; negative when the guest still owes
    // Whether every amount lies within the range that can be stored.
    bool inRange() const;
};

Bill settle(Fixed2 price, const QDate &start, const QDate &leave, const Surcharges &surcharges, Fixed2 discount, Fixed2 deposit);

// The summary of a credit ledger charge line: the stay's start date in the
// run's date display and the days with two decimals.
QString ledgerSummary(const QDate &start, qint64 days);

} // namespace StayRules

} // namespace vestrolo
