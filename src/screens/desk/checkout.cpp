// tsjz — 退宿结帐
#include "screens/desk/checkout.h"

#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/formgrid.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("退宿结帐");
const QString kFailed = QStringLiteral("操作失败！");
const QString kDiscount = QStringLiteral("折扣");
const QString kHospitality = QStringLiteral("招待");
const QString kCredit = QStringLiteral("挂帐");

QString col(const char16_t *name) { return QString::fromUtf16(name); }

// The surcharges in the order of their list, each with its column.
const QStringList &surchargeColumns()
{
    static const QStringList columns{col(u"电话费"), col(u"会议费"), col(u"存车费"), col(u"赔偿费"), col(u"杂费")};
    return columns;
}

Fixed2 &heldFor(StayRules::Surcharges &held, const QString &column)
{
    if (column == u"电话费")
        return held.telephone;
    if (column == u"会议费")
        return held.meeting;
    if (column == u"存车费")
        return held.parking;
    if (column == u"赔偿费")
        return held.damages;
    return held.sundry;
}

TextBox *lockedBox(const QString &table, const char16_t *column)
{
    return DeskEntry::locked(new TextBox(table, col(column)));
}

} // namespace

CheckOut::CheckOut() : Screen(QStringLiteral("tsjz"), kTitle, DeskEntry::windowTraits())
{
    const QString &out = Tables::checkouts;
    m_stays = DeskEntry::dropDown(QStringLiteral("stays"), {});
    m_stays->setMinimumContentsLength(17);
    m_voucher = lockedBox(out, u"凭证号码");
    m_startDate = DeskEntry::locked(new DateBox(col(u"住宿日期")));
    m_startTime = lockedBox(out, u"住宿时间");
    m_leaveDate = new DateBox(col(u"退房日期"));
    m_leaveTime = new ClockBox(col(u"退房时间"));
    m_days = DeskEntry::locked(new FixedBox(FixedBox::DaysMask, col(u"住宿天数")));
    m_operator = lockedBox(out, u"操作员");
    m_name = lockedBox(out, u"姓名");
    m_idKind = lockedBox(out, u"证件名称");
    m_idNumber = lockedBox(out, u"证件号码");
    m_type = lockedBox(out, u"客房类型");
    m_room = lockedBox(out, u"房间号");
    m_price = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"房间价格")));
    m_reason = lockedBox(out, u"住宿原由");
    m_address = lockedBox(out, u"详细地址");
    m_employer = lockedBox(out, u"工作单位");
    m_phone = lockedBox(out, u"联系电话");
    m_remarks = new TextBox(out, col(u"备注"));
    m_fee = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"实际宿费")));
    m_kind = DeskEntry::dropDown(col(u"结款方式"), {kDiscount, kHospitality, kCredit});
    m_discount = new FixedBox(FixedBox::PercentMask, col(u"折扣"));
    m_receivable = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"应收宿费")));
    m_deposit = new FixedBox(FixedBox::AmountMask, col(u"预收宿费"));
    m_total = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"金额总计")));
    m_refund = DeskEntry::locked(new FixedBox(FixedBox::AmountMask, col(u"退还宿费")));
    m_surchargeKind = DeskEntry::dropDown(QStringLiteral("surchargeKind"), surchargeColumns());
    m_surchargeAmount = new FixedBox(FixedBox::AmountMask, QStringLiteral("surchargeAmount"));
    m_creditUnit = DeskEntry::dropDown(col(u"挂帐单位"), {});
    m_creditUnit->setMinimumContentsLength(16);

    auto pair = [](QWidget *a, QWidget *b) {
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(a, 3);
        row->addWidget(b, 2);
        return box;
    };

    auto *stay = new FormGrid;
    stay->add(0, 0, QStringLiteral("NO."), m_stays);
    stay->add(0, 1, QStringLiteral("凭证号码："), m_voucher);
    stay->add(0, 2, QStringLiteral("操作员："), m_operator);
    stay->add(1, 0, QStringLiteral("住宿时间："), pair(m_startDate, m_startTime));
    stay->add(1, 1, QStringLiteral("退房时间："), pair(m_leaveDate, m_leaveTime));
    stay->add(1, 2, QStringLiteral("住宿天数："), m_days);
    stay->add(2, 0, QStringLiteral("姓名："), m_name);
    stay->add(2, 1, QStringLiteral("证件名称："), m_idKind);
    stay->add(2, 2, QStringLiteral("证件号码："), m_idNumber);
    stay->add(3, 0, QStringLiteral("客房类型："), m_type);
    stay->add(3, 1, QStringLiteral("房间号："), m_room);
    stay->add(3, 2, QStringLiteral("房间价格："), m_price);
    stay->add(4, 0, QStringLiteral("住宿原由："), m_reason);
    stay->add(4, 1, QStringLiteral("详细地址："), m_address, 2);
    stay->add(5, 0, QStringLiteral("工作单位："), m_employer);
    stay->add(5, 1, QStringLiteral("联系电话："), m_phone);
    stay->add(6, 0, QStringLiteral("备注："), m_remarks, 3);
    for (int c = 1; c < 6; c += 2)
        stay->setColumnMinimumWidth(c, 190);

    auto *kindRow = new QWidget;
    auto *kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(m_kind, 2);
    kindLayout->addWidget(m_discount, 1);
    kindLayout->addWidget(new QLabel(QStringLiteral("%")));

    auto *bill = new FormGrid;
    bill->add(0, 0, QStringLiteral("实际宿费："), m_fee);
    bill->add(0, 1, QString(), kindRow); // the settlement kind and its discount carry no label
    bill->add(0, 2, QStringLiteral("应收宿费："), m_receivable);
    bill->add(1, 0, QStringLiteral("预收宿费："), m_deposit);
    bill->add(1, 1, QStringLiteral("金额总计："), m_total);
    bill->add(1, 2, QStringLiteral("退还宿费："), m_refund);
    bill->add(2, 0, QStringLiteral("附加费："), pair(m_surchargeKind, m_surchargeAmount));
    m_creditUnitLabel = bill->add(2, 1, QStringLiteral("挂帐单位："), m_creditUnit, 2);
    m_creditUnitLabel->setObjectName(QStringLiteral("creditUnitLabel"));
    for (int c = 1; c < 6; c += 2)
        bill->setColumnMinimumWidth(c, 190);

    // The amounts held for the five surcharges, shown as text.
    auto *heldRow = new QHBoxLayout;
    for (const QString &column : {col(u"电话费"), col(u"杂费"), col(u"会议费"), col(u"存车费"), col(u"赔偿费")}) {
        auto *value = new QLabel;
        value->setObjectName(column);
        value->setMinimumWidth(70);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_heldLabels.insert(column, value);
        heldRow->addWidget(new QLabel(column + QStringLiteral("：")));
        heldRow->addWidget(value);
        heldRow->addSpacing(10);
    }
    heldRow->addStretch();

    auto *stayGroup = new QGroupBox(QStringLiteral("住宿信息"));
    stayGroup->setLayout(stay);
    auto *billGroup = new QGroupBox(QStringLiteral("结帐信息"));
    auto *billLayout = new QVBoxLayout(billGroup);
    billLayout->addLayout(bill);
    billLayout->addLayout(heldRow);

    DeskEntry::Config config;
    config.title = kTitle;
    config.startCaption = QStringLiteral("结帐");
    config.inputs = {m_stays, m_leaveDate, m_leaveTime, m_remarks, m_kind, m_discount, m_surchargeKind,
                     m_surchargeAmount, m_creditUnit};
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    config.cancelled = [this] { showCreditUnits(false); };
    // The deposit box opens only by the kind 折扣; the idle state locks it.
    config.stateChanged = [this](DeskEntry::State state) {
        if (state == DeskEntry::State::Idle)
            DeskEntry::setOpen(m_deposit, false);
    };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->setSpacing(12);
    layout->addWidget(stayGroup);
    layout->addWidget(billGroup);
    layout->addWidget(m_entry);

    connect(m_stays, &QComboBox::activated, this, &CheckOut::stayChosen);
    // Check-ins and check-outs of other desks show in the list of open stays.
    followOtherDesks({Tables::stays}, [this] {
        if (m_entry->state() == DeskEntry::State::Entry)
            refillItems(m_stays, openStays());
    });
    connect(m_leaveDate, &DateBox::dateEdited, this, &CheckOut::recompute);
    connect(m_kind, &QComboBox::activated, this, &CheckOut::kindChosen);
    connect(m_discount, &FixedBox::valueEdited, this, &CheckOut::recompute);
    // The refund is the deposit less the receivable: a changed deposit
    // changes it too.
    connect(m_deposit, &FixedBox::valueEdited, this, &CheckOut::recompute);
    connect(m_surchargeKind, &QComboBox::activated, this, &CheckOut::surchargeKindChosen);
    connect(m_surchargeAmount, &FixedBox::valueEdited, this, &CheckOut::surchargeChanged);

    showHeld();
    showCreditUnits(false);
    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();

    // The bill of the check-out just saved, until the next 结帐.
    PaperActions::Document printed;
    printed.what = QStringLiteral("结帐单");
    printed.build = [this]() -> std::optional<PaperDocument> {
        if (m_saved.isEmpty())
            return std::nullopt;
        return Documents::billOf(Store::current(), m_saved);
    };
    printed.missing = QStringLiteral("请先结帐并保存，再打印结帐单！");
    printed.printKey = true;
    printed.bill = true;
    PaperActions::add(this, printed);
}

