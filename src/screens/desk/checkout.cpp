// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tsjz — 退宿结帐
#include "screens/desk/checkout.h"

#include "house/checkout.h"
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/deskform.h"
#include "screens/patterns/paymentmethod.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/checkouts.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <utility>

namespace vestrolo {

namespace {
// Settles a guest's stay and prints the bill. Choosing a stay copies the draft from
// House::checkOutDraft into two forms, m_stay for guest and room and m_bill for the money. Edits
// that affect the money end in recompute(), which gathers the boxes and shows what
// House::checkOutBill makes of them; save() passes input gathered the same way to House::checkOut.
// Surcharges are collected in m_held, which start() empties, and the boxes only display them.
// m_saved names the bill that can be printed until the next start().
const QString kTitle = QStringLiteral("退宿结帐");
// A reference, so both names stand for the one string and no copy is made while global objects are
// still being set up.
const QString &kStays = House::checkOutStayField;
// These two names are not columns of the check-out table. They label the pair of boxes through
// which a surcharge is entered, and surchargeChanged() moves the amount into m_held.
const QString kSurchargeKind = QStringLiteral("surchargeKind");
const QString kSurchargeAmount = QStringLiteral("surchargeAmount");

using Surcharge = std::pair<QString, Fixed2 StayRules::Surcharges::*>;

// The five surcharges as the row of amounts held shows them: each one's
// column and its amount.
const std::array<Surcharge, 5> &surcharges()
{
    using S = StayRules::Surcharges;
    // Built on the first call, so it does not depend on the order in which global strings get
    // their values. Each entry pairs a column name with a pointer to a member: for parking,
    // held.*amount is held.parking. A new surcharge needs an entry here and one in the list the
    // clerk chooses from.
    static const std::array<Surcharge, 5> all{{{Checkouts::telephone, &S::telephone},
                                               {Checkouts::sundry, &S::sundry},
                                               {Checkouts::meeting, &S::meeting},
                                               {Checkouts::parking, &S::parking},
                                               {Checkouts::damages, &S::damages}}};
    return all;
}

// Gives back a reference into the caller's surcharges, so that assigning to the result changes the
// one amount in place.
Fixed2 &heldFor(StayRules::Surcharges &held, const QString &column)
{
    for (const auto &[name, amount] : surcharges())
        if (name == column)
            return held.*amount;
    // A name that matches none of the five lands in the sundry amount.
    return held.sundry;
}

// Made from the same table that showHeld() walks through, so each held amount has a box of the
// right name to be written to.
std::vector<DeskField> heldFields()
{
    std::vector<DeskField> fields;
    for (const auto &[column, amount] : surcharges())
        fields.push_back({.name = column,
                          .label = column + QStringLiteral("："),
                          .kind = DeskBox::Shown,
                          .locked = true,
                          .minimumWidth = 70,
                          .below = true});
    return fields;
}

} // namespace

CheckOut::CheckOut() : Screen(QStringLiteral("tsjz"), kTitle, DeskEntry::windowTraits())
{
    using B = DeskBox;
    // The form of the guest, the room and the dates. Most boxes are locked because stayChosen()
    // fills them from the stored stay; the leave date and time, the remarks and the stay itself
    // are left to the clerk.
    m_stay = new DeskForm(
        Checkouts::table,
        {
            {.name = kStays, .label = QStringLiteral("NO."), .kind = B::List, .row = 0, .pair = 0},
            {.name = Checkouts::voucher, .label = QStringLiteral("凭证号码："), .row = 0, .pair = 1, .locked = true},
            {.name = Checkouts::operatorName, .label = QStringLiteral("操作员："), .row = 0, .pair = 2, .locked = true},
            {.name = Checkouts::startDate,
             .label = QStringLiteral("住宿时间："),
             .kind = B::Date,
             .row = 1,
             .pair = 0,
             .locked = true,
             .stretch = 3},
            {.name = Checkouts::startTime, .locked = true, .beside = Checkouts::startDate, .stretch = 2},
            {.name = Checkouts::leaveDate,
             .label = QStringLiteral("退房时间："),
             .kind = B::Date,
             .row = 1,
             .pair = 1,
             .stretch = 3},
            {.name = Checkouts::leaveTime, .kind = B::Clock, .beside = Checkouts::leaveDate, .stretch = 2},
            {.name = Checkouts::days,
             .label = QStringLiteral("住宿天数："),
             .kind = B::Days,
             .row = 1,
             .pair = 2,
             .locked = true},
            {.name = Checkouts::name, .label = QStringLiteral("姓名："), .row = 2, .pair = 0, .locked = true},
            {.name = Checkouts::idKind, .label = QStringLiteral("证件名称："), .row = 2, .pair = 1, .locked = true},
            {.name = Checkouts::idNumber, .label = QStringLiteral("证件号码："), .row = 2, .pair = 2, .locked = true},
            {.name = Checkouts::roomType, .label = QStringLiteral("客房类型："), .row = 3, .pair = 0, .locked = true},
            {.name = Checkouts::room, .label = QStringLiteral("房间号："), .row = 3, .pair = 1, .locked = true},
            {.name = Checkouts::price,
             .label = QStringLiteral("房间价格："),
             .kind = B::Amount,
             .row = 3,
             .pair = 2,
             .locked = true},
            {.name = Checkouts::reason, .label = QStringLiteral("住宿原由："), .row = 4, .pair = 0, .locked = true},
            {.name = Checkouts::address, .label = QStringLiteral("详细地址："), .row = 4, .pair = 1, .span = 2, .locked = true},
            {.name = Checkouts::employer, .label = QStringLiteral("工作单位："), .row = 5, .pair = 0, .locked = true},
            {.name = Checkouts::phone, .label = QStringLiteral("联系电话："), .row = 5, .pair = 1, .locked = true},
            {.name = Checkouts::remarks, .label = QStringLiteral("备注："), .row = 6, .pair = 0, .span = 3},
        });
    m_stay->box<QComboBox>(kStays)->setMinimumContentsLength(17);

    // Collected in a vector first because the boxes for the held surcharges are added before the
    // form is built from the whole list.
    std::vector<DeskField> bill{
        {.name = Checkouts::fee, .label = QStringLiteral("实际宿费："), .kind = B::Amount, .row = 0, .pair = 0, .locked = true},
        // The settlement kind and its discount share one cell and carry no label.
        {.name = Checkouts::kind, .kind = B::List, .row = 0, .pair = 1, .items = SettlementKind::all(), .stretch = 2},
        {.name = Checkouts::discount, .kind = B::Percent, .beside = Checkouts::kind, .stretch = 1, .suffix = QStringLiteral("%")},
        {.name = Checkouts::receivable,
         .label = QStringLiteral("应收宿费："),
         .kind = B::Amount,
         .row = 0,
         .pair = 2,
         .locked = true},
        // The deposit opens by the kind 折扣 alone, never by the entry.
        {.name = Checkouts::deposit,
         .label = QStringLiteral("预收宿费："),
         .kind = B::Amount,
         .row = 1,
         .pair = 0,
         .locked = true},
        {.name = Checkouts::total, .label = QStringLiteral("金额总计："), .kind = B::Amount, .row = 1, .pair = 1, .locked = true},
        {.name = Checkouts::refund,
         .label = QStringLiteral("退还宿费："),
         .kind = B::Amount,
         .row = 1,
         .pair = 2,
         .locked = true},
        // The surcharge list in the order the clerk chooses from.
        {.name = kSurchargeKind,
         .label = QStringLiteral("附加费："),
         .kind = B::List,
         .row = 2,
         .pair = 0,
         .items = {Checkouts::telephone, Checkouts::meeting, Checkouts::parking, Checkouts::damages, Checkouts::sundry},
         .stretch = 3},
        {.name = kSurchargeAmount, .kind = B::Amount, .beside = kSurchargeKind, .stretch = 2},
        {.name = LedgerLines::unit,
         .label = QStringLiteral("挂帐单位："),
         .kind = B::List,
         .row = 2,
         .pair = 1,
         .span = 2,
         .captionName = QStringLiteral("creditUnitLabel")},
    };
    // The loop keeps the temporary list alive until it ends, so its fields can be moved out
    // instead of copied.
    for (DeskField &held : heldFields())
        bill.push_back(std::move(held));
    m_bill = new DeskForm(Checkouts::table, std::move(bill));
    m_bill->box<QComboBox>(LedgerLines::unit)->setMinimumContentsLength(16);
    // Both forms have three pairs to a row, so columns 1, 3 and 5 get the same width and the two
    // groups line up.
    for (DeskForm *form : {m_stay, m_bill})
        for (int c = 1; c < 6; c += 2)
            form->setColumnMinimumWidth(c, 190);

    auto *stayGroup = new QGroupBox(QStringLiteral("住宿信息"));
    stayGroup->setLayout(m_stay);
    auto *billGroup = new QGroupBox(QStringLiteral("结帐信息"));
    auto *billLayout = new QVBoxLayout(billGroup);
    billLayout->addLayout(m_bill);
    // The held surcharges, marked as below in heldFields(), stand in a row of their own under the
    // bill.
    billLayout->addLayout(m_bill->rowBelow());

    DeskEntry::Config config;
    config.title = kTitle;
    config.startCaption = QStringLiteral("结帐");
    // Tied to the refund, the money that changes hands here, where check-in ties it to the
    // deposit.
    m_method = new PaymentMethodChoice(m_bill, Checkouts::refund, this);
    // The inputs of both forms are joined so that one entry bar governs them together.
    config.inputs = m_stay->inputs() + m_bill->inputs();
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    config.cancelled = [this] { showCreditUnits(false); };
    // The deposit box opens only by the kind 折扣; the idle state locks it.
    config.stateChanged = [this](DeskEntry::State state) {
        if (state == DeskEntry::State::Idle)
            DeskEntry::setOpen(m_bill->box(Checkouts::deposit), false);
    };
    // Built only after both forms and the payment choice exist, since its settings refer to them.
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->setSpacing(12);
    layout->addWidget(stayGroup);
    layout->addWidget(billGroup);
    layout->addWidget(m_entry);

    auto *stays = m_stay->box<QComboBox>(kStays);
    // activated follows the user's choice alone, so refilling the list from code does not load a
    // stay over the clerk's work.
    connect(stays, &QComboBox::activated, this, &CheckOut::stayChosen);
    // Check-ins and check-outs of other desks show in the list of open stays.
    followOtherDesks({Stays::table}, [this, stays] {
        // An idle screen needs no refresh, because start() reads the list again anyway.
        if (m_entry->state() == DeskEntry::State::Entry)
            refillItems(stays, House::checkOutStays(Store::current()));
    });
    // This and the connections below cover the values the clerk can change that alter the bill.
    // Another such box needs its own path to recompute(), or the amounts shown will lag behind.
    connect(m_stay->box<DateBox>(Checkouts::leaveDate), &DateBox::dateEdited, this, &CheckOut::recompute);
    connect(m_bill->box<QComboBox>(Checkouts::kind), &QComboBox::activated, this, &CheckOut::kindChosen);
    connect(m_bill->box<FixedBox>(Checkouts::discount), &FixedBox::valueEdited, this, &CheckOut::recompute);
    // The refund is the deposit less the receivable: a changed deposit
    // changes it too.
    connect(m_bill->box<FixedBox>(Checkouts::deposit), &FixedBox::valueEdited, this, &CheckOut::recompute);
    connect(m_bill->box<QComboBox>(kSurchargeKind), &QComboBox::activated, this, &CheckOut::surchargeKindChosen);
    connect(m_bill->box<FixedBox>(kSurchargeAmount), &FixedBox::valueEdited, this, &CheckOut::surchargeChanged);

    // Writes the starting amounts of m_held, so the row of surcharges is not blank before the
    // first 结帐.
    showHeld();
    showCreditUnits(false);
    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();

    // The bill of the check-out just saved, until the next 结帐.
    PaperActions::Document printed;
    printed.what = QStringLiteral("结帐单");
    // Built from the stored check-out under its voucher, not from the boxes, so the paper shows
    // what was saved.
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

void CheckOut::showCreditUnits(bool shown) { m_bill->setShown(LedgerLines::unit, shown); }

// Reads the units again but keeps the clerk's choice by name, as its position may have moved. If
// the chosen unit is gone, findText gives -1 and nothing is selected.
void CheckOut::loadCreditUnits()
{
    auto *units = m_bill->box<QComboBox>(LedgerLines::unit);
    const QString chosen = units->currentText();
    units->clear();
    units->addItems(House::checkOutCreditUnits(Store::current()));
    // Needed even when nothing was chosen: Qt selects the first item added to an empty combo box,
    // which would charge a unit nobody picked.
    units->setCurrentIndex(chosen.isEmpty() ? -1 : units->findText(chosen));
}

// Copies m_held to its boxes. Call it after each change to m_held, since nothing else updates
// them.
void CheckOut::showHeld()
{
    for (const auto &[column, amount] : surcharges())
        m_bill->setText(column, (m_held.*amount).toString());
}

// Opens a blank check-out and has no case in which it refuses. The bill saved before can no longer
// be printed from here on.
bool CheckOut::start()
{
    m_saved.clear();
    auto *stays = m_stay->box<QComboBox>(kStays);
    stays->clear();
    stays->addItems(House::checkOutStays(Store::current()));
    // Leaves no stay selected. Otherwise the first one would appear chosen while its details are
    // still blank.
    stays->setCurrentIndex(-1);

    const QDate today = Clock::today();
    const QString now = Clock::timeText();
    m_stay->clear({DeskBox::Text, DeskBox::Amount, DeskBox::Days});
    m_stay->setDate(Checkouts::leaveDate, today);
    m_stay->setClockText(Checkouts::leaveTime, now);
    // Only a starting value; stayChosen() replaces the start date and time with those of the stay.
    m_stay->setDate(Checkouts::startDate, today);
    m_stay->setText(Checkouts::startTime, now);
    m_stay->setText(Checkouts::operatorName, RunState::instance().manager());
    m_bill->clear({DeskBox::Amount, DeskBox::List});
    // 100 percent, so the receivable is not reduced until a stay or a kind brings another
    // discount.
    m_bill->setValue(Checkouts::discount, Fixed2::fromUnits(100));
    // Without this the surcharges of the guest before would be charged to the next one.
    m_held = {};
    showHeld();
    loadCreditUnits();
    showCreditUnits(false);
    DeskEntry::setOpen(m_bill->box(Checkouts::deposit), false);
    m_stay->focus(kStays);
    return true;
}

// The single place where the boxes become input for the house, used by recompute() and save()
// alike, so the bill shown and the bill stored start from the same values. Days, fee, receivable,
// total and refund are left out, because they are results and not input.
House::CheckOutInput CheckOut::gathered() const
{
    const DeskForm &s = *m_stay;
    const DeskForm &b = *m_bill;
    House::CheckOutInput in;
    in.stayVoucher = s.text(kStays);
    in.voucher = s.text(Checkouts::voucher);
    in.operatorName = s.text(Checkouts::operatorName);
    in.name = s.text(Checkouts::name);
    in.idKind = s.text(Checkouts::idKind);
    in.idNumber = s.text(Checkouts::idNumber);
    in.address = s.text(Checkouts::address);
    in.employer = s.text(Checkouts::employer);
    in.reason = s.text(Checkouts::reason);
    in.room = s.text(Checkouts::room);
    in.roomType = s.text(Checkouts::roomType);
    in.phone = s.text(Checkouts::phone);
    in.remarks = s.text(Checkouts::remarks);
    in.price = s.value(Checkouts::price);
    in.startDate = s.date(Checkouts::startDate);
    in.startTime = s.text(Checkouts::startTime);
    in.leaveDate = s.date(Checkouts::leaveDate);
    in.leaveTime = s.clockText(Checkouts::leaveTime);
    in.kind = b.text(Checkouts::kind);
    in.discount = b.value(Checkouts::discount);
    in.deposit = b.value(Checkouts::deposit);
    // Taken from m_held, since the surcharge boxes show only a copy as text.
    in.surcharges = m_held;
    // With no unit selected, the index is -1 and the credit unit keeps its default.
    if (b.box<QComboBox>(LedgerLines::unit)->currentIndex() >= 0)
        in.creditUnit = b.text(LedgerLines::unit);
    in.method = m_method->method();
    return in;
}

// Fills both forms from the draft for the chosen stay, with the present date and time passed in
// for the leaving. Without a draft the boxes stay as they are.
void CheckOut::stayChosen()
{
    m_billInRange = true; // a bill of another stay is told anew
    guarded(this, [this] {
        const std::optional<House::CheckOutInput> draft =
            House::checkOutDraft(Store::current(), m_stay->text(kStays), Clock::today(), Clock::timeText());
        if (!draft)
            return;
        m_stay->setText(Checkouts::voucher, draft->voucher);
        m_stay->setDate(Checkouts::startDate, draft->startDate);
        m_stay->setText(Checkouts::startTime, draft->startTime);
        m_stay->setText(Checkouts::name, draft->name);
        m_stay->setText(Checkouts::idKind, draft->idKind);
        m_stay->setText(Checkouts::idNumber, draft->idNumber);
        m_stay->setText(Checkouts::roomType, draft->roomType);
        m_stay->setText(Checkouts::room, draft->room);
        m_stay->setValue(Checkouts::price, draft->price);
        m_stay->setText(Checkouts::reason, draft->reason);
        m_stay->setText(Checkouts::address, draft->address);
        m_stay->setText(Checkouts::employer, draft->employer);
        m_stay->setText(Checkouts::phone, draft->phone);
        m_stay->setText(Checkouts::remarks, draft->remarks);
        // Setting the kind from code does not emit activated, so kindChosen() does not run; the
        // credit unit is therefore loaded and shown at the end of this method.
        m_bill->setText(Checkouts::kind, draft->kind);
        m_bill->setValue(Checkouts::discount, draft->discount);
        m_bill->setValue(Checkouts::deposit, draft->deposit);
        m_stay->setDate(Checkouts::leaveDate, draft->leaveDate);
        m_stay->setClockText(Checkouts::leaveTime, draft->leaveTime);
        // An amount left over from an earlier entry would otherwise stand beside the new stay's
        // bill.
        m_bill->setValue(kSurchargeAmount, Fixed2());
        // Must follow all the writes above, because it reads its input back from the boxes.
        recompute();
        const bool charged = draft->kind == SettlementKind::credit;
        if (charged)
            loadCreditUnits();
        showCreditUnits(charged);
    });
}

// Shows the bill for the boxes as they are now. Price, dates, kind, discount, deposit and
// surcharges go in through gathered(); the five result boxes are written from what comes back.
void CheckOut::recompute()
{
    const StayRules::Bill bill = House::checkOutBill(gathered());
    const bool inRange = bill.inRange();
    // The flag holds the result of the previous call. Three edits in a row that are out of range
    // give one notice; an edit back into range sets the flag again, and the next one out of range
    // is told anew.
    if (!inRange && m_billInRange) // told once when the bill leaves the range; the save refuses it
        Messages::notice(this, QStringLiteral("操作失败！"), StayRules::outOfRangeMessage());
    m_billInRange = inRange;
    // Out of range, all five results show zero, so no amount from an earlier, valid bill is left
    // standing.
    m_stay->setValue(Checkouts::days, inRange ? Fixed2::fromUnits(bill.days) : Fixed2());
    m_bill->setValue(Checkouts::fee, inRange ? bill.lodgingFee : Fixed2());
    m_bill->setValue(Checkouts::total, inRange ? bill.total : Fixed2());
    m_bill->setValue(Checkouts::receivable, inRange ? bill.receivable : Fixed2());
    m_bill->setValue(Checkouts::refund, inRange ? bill.refund : Fixed2());
}

void CheckOut::kindChosen()
{
    const QString kind = m_bill->text(Checkouts::kind);
    const bool paid = kind == SettlementKind::discount;
    // Only a stay the guest pays takes a discount; 招待 takes no deposit
    // either, 挂帐 leaves the deposit box as it was.
    DeskEntry::setOpen(m_bill->box(Checkouts::discount), paid);
    // Skipped for 挂帐, so the box keeps the state the previous kind gave it: open after 折扣, locked
    // after 招待.
    if (kind != SettlementKind::credit)
        DeskEntry::setOpen(m_bill->box(Checkouts::deposit), paid);
    // For a kind other than 折扣 the discount follows from the kind alone, and the typed one is not
    // passed on. Going to 折扣 leaves the number in the box for the clerk to change.
    if (!paid)
        m_bill->setValue(Checkouts::discount, StayRules::discountOf(kind, Fixed2()));
    const bool charged = kind == SettlementKind::credit;
    // Read at the moment of choosing, so units added since start() are offered too.
    if (charged)
        guarded(this, [this] { loadCreditUnits(); });
    showCreditUnits(charged);
    // Comes last, so the bill is worked out with the discount set above.
    recompute();
}

// The amount typed for one surcharge must not be read as the amount of the next.
void CheckOut::surchargeKindChosen() { m_bill->setValue(kSurchargeAmount, Fixed2()); }

void CheckOut::surchargeChanged()
{
    // A second amount for the same surcharge replaces the first.
    if (m_bill->box<QComboBox>(kSurchargeKind)->currentIndex() >= 0) {
        // Each kind keeps its own amount. Parking 20.00, then meeting 50.00, then parking 30.00
        // leaves parking at 30.00 and meeting at 50.00. With no kind selected, the amount typed
        // goes into no surcharge.
        heldFor(m_held, m_bill->text(kSurchargeKind)) = m_bill->value(kSurchargeAmount);
        showHeld();
    }
    recompute();
}

// The refused field may belong to either form, so both are asked to focus it by name.
void CheckOut::refuse(const Refusal &refusal)
{
    Messages::notice(this, refusal.title, refusal.text);
    m_stay->focus(refusal.field);
    m_bill->focus(refusal.field);
}

DeskEntry::Outcome CheckOut::save()
{
    // Gathers the boxes afresh, so remarks, leave time and payment method, whose changes are not
    // followed by recompute(), go in as they stand at the save.
    const House::Outcome<House::CheckedOut> outcome = House::checkOut(Store::current(), gathered());
    if (!outcome.isDone()) {
        refuse(outcome.refusal());
        // Keeps both forms and the held surcharges, so the clerk can correct one field and save
        // again.
        return DeskEntry::Outcome::KeepEntry;
    }
    // The voucher the house returns, under which the bill can be printed once the screen is idle.
    m_saved = outcome.done().voucher;
    // Puts the choice back, so the next check-out does not start with this guest's payment method.
    m_method->reset();
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("tsjz", CheckOut)

} // namespace vestrolo
