// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "house/dailyreport.h"
#include "house/documentrows.h"
#include "house/ledger.h"
#include "store/sql/row.h"
#include "widgets/output/paperdocument.h"

#include <QDate>
#include <QImage>
#include <optional>
#include <vector>

namespace vestrolo {

class Store;

// The documents the house hands out, laid out from the rows the house reads
// (house/documentrows.h, house/ledger.h) as plain functions: the check-out
// bill, the registration card (filled or blank), a credit unit's statement
// and the daily report. The readers below fetch the rows and lay them out.
namespace Documents {

// The house's own details (`tabbdwdy`), at the head of every document.
struct Letterhead {
    QString name;
    QString telephone;
    QString fax;
    QString address;
    QString email;
    QString web;
    QString postcode;
    QString financeHead;
    static Letterhead of(const Row &ownUnit);
    static Letterhead read(Store &store);
};

// The bill of a check-out record.
PaperDocument bill(const Letterhead &house, const DocumentRows::Bill &rows);
// Every field of a stay, with lines for the guest's and the clerk's signature.
PaperDocument registrationCard(const Letterhead &house, const Row &stay);
// The same card with empty fields, to fill in by hand.
PaperDocument blankRegistrationCard(const Letterhead &house);
// A credit unit's ledger lines of the statement's span (either end may be
// open) with what was charged and repaid in that time and the closing
// balance.
PaperDocument statement(const Letterhead &house, const Ledger::Statement &statement);
// The day's figures, the chart of the last days and those days as a table.
PaperDocument dailyReport(const Letterhead &house, const DailyReport::Figures &figures,
                          const std::vector<DailyReport::DayPoint> &trend, const QImage &chart);

// The daily report's figures as labelled texts, in the order shown on the
// screen and printed (the revenue by kind is a table of its own).
struct Section {
    QString caption;
    std::vector<std::pair<QString, QString>> fields;
};
std::vector<Section> reportSections(const DailyReport::Figures &figures);
PaperTable revenueTable(const DailyReport::Figures &figures);
// "45.00%", or "—" when there is nothing to count.
QString percentText(const std::optional<Fixed2> &percent);

// --- read from the tables --------------------------------------------------------
// The bill of the check-out record with that voucher ("T…"); none when no
// record has it.
std::optional<PaperDocument> billOf(Store &store, const QString &checkoutVoucher);
// The card of the stay with that voucher; none when no stay has it.
std::optional<PaperDocument> cardOf(Store &store, const QString &voucher);
// The statement of a unit by its whole name.
PaperDocument statementOf(Store &store, const QString &unit, const QDate &from, const QDate &to);
// The statement of what a unit owes now: from the day of its earliest line
// not yet cleared up to `today`.
PaperDocument openStatementOf(Store &store, const QString &unit, const QDate &today);

} // namespace Documents

} // namespace vestrolo