void CheckOut::showCreditUnits(bool shown)
{
    m_creditUnitLabel->setVisible(shown);
    m_creditUnit->setVisible(shown);
}

void CheckOut::loadCreditUnits()
{
    const QStringList units = Store::current().table(Tables::creditUnits).texts(col(u"单位全称"));
    const QString chosen = m_creditUnit->currentText();
    m_creditUnit->clear();
    for (const QString &unit : units)
        m_creditUnit->addItem(unit.trimmed());
    m_creditUnit->setCurrentIndex(chosen.isEmpty() ? -1 : m_creditUnit->findText(chosen));
}

void CheckOut::showHeld()
{
    for (auto it = m_heldLabels.begin(); it != m_heldLabels.end(); ++it)
        it.value()->setText(heldFor(m_held, it.key()).toString());
}

QStringList CheckOut::openStays() const
{
    Table stays = Store::current().table(Tables::stays);
    QStringList open = stays.texts(col(u"凭证号码"), Condition::equals(stays.def(), col(u"是否结帐"), false),
                                   Order::by(col(u"凭证号码")));
    for (QString &voucher : open)
        voucher = voucher.trimmed();
    return open;
}

bool CheckOut::start()
{
    m_saved.clear();
    m_stays->clear();
    m_stays->addItems(openStays());
    m_stays->setCurrentIndex(-1);

    const QDate today = Clock::today();
    const QString now = Clock::timeText();
    m_voucher->clear();
    m_leaveDate->setDate(today);
    m_leaveTime->setClockText(now);
    m_startDate->setDate(today);
    m_startTime->setText(now);
    for (QLineEdit *box : {m_name, m_idKind, m_idNumber, m_type, m_room, m_reason, m_address, m_employer, m_phone,
                           m_remarks})
        box->clear();
    m_operator->setText(RunState::instance().manager());
    for (FixedBox *box : {m_price, m_days, m_fee, m_receivable, m_deposit, m_total, m_surchargeAmount, m_refund})
        box->setValue(Fixed2());
    m_discount->setValue(Fixed2::fromUnits(100));
    m_kind->setCurrentIndex(-1);
    m_surchargeKind->setCurrentIndex(-1);
    m_held = {};
    showHeld();
    m_creditUnit->setCurrentIndex(-1);
    loadCreditUnits();
    showCreditUnits(false);
    DeskEntry::setOpen(m_deposit, false);
    m_stays->setFocus();
    return true;
}

