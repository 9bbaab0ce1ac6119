#include "screens/output/documents.h"

#include "house/ledger.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"

#include <algorithm>

namespace vestrolo {

namespace Documents {

namespace {

QString col(const char16_t *name) { return QString::fromUtf16(name); }

QString trimmed(const Row &row, const char16_t *column) { return row.text(col(column)).trimmed(); }
QString money(const Row &row, const char16_t *column) { return row.fixed(col(column)).toString(); }
QString dateText(const QDate &day) { return RunState::instance().formatDate(day); }
QString dayOf(const Row &row, const char16_t *column) { return dateText(row.date(col(column))); }
// A date and a clock text side by side.
QString moment(const Row &row, const char16_t *date, const char16_t *time)
{
    return QString(dayOf(row, date) + u' ' + trimmed(row, time)).trimmed();
}

void head(PaperDocument &document, const House &house, const QString &title)
{
    document.house = house.name;
    auto joined = [](const QStringList &parts) {
        QStringList present;
        for (const QString &part : parts)
            if (!part.section(u'：', 1).isEmpty())
                present << part;
        return present.join(QStringLiteral("    "));
    };
    const QString where = joined({QStringLiteral("地址：") + house.address, QStringLiteral("邮编：") + house.postcode});
    const QString reach = joined({QStringLiteral("电话：") + house.telephone, QStringLiteral("传真：") + house.fax});
    for (const QString &line : {where, reach})
        if (!line.isEmpty())
            document.houseLines << line;
    document.title = title;
}

// A stay's values shown as its column's kind is shown.
QString shown(const Row &row, const ColumnDef &column)
{
    const QVariant value = row.value(column.name);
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

// The fields of the registration card, in groups.
struct CardGroup {
    const char16_t *caption;
    std::vector<const char16_t *> columns;
};
const std::vector<CardGroup> &cardGroups()
{
    static const std::vector<CardGroup> groups{
        {u"客人信息", {u"姓名", u"证件名称", u"证件号码", u"联系电话", u"工作单位", u"详细地址", u"住宿原由"}},
        {u"住宿信息",
         {u"凭证号码", u"房间号", u"客房类型", u"房间价格", u"住宿日期", u"住宿时间", u"预住天数", u"退宿日期",
          u"退宿时间", u"提醒日期", u"提醒时间"}},
        {u"费用", {u"实际宿费", u"结款方式", u"折扣", u"应收宿费", u"预付金额", u"是否结帐"}},
        {u"登记", {u"日期", u"时间", u"操作员", u"备注"}},
    };
    return groups;
}

const TableDef &staysDef() { return Schema::table(Tables::stays); }

PaperDocument card(const House &house, const Row *stay)
{
    PaperDocument d;
    head(d, house, QStringLiteral("住宿登记单"));
    d.name = stay ? QStringLiteral("住宿登记单-") + trimmed(*stay, u"凭证号码") : QStringLiteral("住宿登记单-空白");
    const QStringList kinds{QStringLiteral("身份证"), QStringLiteral("军人证"), QStringLiteral("警官证"),
                            QStringLiteral("工作证"), QStringLiteral("学生证")};
    const QStringList settlements{QStringLiteral("折扣"), QStringLiteral("招待"), QStringLiteral("挂帐")};
    auto choices = [](const QStringList &items) {
        QStringList boxes;
        for (const QString &item : items)
            boxes << QStringLiteral("□") + item;
        return boxes.join(u' ');
    };
    for (const CardGroup &group : cardGroups()) {
        PaperBlock &block = d.add(QString::fromUtf16(group.caption));
        block.roomy = !stay;
        for (const char16_t *column : group.columns) {
            const QString name = col(column);
            QString value;
            if (stay)
                value = shown(*stay, staysDef().columnOrThrow(name));
            else if (name == u"证件名称")
                value = choices(kinds);
            else if (name == u"结款方式")
                value = choices(settlements);
            else if (name == u"是否结帐")
                value = choices({QStringLiteral("是"), QStringLiteral("否")});
            block.fields.emplace_back(name, value);
        }
    }
    if (!stay)
        d.add().text = QStringLiteral("凭证号码由前台登记时填写；金额以元为单位，保留两位小数。");
    d.signatures = {QStringLiteral("客人签字："), QStringLiteral("经办人：")};
    return d;
}

// The latest of some lines of one unit: the greatest date, then the greatest
// time, then the first stored.
const Row *latestOf(const std::vector<Row> &lines)
{
    const Row *latest = nullptr;
    for (const Row &line : lines) {
        if (!latest)
            latest = &line;
        else if (const QDate d = line.date(col(u"日期")), ld = latest->date(col(u"日期")); d > ld
                 || (d == ld && line.text(col(u"时间")).trimmed() > latest->text(col(u"时间")).trimmed()))
            latest = &line;
    }
    return latest;
}

bool isSettlementLine(const Row &line) { return line.text(col(u"摘要")).trimmed() == u"客人结帐"; }

} // namespace

House House::read(Store &store)
{
    House house;
    const std::optional<Row> row = store.table(Tables::ownUnit).first(Condition::all());
    if (!row)
        return house;
    house.name = trimmed(*row, u"单位名称");
    house.telephone = trimmed(*row, u"电话");
    house.fax = trimmed(*row, u"传真");
    house.address = trimmed(*row, u"地址");
    house.email = trimmed(*row, u"电子邮件");
    house.web = trimmed(*row, u"网址");
    house.postcode = trimmed(*row, u"邮政编码");
    house.financeHead = trimmed(*row, u"财务主管");
    return house;
}

PaperDocument bill(const House &house, const Row &checkout, const QString &creditUnit)
{
    PaperDocument d;
    head(d, house, QStringLiteral("结帐单"));
    const QString voucher = trimmed(checkout, u"凭证号码");
    d.name = QStringLiteral("结帐单-") + voucher;
    d.fitsReceipt = true;

    PaperBlock &stay = d.add(QStringLiteral("住宿"));
    stay.fields = {
        {QStringLiteral("结帐单号"), voucher},
        {QStringLiteral("住宿凭证"), voucher.startsWith(u'T') ? voucher.mid(1) : voucher},
        {QStringLiteral("姓名"), trimmed(checkout, u"姓名")},
        {QStringLiteral("证件"), QString(trimmed(checkout, u"证件名称") + u' ' + trimmed(checkout, u"证件号码")).trimmed()},
        {QStringLiteral("房间号"), trimmed(checkout, u"房间号")},
        {QStringLiteral("客房类型"), trimmed(checkout, u"客房类型")},
        {QStringLiteral("房间价格"), money(checkout, u"房间价格")},
        {QStringLiteral("住宿天数"), money(checkout, u"住宿天数")},
        {QStringLiteral("住宿时间"), moment(checkout, u"住宿日期", u"住宿时间")},
        {QStringLiteral("退房时间"), moment(checkout, u"退房日期", u"退房时间")},
    };

    PaperBlock &charges = d.add(QStringLiteral("费用"));
    charges.fields.emplace_back(QStringLiteral("实际宿费"), money(checkout, u"实际宿费"));
    for (const char16_t *surcharge : {u"电话费", u"会议费", u"存车费", u"赔偿费", u"杂费"})
        charges.fields.emplace_back(col(surcharge), money(checkout, surcharge));
    charges.fields.emplace_back(QStringLiteral("金额总计"), money(checkout, u"金额总计"));
    charges.fields.emplace_back(QStringLiteral("折扣"), money(checkout, u"折扣") + u'%');
    charges.fields.emplace_back(QStringLiteral("应收宿费"), money(checkout, u"应收宿费"));
    charges.fields.emplace_back(QStringLiteral("预收宿费"), money(checkout, u"预收宿费"));
    const Fixed2 refund = checkout.fixed(col(u"退还宿费"));
    charges.fields.emplace_back(QStringLiteral("退还宿费"), refund.toString());
    if (refund < Fixed2())
        charges.fields.emplace_back(QStringLiteral("客人应补交"), (-refund).toString());

    PaperBlock &settled = d.add(QStringLiteral("结算"));
    const QString kind = trimmed(checkout, u"结款方式");
    settled.fields.emplace_back(QStringLiteral("结款方式"), kind);
    if (kind == u"挂帐")
        settled.fields.emplace_back(QStringLiteral("挂帐单位"), creditUnit);
    settled.fields.emplace_back(QStringLiteral("操作员"), trimmed(checkout, u"操作员"));
    if (const QString remarks = trimmed(checkout, u"备注"); !remarks.isEmpty())
        settled.fields.emplace_back(QStringLiteral("备注"), remarks);
    d.signatures = {QStringLiteral("客人签字：")};
    return d;
}

PaperDocument registrationCard(const House &house, const Row &stay) { return card(house, &stay); }

PaperDocument blankRegistrationCard(const House &house) { return card(house, nullptr); }

PaperDocument statement(const House &house, const QString &unit, const std::optional<Row> &unitRecord,
                        const QDate &from, const QDate &to, const std::vector<Row> &lines)
{
    PaperDocument d;
    head(d, house, QStringLiteral("挂帐单位对帐单"));
    d.name = QStringLiteral("对帐单-") + unit;

    PaperBlock &who = d.add();
    who.fields.emplace_back(QStringLiteral("挂帐单位"), unit);
    if (unitRecord) {
        who.fields.emplace_back(QStringLiteral("单位编号"), trimmed(*unitRecord, u"单位编号"));
        for (const char16_t *column : {u"地址", u"电话", u"联系人", u"联系人电话"})
            if (const QString value = trimmed(*unitRecord, column); !value.isEmpty())
                who.fields.emplace_back(col(column), value);
    }
    who.fields.emplace_back(QStringLiteral("对帐期间"), (from.isValid() ? dateText(from) : QStringLiteral("最早")) + QStringLiteral(" 至 ")
                                                       + (to.isValid() ? dateText(to) : QStringLiteral("今")));

    PaperTable table;
    table.captions = {QStringLiteral("日期"),     QStringLiteral("摘要"),     QStringLiteral("姓名"),
                      QStringLiteral("凭证号码"), QStringLiteral("住宿金额"), QStringLiteral("欠款金额"),
                      QStringLiteral("还款金额"), QStringLiteral("余额累计"), QStringLiteral("结清")};
    table.rightAligned = {false, false, false, false, true, true, true, true, false};
    table.widths = {10, 24, 8, 17, 9, 9, 9, 9, 5};
    Fixed2 charged;
    Fixed2 repaid;
    for (const Row &line : lines) {
        table.rows.push_back({dayOf(line, u"日期"), trimmed(line, u"摘要"), trimmed(line, u"姓名"),
                              trimmed(line, u"凭证号码"), money(line, u"住宿金额"), money(line, u"欠款金额"),
                              money(line, u"还款金额"), money(line, u"余额累计"),
                              line.logical(col(u"是否结清")) ? QStringLiteral("是") : QStringLiteral("否")});
        if (isSettlementLine(line))
            repaid = repaid + line.fixed(col(u"还款金额"));
        else
            charged = charged + line.fixed(col(u"欠款金额"));
    }
    if (lines.empty())
        table.rows.push_back({QStringLiteral("（本期无挂帐明细）"), {}, {}, {}, {}, {}, {}, {}, {}});
    table.totals = {QStringLiteral("合计"), {}, {}, {}, {}, charged.toString(), repaid.toString(), {}, {}};
    d.add(QStringLiteral("挂帐明细")).table = table;

    PaperBlock &sums = d.add();
    const Row *latest = latestOf(lines);
    sums.fields = {{QStringLiteral("本期挂帐"), charged.toString()},
                   {QStringLiteral("本期还款"), repaid.toString()},
                   {QStringLiteral("期末余额"), latest ? money(*latest, u"余额累计") : Fixed2().toString()},
                   {QStringLiteral("财务主管"), house.financeHead}};
    d.add().text = QStringLiteral("期末余额为本单位在对帐期间最后一笔明细的余额累计。");
    d.signatures = {QStringLiteral("单位签收："), QStringLiteral("经办人：")};
    return d;
}

QString percentText(const std::optional<Fixed2> &percent)
{
    return percent ? percent->toString() + u'%' : QStringLiteral("—");
}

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
          {QStringLiteral("出租率（不含维修房）"), percentText(f.occupancyWithoutRepair)}}},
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
          {QStringLiteral("挂帐金额"), f.creditCharged.toString()},
          {QStringLiteral("挂帐还款"), f.creditRepaid.toString()}}},
    };
}

