// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/output/documents.h"

#include "house/guests.h"

#include "store/sql/schema.h"
#include "store/tables/checkouts.h"
#include "store/tables/creditunits.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/ownunit.h"
#include "store/tables/stays.h"
#include "widgets/output/printing.h"

#include <algorithm>

namespace vestrolo {

namespace Documents {

namespace {

// Turns database rows and report figures into PaperDocument values: bills, registration cards,
// account statements and the daily report. The builders bill(), card(), statement() and
// dailyReport() only lay out data handed to them, while billOf(), cardOf(), statementOf() and
// openStatementOf() first read the rows and the letterhead from the store and then call the
// builders. Each builder starts with head() and adds its blocks in reading order. Dates, amounts
// and percentages become text here, so fields and table cells receive finished strings.
QString trimmed(const Row &row, const QString &column) { return row.text(column).trimmed(); }
// Serves for any column read as Fixed2, not just sums: bill() also uses it for the days stayed and
// the discount.
QString money(const Row &row, const QString &column) { return row.fixed(column).toString(); }
// Paper shows four-digit years whatever the screens show.
using Printing::dateText;
QString dayOf(const Row &row, const QString &column) { return dateText(row.date(column)); }
// A date and a clock text side by side.
QString moment(const Row &row, const QString &date, const QString &time)
{
    // The outer trim removes the joining space when the date or the time is empty.
    return QString(dayOf(row, date) + u' ' + trimmed(row, time)).trimmed();
}

void head(PaperDocument &document, const Letterhead &house, const QString &title)
{
    document.house = house.name;
    // Each part is a label, a full-width colon and a value, and it counts as present only when
    // something follows the colon. With an address but no postcode the line is the address alone,
    // without an empty label.
    auto joined = [](const QStringList &parts) {
        QStringList present;
        for (const QString &part : parts)
            if (!part.section(u'：', 1).isEmpty())
                present << part;
        return present.join(QStringLiteral("    "));
    };
    const QString where = joined({QStringLiteral("地址：") + house.address, QStringLiteral("邮编：") + house.postcode});
    const QString reach = joined({QStringLiteral("电话：") + house.telephone, QStringLiteral("传真：") + house.fax});
    // When both parts of a line are missing the line is dropped, so the letterhead gets two, one
    // or no lines below the name.
    for (const QString &line : {where, reach})
        if (!line.isEmpty())
            document.houseLines << line;
    document.title = title;
}

// A stay's values shown as its column's kind is shown.
QString shown(const Row &row, const ColumnDef &column)
{
    const QVariant value = row.value(column.name);
    // The column's declared type chooses the form, not the type the variant happens to hold. Text
    // columns and any type not listed come out as trimmed text.
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        return value.value<Fixed2>().toString();
    case ColumnType::Logical:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnType::Date:
        return dateText(value.toDate());
    default:
        return value.toString().trimmed();
    }
}

// The fields of the registration card, in groups; each is labelled with its
// column's name.
struct CardGroup {
    QString caption;
    QStringList columns;
};
// The names are columns of the stays table, reached through the using directive, and are printed
// in this order. A filled card looks each one up with columnOrThrow(), so a name the table lacks
// throws there, while a blank card only prints it as a label.
const std::vector<CardGroup> &cardGroups()
{
    using namespace Stays;
    static const std::vector<CardGroup> groups{
        {QStringLiteral("客人信息"), {name, idKind, idNumber, phone, employer, address, reason}},
        {QStringLiteral("住宿信息"),
         {voucher, room, roomType, price, startDate, startTime, daysBooked, leaveDate, leaveTime, reminderDate, reminderTime}},
        {QStringLiteral("费用"), {fee, kind, discount, receivable, deposit, settled}},
        {QStringLiteral("登记"), {date, time, operatorName, remarks}},
    };
    return groups;
}

const TableDef &staysDef() { return Schema::table(Stays::table); }

// One builder makes both cards, which keeps their groups and fields the same. A null stay asks for
// the blank form; otherwise the pointer is only read during the call.
PaperDocument card(const Letterhead &house, const Row *stay)
{
    PaperDocument d;
    head(d, house, QStringLiteral("住宿登记单"));
    d.name = stay ? QStringLiteral("住宿登记单-") + trimmed(*stay, Stays::voucher) : QStringLiteral("住宿登记单-空白");
    // Puts an empty box before each choice and joins them with spaces: 是 and 否 become "□是 □否".
    auto choices = [](const QStringList &items) {
        QStringList boxes;
        for (const QString &item : items)
            boxes << QStringLiteral("□") + item;
        return boxes.join(u' ');
    };
    for (const CardGroup &group : cardGroups()) {
        PaperBlock &block = d.add(group.caption);
        // Only the blank form, which is filled in by hand, asks for roomy blocks.
        block.roomy = !stay;
        for (const QString &name : group.columns) {
            // Stays empty on the blank form except for the three columns with fixed choices, which
            // get boxes to tick.
            QString value;
            if (stay)
                value = shown(*stay, staysDef().columnOrThrow(name));
            else if (name == Stays::idKind)
                value = choices(idKinds());
            else if (name == Stays::kind)
                value = choices(SettlementKind::all());
            else if (name == Stays::settled)
                value = choices({QStringLiteral("是"), QStringLiteral("否")});
            block.fields.emplace_back(name, value);
        }
    }
    if (!stay)
        d.add().text = QStringLiteral("凭证号码由前台登记时填写；金额以元为单位，保留两位小数。");
    d.signatures = {QStringLiteral("客人签字："), QStringLiteral("经办人：")};
    return d;
}

} // namespace

Letterhead Letterhead::of(const Row &ownUnit)
{
    // Every value is trimmed here, so head() can tell a missing detail by its being empty; a
    // postcode made up of spaces counts as missing.
    Letterhead house;
    house.name = trimmed(ownUnit, OwnUnit::name);
    house.telephone = trimmed(ownUnit, OwnUnit::phone);
    house.fax = trimmed(ownUnit, OwnUnit::fax);
    house.address = trimmed(ownUnit, OwnUnit::address);
    house.email = trimmed(ownUnit, OwnUnit::email);
    house.web = trimmed(ownUnit, OwnUnit::website);
    house.postcode = trimmed(ownUnit, OwnUnit::postcode);
    house.financeHead = trimmed(ownUnit, OwnUnit::financeHead);
    return house;
}

Letterhead Letterhead::read(Store &store) { return of(DocumentRows::ownUnit(store)); }

// Lays out a completed check-out. The figures that go beyond its row, such as the amount charged
// to a unit and what is still to pay, arrive ready in rows; the only calculation here is the lower
// limit of zero for the refund.
PaperDocument bill(const Letterhead &house, const DocumentRows::Bill &rows)
{
    using namespace Checkouts;
    const Row &checkout = rows.checkout;
    PaperDocument d;
    head(d, house, QStringLiteral("结帐单"));
    // Through the using directive voucher means the check-out's own column. The voucher of the
    // stay is a different number and comes separately in rows.
    const QString checkoutVoucher = trimmed(checkout, voucher);
    d.name = QStringLiteral("结帐单-") + checkoutVoucher;
    // The bill is the only document here that sets this.
    d.fitsReceipt = true;

    // Each block is filled through its reference before the next add(). Keep to that order, since
    // another add() may move the blocks and leave an older reference dangling.
    PaperBlock &stay = d.add(QStringLiteral("住宿"));
    stay.fields = {
        {QStringLiteral("结帐单号"), checkoutVoucher},
        {QStringLiteral("住宿凭证"), rows.stayVoucher},
        {QStringLiteral("姓名"), trimmed(checkout, name)},
        {QStringLiteral("证件"), QString(trimmed(checkout, idKind) + u' ' + trimmed(checkout, idNumber)).trimmed()},
        {QStringLiteral("房间号"), trimmed(checkout, room)},
        {QStringLiteral("客房类型"), trimmed(checkout, roomType)},
        {QStringLiteral("房间价格"), money(checkout, price)},
        {QStringLiteral("住宿天数"), money(checkout, days)},
        {QStringLiteral("住宿时间"), moment(checkout, startDate, startTime)},
        {QStringLiteral("退房时间"), moment(checkout, leaveDate, leaveTime)},
    };

    PaperBlock &charges = d.add(QStringLiteral("费用"));
    charges.fields.emplace_back(QStringLiteral("实际宿费"), money(checkout, fee));
    // Each surcharge under its column's name.
    for (const QString &surcharge : {telephone, meeting, parking, damages, sundry})
        charges.fields.emplace_back(surcharge, money(checkout, surcharge));
    charges.fields.emplace_back(QStringLiteral("金额总计"), money(checkout, total));
    // The discount is held as a percentage, so the sign is added to the number as it stands.
    charges.fields.emplace_back(QStringLiteral("折扣"), money(checkout, discount) + u'%');
    charges.fields.emplace_back(QStringLiteral("应收宿费"), money(checkout, receivable));
    charges.fields.emplace_back(QStringLiteral("预收宿费"), money(checkout, deposit));
    // Tested for being set, not for its amount, so a charge of zero would still print these lines.
    // A stored refund of -50 prints as zero here, because the shortfall appears in the two lines
    // that follow it.
    if (rows.chargedToUnit) {
        // What the deposit fell short of went to the unit's account: the
        // guest is refunded nothing and owes only what was not charged.
        charges.fields.emplace_back(QStringLiteral("退还宿费"), std::max(checkout.fixed(refund), Fixed2()).toString());
        charges.fields.emplace_back(QStringLiteral("记入单位挂帐"), rows.chargedToUnit->toString());
        charges.fields.emplace_back(QStringLiteral("客人应补交"), rows.stillToPay.toString());
    } else {
        // Without a charge to a unit the refund is printed as stored, even when it is negative.
        charges.fields.emplace_back(QStringLiteral("退还宿费"), money(checkout, refund));
        // The line appears only for an amount above zero, whereas the branch above prints it in
        // every case.
        if (rows.stillToPay > Fixed2())
            charges.fields.emplace_back(QStringLiteral("客人应补交"), rows.stillToPay.toString());
    }

    PaperBlock &settled = d.add(QStringLiteral("结算"));
    const QString settlement = trimmed(checkout, kind);
    settled.fields.emplace_back(QStringLiteral("结款方式"), settlement);
    // Depends on the settlement kind alone, not on whether an amount was charged above, so a
    // credit guest whose deposit covered everything still has the unit named.
    if (settlement == SettlementKind::credit)
        settled.fields.emplace_back(QStringLiteral("挂帐单位"), rows.creditUnit);
    settled.fields.emplace_back(QStringLiteral("操作员"), trimmed(checkout, operatorName));
    if (const QString text = trimmed(checkout, remarks); !text.isEmpty())
        settled.fields.emplace_back(QStringLiteral("备注"), text);
    d.signatures = {QStringLiteral("客人签字：")};
    return d;
}

PaperDocument registrationCard(const Letterhead &house, const Row &stay) { return card(house, &stay); }

// The null stay is what makes card() produce the empty form.
PaperDocument blankRegistrationCard(const Letterhead &house) { return card(house, nullptr); }

// Prints what the ledger has already selected and summed. The totals and the closing balance are
// taken from the statement and not added up from the rows here.
PaperDocument statement(const Letterhead &house, const Ledger::Statement &statement)
{
    PaperDocument d;
    head(d, house, QStringLiteral("挂帐单位对帐单"));
    d.name = QStringLiteral("对帐单-") + statement.unit;

    PaperBlock &who = d.add();
    who.fields.emplace_back(QStringLiteral("挂帐单位"), statement.unit);
    // A unit without a record of its own is printed with its name alone.
    if (const std::optional<Row> &record = statement.unitRecord) {
        who.fields.emplace_back(QStringLiteral("单位编号"), trimmed(*record, CreditUnits::number));
        // Those of the unit's details it has, under their columns' names.
        for (const QString &column : {CreditUnits::address, CreditUnits::phone, CreditUnits::contact, CreditUnits::contactPhone})
            if (const QString value = trimmed(*record, column); !value.isEmpty())
                who.fields.emplace_back(column, value);
    }
    const QDate &from = statement.from;
    const QDate &to = statement.to;
    // An open end of the period is put into words: with only an end date the line reads from 最早 to
    // that date, and with neither it reads 最早 至 今.
    who.fields.emplace_back(QStringLiteral("对帐期间"), (from.isValid() ? dateText(from) : QStringLiteral("最早"))
                                                            + QStringLiteral(" 至 ")
                                                            + (to.isValid() ? dateText(to) : QStringLiteral("今")));

    PaperTable table;
    // Captions, alignment, widths, every row and the totals are parallel lists of nine entries in
    // the same order. A new column needs an entry in each of them, the row for an empty period
    // included.
    table.captions = {QStringLiteral("日期"),     QStringLiteral("摘要"),     QStringLiteral("姓名"),
                      QStringLiteral("凭证号码"), QStringLiteral("住宿金额"), QStringLiteral("欠款金额"),
                      QStringLiteral("还款金额"), QStringLiteral("余额累计"), QStringLiteral("结清")};
    table.rightAligned = {false, false, false, false, true, true, true, true, false};
    // The nine widths add up to 100, with the largest share, 24, for the summary.
    table.widths = {10, 24, 8, 17, 9, 9, 9, 9, 5};
    for (const Row &line : statement.lines) {
        using namespace LedgerLines;
        table.rows.push_back({dayOf(line, date), trimmed(line, summary), trimmed(line, name), trimmed(line, voucher),
                              money(line, lodging), money(line, owed), money(line, repaid), money(line, balance),
                              line.logical(cleared) ? QStringLiteral("是") : QStringLiteral("否")});
    }
    // A period without entries gets one row that says so, with eight empty cells to fill the
    // remaining columns; the totals still follow it.
    if (statement.lines.empty())
        table.rows.push_back({QStringLiteral("（本期无挂帐明细）"), {}, {}, {}, {}, {}, {}, {}, {}});
    // The sums stand in the sixth and seventh places, under 欠款金额 and 还款金额. The running balance has
    // no total, because adding up balances would give a meaningless number.
    table.totals = {QStringLiteral("合计"), {}, {}, {}, {}, statement.charged.toString(), statement.repaid.toString(), {}, {}};
    // Handed over only now, when the rows and totals are complete.
    d.add(QStringLiteral("挂帐明细")).table = table;

    PaperBlock &sums = d.add();
    sums.fields = {{QStringLiteral("本期挂帐"), statement.charged.toString()},
                   {QStringLiteral("本期还款"), statement.repaid.toString()},
                   {QStringLiteral("期末余额"), statement.closingBalance.toString()},
                   {QStringLiteral("财务主管"), house.financeHead}};
    d.add().text = QStringLiteral("期末余额为本单位在对帐期间最后一笔明细的余额累计。");
    d.signatures = {QStringLiteral("单位签收："), QStringLiteral("经办人：")};
    return d;
}

// A missing percentage prints as a dash, which keeps it apart from a real rate of zero.
QString percentText(const std::optional<Fixed2> &percent) { return percent ? percent->toString() + u'%' : QStringLiteral("—"); }

// The night audit's and the money journal's lines of the day.
Section closingSection(const DailyReport::Figures &f)
{
    Section section{QStringLiteral("夜审与收款"),
                    {{QStringLiteral("夜审状态"), f.audited ? QStringLiteral("已夜审") : QStringLiteral("未夜审")},
                     {QStringLiteral("过帐房晚"), QString::number(f.nightsPosted)},
                     {QStringLiteral("按房晚客房收入"), f.revenueByNight.toString()}}};
    // Every method has its line, also on the empty figures the screen is laid out by.
    for (const QString &method : PaymentMethod::all()) {
        // Starts at zero, so a method without takings that day is still printed. The matching sum
        // is assigned and not added, which relies on each method occurring once in moneyByMethod.
        Fixed2 amount;
        for (const auto &[of, sum] : f.moneyByMethod)
            if (of == method)
                amount = sum;
        section.fields.push_back({QStringLiteral("收款（%1）").arg(method), amount.toString()});
    }
    return section;
}

// The sections and their fields are the same whatever the figures hold: counts and amounts print
// as zero and missing rates as a dash. Keep it so, as a layout made from empty figures must also
// fit those of a real day.
std::vector<Section> reportSections(const DailyReport::Figures &f)
{
    const StayRules::Surcharges &s = f.surcharges;
    return {
        {QStringLiteral("客人"),
         {{QStringLiteral("入住登记"), QString::number(f.arrivals)},
          {QStringLiteral("退房结帐"), QString::number(f.departures)},
          {QStringLiteral("在住客人"), QString::number(f.inHouse)},
          {QStringLiteral("预订到店"), QString::number(f.reservationsDue)}}},
        {QStringLiteral("客房"),
         {{QStringLiteral("客房总数"), QString::number(f.rooms)},
          {QStringLiteral("出租客房"), QString::number(f.occupied)},
          {QStringLiteral("空闲客房"), QString::number(f.free)},
          {QStringLiteral("维修客房"), QString::number(f.repair)},
          {QStringLiteral("出租率（含维修房）"), percentText(f.occupancy)},
          {QStringLiteral("出租率（不含维修房）"), percentText(f.occupancyWithoutRepair)},
          {QStringLiteral("当日售出（钟点/日用）"), QString::number(f.dayUse)}}},
        {QStringLiteral("附加费"),
         {{QStringLiteral("电话费"), s.telephone.toString()},
          {QStringLiteral("会议费"), s.meeting.toString()},
          {QStringLiteral("存车费"), s.parking.toString()},
          {QStringLiteral("赔偿费"), s.damages.toString()},
          {QStringLiteral("杂费"), s.sundry.toString()},
          {QStringLiteral("附加费合计"), s.sum().toString()}}},
        {QStringLiteral("押金与挂帐"),
         {{QStringLiteral("收取押金"), f.depositsTaken.toString()},
          {QStringLiteral("退还押金"), f.depositsRefunded.toString()},
          {QStringLiteral("结帐补收"), f.collectedAtCheckout.toString()},
          {QStringLiteral("结帐记入挂帐"), f.chargedAtCheckout.toString()},
          {QStringLiteral("挂帐金额"), f.creditCharged.toString()},
          {QStringLiteral("挂帐还款"), f.creditRepaid.toString()}}},
        closingSection(f),
    };
}

PaperTable revenueTable(const DailyReport::Figures &f)
{
    PaperTable table;
    table.captions = {QStringLiteral("结款方式"), QStringLiteral("退房笔数"), QStringLiteral("宿费"), QStringLiteral("客房收入")};
    table.rightAligned = {false, true, true, true};
    // A check-out without a settlement kind is shown as （未定） so that its row does not lack a
    // label.
    for (const DailyReport::KindLine &line : f.byKind)
        table.rows.push_back({line.kind.isEmpty() ? QStringLiteral("（未定）") : line.kind, QString::number(line.checkouts),
                              line.lodgingFees.toString(), line.roomRevenue.toString()});
    // The totals come from the day's figures and are not added up from the lines above. The
    // departures stand under the number of check-outs.
    table.totals = {QStringLiteral("合计"), QString::number(f.departures), f.lodgingFees.toString(), f.roomRevenue.toString()};
    return table;
}

// Puts the day's sections first, then the revenue by settlement kind, then the trend if there is
// one, and the explanatory notes last.
PaperDocument dailyReport(const Letterhead &house, const DailyReport::Figures &figures,
                          const std::vector<DailyReport::DayPoint> &trend, const QImage &chart)
{
    PaperDocument d;
    head(d, house, QStringLiteral("营业日报"));
    // The day is written without separators in the name: 31 May 2026 gives 营业日报-20260531.
    d.name = QStringLiteral("营业日报-") + figures.day.toString(QStringLiteral("yyyyMMdd"));
    d.add().fields = {{QStringLiteral("营业日期"), dateText(figures.day)}};
    for (const Section &section : reportSections(figures)) {
        PaperBlock &block = d.add(section.caption, 2);
        block.fields = section.fields;
    }
    d.add(QStringLiteral("客房收入（按结款方式）")).table = revenueTable(figures);
    // The chart and the table of days belong together: with an empty trend both are left out, even
    // if a picture was passed.
    if (!trend.empty()) {
        // The caption counts the points it is given, so seven points read 近7天.
        PaperBlock &picture = d.add(QStringLiteral("近%1天出租率与客房收入").arg(trend.size()));
        picture.picture = chart;
        PaperTable days;
        days.captions = {QStringLiteral("日期"), QStringLiteral("出租客房"), QStringLiteral("出租率"),
                         QStringLiteral("客房收入")};
        days.rightAligned = {false, true, true, true};
        for (const DailyReport::DayPoint &point : trend)
            days.rows.push_back({dateText(point.day), QString::number(point.occupied), percentText(point.occupancy),
                                 point.roomRevenue.toString()});
        d.add().table = days;
    }
    // These notes tell the reader how the figures above are counted, so they have to change
    // together with the rules of that counting.
    d.add().text = QStringLiteral("在住客人与出租客房按当日营业结束时计；维修客房按客房现在的房态计；"
                                  "客房收入为当日退房的实际宿费乘以折扣，附加费按结帐时所收计；"
                                  "收取押金为当日入住客人的预付金额（含其后追加的押金）；"
                                  "结帐补收为客人结帐时在前台补交的金额，挂帐客人押金不足的部分记入单位挂帐，"
                                  "计在结帐记入挂帐；当日售出（钟点/日用）为当日入住、当日退房的客房，"
                                  "不占用营业结束时的客房，不计入出租率。");
    return d;
}

std::optional<PaperDocument> billOf(Store &store, const QString &checkoutVoucher)
{
    // No bill for this voucher gives an empty result, and the letterhead is then not read at all.
    const std::optional<DocumentRows::Bill> rows = DocumentRows::bill(store, checkoutVoucher);
    if (!rows)
        return std::nullopt;
    return bill(Letterhead::read(store), *rows);
}

std::optional<PaperDocument> cardOf(Store &store, const QString &voucher)
{
    const std::optional<Row> stay = DocumentRows::stay(store, voucher);
    if (!stay)
        return std::nullopt;
    // The finished card comes first and the further guests are appended to it, so their table
    // follows the card's own groups. Without companions the card is the same as the one from
    // registrationCard().
    PaperDocument card = registrationCard(Letterhead::read(store), *stay);
    // The further guests of the room, when the stay has any.
    const std::vector<House::GuestRecord> companions = House::companionsOf(store, voucher);
    if (!companions.empty()) {
        PaperTable table;
        table.captions = {QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("民族"), QStringLiteral("出生日期"),
                          QStringLiteral("证件名称"), QStringLiteral("证件号码"), QStringLiteral("住址")};
        // The seven cells follow the order of the captions. An unset birth date leaves its cell
        // empty and is not passed to dateText().
        for (const House::GuestRecord &g : companions)
            table.rows.push_back({g.name, g.sex, g.ethnicity, g.birthDate.isValid() ? dateText(g.birthDate) : QString(),
                                  g.idKind, g.idNumber, g.address});
        card.add(QStringLiteral("同住人")).table = table;
    }
    return card;
}

// Returns a document rather than an optional: a period without entries still gives a statement,
// with the row that statement() puts in for that case.
PaperDocument statementOf(Store &store, const QString &unit, const QDate &from, const QDate &to)
{
    return statement(Letterhead::read(store), Ledger::statement(store, unit, from, to));
}

// Differs from statementOf() only in which ledger function supplies the statement; the layout is
// shared.
PaperDocument openStatementOf(Store &store, const QString &unit, const QDate &today)
{
    return statement(Letterhead::read(store), Ledger::openStatement(store, unit, today));
}

} // namespace Documents

} // namespace vestrolo