void CheckOut::stayChosen()
{
    m_billInRange = true; // a bill of another stay is told anew
    guarded(this, [this] {
        const QString voucher = m_stays->currentText().trimmed();
        const std::optional<Row> stay = Store::current().table(Tables::stays).findByKey(col(u"凭证号码"), voucher);
        if (!stay)
            return;
        m_voucher->setText(StayRules::checkoutVoucher(voucher));
        m_startDate->setDate(stay->date(col(u"住宿日期")));
        m_startTime->setText(stay->text(col(u"住宿时间")).trimmed());
        m_name->setText(stay->text(col(u"姓名")).trimmed());
        m_idKind->setText(stay->text(col(u"证件名称")).trimmed());
        m_idNumber->setText(stay->text(col(u"证件号码")).trimmed());
        m_type->setText(stay->text(col(u"客房类型")).trimmed());
        m_room->setText(stay->text(col(u"房间号")).trimmed());
        m_price->setValue(stay->fixed(col(u"房间价格")));
        m_reason->setText(stay->text(col(u"住宿原由")).trimmed());
        m_address->setText(stay->text(col(u"详细地址")).trimmed());
        m_employer->setText(stay->text(col(u"工作单位")).trimmed());
        m_phone->setText(stay->text(col(u"联系电话")).trimmed());
        m_remarks->setText(stay->text(col(u"备注")).trimmed());
        const QString kind = stay->text(col(u"结款方式")).trimmed();
        m_kind->setCurrentIndex(m_kind->findText(kind));
        m_discount->setValue(stay->fixed(col(u"折扣")));
        // The deposit with every extra deposit taken since the check-in.
        m_deposit->setValue(stay->fixed(col(u"预付金额")));
        m_leaveDate->setDate(Clock::today());
        m_leaveTime->setClockText(Clock::timeText());
        m_surchargeAmount->setValue(Fixed2());
        recompute();
        if (kind == kCredit)
            loadCreditUnits();
        showCreditUnits(kind == kCredit);
    });
}