PaperTable revenueTable(const DailyReport::Figures &f)
{
    PaperTable table;
    table.captions = {QStringLiteral("结款方式"), QStringLiteral("退房笔数"), QStringLiteral("宿费"),
                      QStringLiteral("客房收入")};
    table.rightAligned = {false, true, true, true};
    qint64 checkouts = 0;
    Fixed2 fees;
    for (const DailyReport::KindLine &line : f.byKind) {
        table.rows.push_back({line.kind.isEmpty() ? QStringLiteral("（未定）") : line.kind, QString::number(line.checkouts),
                              line.lodgingFees.toString(), line.roomRevenue.toString()});
        checkouts += line.checkouts;
        fees = fees + line.lodgingFees;
    }
    table.totals = {QStringLiteral("合计"), QString::number(checkouts), fees.toString(), f.roomRevenue.toString()};
    return table;
}

PaperDocument dailyReport(const House &house, const DailyReport::Figures &figures,
                          const std::vector<DailyReport::DayPoint> &trend, const QImage &chart)
{
    PaperDocument d;
    head(d, house, QStringLiteral("营业日报"));
    d.name = QStringLiteral("营业日报-") + figures.day.toString(QStringLiteral("yyyyMMdd"));
    d.add().fields = {{QStringLiteral("营业日期"), dateText(figures.day)}};
    for (const Section &section : reportSections(figures)) {
        PaperBlock &block = d.add(section.caption, 2);
        block.fields = section.fields;
    }
    d.add(QStringLiteral("客房收入（按结款方式）")).table = revenueTable(figures);
    if (!trend.empty()) {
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
    d.add().text = QStringLiteral("在住客人与出租客房按当日营业结束时计；维修客房按客房现在的房态计；"
                                  "客房收入为当日退房的实际宿费乘以折扣，附加费按结帐时所收计；"
                                  "收取押金为当日入住客人的预付金额（含其后追加的押金）。");
    return d;
}

std::optional<PaperDocument> billOf(Store &store, const QString &checkoutVoucher)
{
    const std::optional<Row> record = store.table(Tables::checkouts).findByKey(col(u"凭证号码"), checkoutVoucher);
    if (!record)
        return std::nullopt;
    QString unit;
    if (trimmed(*record, u"结款方式") == u"挂帐") {
        // The unit the stay was charged to: its charge line in the ledger.
        const QString stay = checkoutVoucher.startsWith(u'T') ? checkoutVoucher.mid(1) : checkoutVoucher;
        const Table ledger = store.table(Tables::ledger);
        const Condition charge = Condition::whole(ledger.def(), col(u"凭证号码"), stay)
            && Condition::raw(QStringLiteral("rtrim(%1) <> ?").arg(quoted(col(u"摘要"))), {QStringLiteral("客人结帐")});
        if (const std::optional<Row> line = ledger.first(charge))
            unit = trimmed(*line, u"挂帐单位");
    }
    return bill(House::read(store), *record, unit);
}

std::optional<PaperDocument> cardOf(Store &store, const QString &voucher)
{
    const std::optional<Row> stay = store.table(Tables::stays).findByKey(col(u"凭证号码"), voucher);
    if (!stay)
        return std::nullopt;
    return registrationCard(House::read(store), *stay);
}

PaperDocument statementOf(Store &store, const QString &unit, const QDate &from, const QDate &to)
{
    const Table ledger = store.table(Tables::ledger);
    const ColumnDef &dateColumn = ledger.def().columnOrThrow(col(u"日期"));
    Condition condition = Ledger::ofUnit(unit);
    if (from.isValid())
        condition = condition && Condition::raw(quoted(dateColumn.name) + QStringLiteral(" >= ?"),
                                                {Store::toStored(dateColumn, from)});
    if (to.isValid())
        condition = condition && Condition::raw(quoted(dateColumn.name) + QStringLiteral(" <= ?"),
                                                {Store::toStored(dateColumn, to)});
    const std::vector<Row> lines = ledger.select(condition);
    const std::optional<Row> record =
        store.table(Tables::creditUnits).findByKey(col(u"单位全称"), unit);
    return statement(House::read(store), unit, record, from, to, lines);
}

PaperDocument openStatementOf(Store &store, const QString &unit, const QDate &today)
{
    const Table ledger = store.table(Tables::ledger);
    const std::optional<Row> earliest = ledger.first(Ledger::ofUnit(unit) && Ledger::openLines(), Order::by(col(u"日期")));
    return statementOf(store, unit, earliest ? earliest->date(col(u"日期")) : today, today);
}

} // namespace Documents

} // namespace vestrolo