void CheckOut::recompute()
{
    const StayRules::Bill bill = StayRules::settle(m_price->value(), m_startDate->date(), m_leaveDate->date(), m_held,
                                                   m_discount->value(), m_deposit->value());
    if (!bill.inRange()) {
        // Told once when the bill leaves the range; the save refuses it.
        if (m_billInRange)
            Messages::notice(this, kFailed, StayRules::outOfRangeMessage());
        m_billInRange = false;
        for (FixedBox *box : {m_days, m_fee, m_total, m_receivable, m_refund})
            box->setValue(Fixed2());
        return;
    }
    m_billInRange = true;
    m_days->setValue(Fixed2::fromUnits(bill.days));
    m_fee->setValue(bill.lodgingFee);
    m_total->setValue(bill.total);
    m_receivable->setValue(bill.receivable);
    m_refund->setValue(bill.refund);
}

void CheckOut::kindChosen()
{
    const QString kind = m_kind->currentText();
    if (kind == kHospitality) {
        DeskEntry::setOpen(m_discount, false);
        DeskEntry::setOpen(m_deposit, false);
        m_discount->setValue(Fixed2());
    } else if (kind == kDiscount) {
        DeskEntry::setOpen(m_discount, true);
        DeskEntry::setOpen(m_deposit, true);
    } else if (kind == kCredit) {
        DeskEntry::setOpen(m_discount, false);
        m_discount->setValue(Fixed2::fromUnits(100));
        guarded(this, [this] { loadCreditUnits(); });
    }
    showCreditUnits(kind == kCredit);
    recompute();
}

void CheckOut::surchargeKindChosen()
{
    m_surchargeAmount->setValue(Fixed2());
}

void CheckOut::surchargeChanged()
{
    // A second amount for the same surcharge replaces the first.
    if (m_surchargeKind->currentIndex() >= 0) {
        heldFor(m_held, m_surchargeKind->currentText()) = m_surchargeAmount->value();
        showHeld();
    }
    recompute();
}

void CheckOut::refuse(const QString &title, const QString &text, QWidget *focus)
{
    Messages::notice(this, title, text);
    focus->setFocus();
}

DeskEntry::Outcome CheckOut::save()
{
    const QString checkout = m_voucher->text().trimmed();
    const QString voucher = m_stays->currentText().trimmed();
    if (checkout.isEmpty() || voucher.isEmpty()) {
        refuse(kFailed, QStringLiteral("凭证号码不能为空"), m_stays);
        return DeskEntry::Outcome::KeepEntry;
    }
    const QString kind = m_kind->currentText().trimmed();
    const bool onCredit = kind == kCredit;
    if (onCredit && m_creditUnit->currentIndex() < 0) {
        refuse(QStringLiteral("操作失败!"), QStringLiteral("挂帐单位不能为空！"), m_creditUnit);
        return DeskEntry::Outcome::KeepEntry;
    }
    if (m_leaveDate->isEmpty()) {
        refuse(kFailed, QStringLiteral("退房日期不能为空！"), m_leaveDate);
        return DeskEntry::Outcome::KeepEntry;
    }
    if (m_leaveDate->date() < m_startDate->date()) {
        refuse(kFailed, QStringLiteral("退房日期不能早于住宿日期，请重新输入！"), m_leaveDate);
        return DeskEntry::Outcome::KeepEntry;
    }
    if (!StayRules::settle(m_price->value(), m_startDate->date(), m_leaveDate->date(), m_held, m_discount->value(),
                           m_deposit->value())
             .inRange()) {
        refuse(kFailed, StayRules::outOfRangeMessage(), m_leaveDate);
        return DeskEntry::Outcome::KeepEntry;
    }

    Store &store = Store::current();
    Table stays = store.table(Tables::stays);
    Table checkouts = store.table(Tables::checkouts);
    QString refusal;
    // One transaction; on a server a save of another desk that comes between
    // runs it again.
    store.retrying([&] {
        refusal.clear();
        Transaction transaction(store);
        const std::optional<Row> stay = stays.findByKey(col(u"凭证号码"), voucher);
        // Another window may have settled the stay since it was chosen.
        if (!stay || stay->logical(col(u"是否结帐")) || checkouts.findByKey(col(u"凭证号码"), checkout)) {
            refusal = QStringLiteral("住宿%1已经结帐，不能重复结帐！").arg(voucher);
        } else {
            const Fixed2 receivable = m_receivable->value();
            const Fixed2 deposit = m_deposit->value();
            const QString leaveTime = m_leaveTime->clockText();
            Row record;
            record.set(col(u"凭证号码"), checkout)
                .set(col(u"姓名"), m_name->text().trimmed())
                .set(col(u"证件名称"), m_idKind->text().trimmed())
                .set(col(u"证件号码"), m_idNumber->text().trimmed())
                .set(col(u"详细地址"), m_address->text().trimmed())
                .set(col(u"工作单位"), m_employer->text().trimmed())
                .set(col(u"住宿原由"), m_reason->text().trimmed())
                .set(col(u"房间号"), m_room->text().trimmed())
                .set(col(u"客房类型"), m_type->text().trimmed())
                .set(col(u"房间价格"), m_price->value())
                .set(col(u"住宿日期"), m_startDate->date())
                .set(col(u"住宿时间"), m_startTime->text().trimmed())
                .set(col(u"住宿天数"), m_days->value())
                .set(col(u"实际宿费"), m_fee->value())
                .set(col(u"结款方式"), kind)
                .set(col(u"折扣"), m_discount->value())
                .set(col(u"应收宿费"), receivable)
                .set(col(u"杂费"), m_held.sundry)
                .set(col(u"电话费"), m_held.telephone)
                .set(col(u"会议费"), m_held.meeting)
                .set(col(u"存车费"), m_held.parking)
                .set(col(u"赔偿费"), m_held.damages)
                .set(col(u"金额总计"), m_total->value())
                .set(col(u"预收宿费"), deposit)
                .set(col(u"退还宿费"), m_refund->value())
                .set(col(u"退房日期"), m_leaveDate->date())
                .set(col(u"退房时间"), leaveTime)
                .set(col(u"备注"), m_remarks->text().trimmed())
                .set(col(u"联系电话"), m_phone->text().trimmed())
                .set(col(u"操作员"), m_operator->text().trimmed());
            checkouts.insert(record);
            // The room the stay holds now (a room change may have moved it).
            store.table(Tables::rooms)
                .updateByKey(col(u"房间号"), stay->text(col(u"房间号")).trimmed(), Row().set(col(u"房态"), col(u"空闲")));
            stays.updateByKey(col(u"凭证号码"), voucher, Row().set(col(u"是否结帐"), true));
            if (onCredit) {
                const Fixed2 owed = receivable - deposit;
                Row line;
                line.set(col(u"日期"), m_leaveDate->date())
                    .set(col(u"挂帐单位"), m_creditUnit->currentText().trimmed())
                    .set(col(u"摘要"), StayRules::ledgerSummary(m_startDate->date(), m_days->value().roundedToWhole()))
                    .set(col(u"住宿金额"), receivable)
                    .set(col(u"欠款金额"), owed)
                    .set(col(u"还款金额"), Fixed2())
                    .set(col(u"余额累计"), owed)
                    .set(col(u"姓名"), m_name->text().trimmed())
                    .set(col(u"证件名称"), m_idKind->text().trimmed())
                    .set(col(u"证件号码"), m_idNumber->text().trimmed())
                    .set(col(u"凭证号码"), voucher)
                    .set(col(u"时间"), leaveTime)
                    .set(col(u"客房类型"), m_type->text().trimmed())
                    .set(col(u"客房价格"), m_price->value())
                    .set(col(u"是否结清"), false);
                store.table(Tables::ledger).insert(line);
            }
            transaction.commit();
        }
    });
    if (!refusal.isEmpty()) {
        refuse(kFailed, refusal, m_stays);
        return DeskEntry::Outcome::KeepEntry;
    }
    m_saved = checkout;
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("tsjz", CheckOut)

} // namespace vestrolo
