// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zjyj — 追加押金
#include "screens/desk/extradeposit.h"

#include "house/deposit.h"
#include "house/stayrules.h"
#include "screens/patterns/deskform.h"
#include "screens/patterns/paymentmethod.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Takes a further deposit for one open stay. Choosing a voucher reads the stay into locked boxes
// and remembers what was read; typing an amount moves the reminder date on screen; saving hands
// amount, date and the remembered values to House::addDeposit, whose answer decides the state the
// entry goes to next. DeskEntry runs start() and save() as callbacks, so the handlers in between
// meet only through the boxes and m_chosen, which is empty until a stay has been found.
const QString kTitle = QStringLiteral("追加押金");
// The box carries the house's own field name, so save() can compare a refusal's field with it
// directly.
const QString &kExtra = House::DepositField::extra;
// The boxes that show a text column of the stay.
const QStringList kTexts{Stays::name, Stays::room, Stays::roomType, Stays::startTime, Stays::reminderTime};
} // namespace

ExtraDeposit::ExtraDeposit() : Screen(QStringLiteral("zjyj"), kTitle, DeskEntry::windowTraits())
{
    using B = DeskBox;
    // Only the voucher list and the extra amount are open to the clerk; the locked boxes are
    // filled from the stay, apart from the operator.
    m_form = new DeskForm(
        Stays::table,
        {
            {.name = Stays::voucher, .label = QStringLiteral("凭证号码："), .kind = B::List, .row = 0, .pair = 0},
            {.name = kExtra, .label = QStringLiteral("追加押金："), .kind = B::Amount, .row = 0, .pair = 1},
            {.name = Stays::operatorName,
             .label = QStringLiteral("操作员："),
             .kind = B::Shown,
             .row = 0,
             .pair = 2,
             .locked = true},
            {.name = Stays::name, .label = QStringLiteral("姓名："), .row = 1, .pair = 0, .locked = true},
            {.name = Stays::deposit,
             .label = QStringLiteral("已交押金："),
             .kind = B::Amount,
             .row = 1,
             .pair = 1,
             .locked = true},
            {.name = Stays::room, .label = QStringLiteral("房间号："), .row = 1, .pair = 2, .locked = true},
            {.name = Stays::roomType, .label = QStringLiteral("客房类型："), .row = 2, .pair = 0, .locked = true},
            {.name = Stays::price, .label = QStringLiteral("房间价格："), .kind = B::Amount, .row = 2, .pair = 1, .locked = true},
            {.name = Stays::daysBooked,
             .label = QStringLiteral("住宿天数："),
             .kind = B::Amount,
             .row = 2,
             .pair = 2,
             .locked = true},
            {.name = Stays::fee, .label = QStringLiteral("实际宿费："), .kind = B::Amount, .row = 3, .pair = 0, .locked = true},
            {.name = Stays::startDate,
             .label = QStringLiteral("住宿日期："),
             .kind = B::Date,
             .row = 3,
             .pair = 1,
             .locked = true},
            {.name = Stays::startTime, .label = QStringLiteral("住宿时间："), .row = 3, .pair = 2, .locked = true},
            {.name = Stays::reminderDate,
             .label = QStringLiteral("提醒日期："),
             .kind = B::Date,
             .row = 4,
             .pair = 0,
             .locked = true},
            {.name = Stays::reminderTime, .label = QStringLiteral("提醒时间："), .row = 4, .pair = 1, .locked = true},
            {.name = Stays::leaveDate,
             .label = QStringLiteral("退宿日期："),
             .kind = B::Date,
             .row = 4,
             .pair = 2,
             .locked = true},
        });
    // Each pair is a label column and a box column, so the boxes of pairs 0, 1 and 2 stand in
    // columns 1, 3 and 5.
    for (int c = 1; c < 6; c += 2)
        m_form->setColumnMinimumWidth(c, 150);
    m_voucher = m_form->box<QComboBox>(Stays::voucher);
    m_voucher->setMinimumContentsLength(17);
    // Set once for the life of the screen: this box is of kind Shown, which clearStay() does not
    // clear.
    m_form->setText(Stays::operatorName, RunState::instance().manager());

    DeskEntry::Config config;
    config.title = kTitle;
    m_method = new PaymentMethodChoice(m_form, kExtra, this);
    config.inputs = m_form->inputs();
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    // After No the buttons are idle, the list and the amount left open.
    config.declined = [] { return DeskEntry::Outcome::IdleButtons; };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_entry);

    auto *extra = m_form->box<FixedBox>(kExtra);
    // QComboBox::activated comes only from the user's choice, so refilling the list or setting its
    // index in code does not load a stay. It also comes when the same voucher is picked again,
    // which reads the stay afresh.
    connect(m_voucher, &QComboBox::activated, this, &ExtraDeposit::stayChosen);
    // Running on each edit and again on leaving is harmless, as the handler starts from the paid
    // deposit and the typed amount and never from the date it showed before.
    connect(extra, &FixedBox::valueEdited, this, &ExtraDeposit::extraChanged);
    connect(extra, &FixedBox::left, this, &ExtraDeposit::extraChanged);

    // Other desks' check-ins and check-outs show in the list of open stays.
    followOtherDesks({Stays::table}, [this] {
        // Outside an entry the list can wait, because start() builds it anew.
        if (m_entry->state() == DeskEntry::State::Entry)
            refillItems(m_voucher, House::staysTakingDeposit(Store::current()));
    });

    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();
}

bool ExtraDeposit::start()
{
    m_voucher->clear();
    m_voucher->addItems(House::staysTakingDeposit(Store::current()));
    // A combo box selects the first item added to an empty list; -1 takes that back, so the clerk
    // has to choose a stay.
    m_voucher->setCurrentIndex(-1);
    clearStay();
    m_voucher->setFocus();
    return true;
}

// Forgets the stay and empties boxes by kind, the extra amount among them. The voucher list is of
// kind List and keeps its choice, which stayChosen() relies on when it reads the text after this
// call.
void ExtraDeposit::clearStay()
{
    m_chosen.clear();
    m_form->clear({DeskBox::Text, DeskBox::Amount, DeskBox::Date});
}

// A voucher no longer found leaves the boxes empty and m_chosen unset, so the amount typed next
// moves no date.
void ExtraDeposit::stayChosen()
{
    guarded(this, [this] {
        const std::optional<Row> stay = Store::current().table(Stays::table).findByKey(Stays::voucher, m_voucher->currentText());
        clearStay();
        if (!stay)
            return;
        m_chosen = m_voucher->currentText();
        // Kept apart from the boxes because extraChanged() overwrites the reminder date shown,
        // while save() must also send the date as first read.
        m_loadedPaid = stay->fixed(Stays::deposit);
        m_loadedReminder = stay->date(Stays::reminderDate);
        for (const QString &text : kTexts)
            m_form->setText(text, stay->text(text).trimmed());
        // These have to be in their boxes before the fee is set, as it is worked out from them: a
        // price of 120.00 and 3 days booked show 360.00.
        for (const QString &value : {Stays::deposit, Stays::daysBooked, Stays::price})
            m_form->setValue(value, stay->fixed(value));
        // The lodging fee shown is the price times the days booked.
        m_form->setValue(Stays::fee, m_form->value(Stays::price).times(m_form->value(Stays::daysBooked)));
        for (const QString &date : {Stays::startDate, Stays::reminderDate, Stays::leaveDate})
            m_form->setDate(date, stay->date(date));
    });
}

// m_chosen outlives a save, so the read-only test is what keeps the date still when a locked box
// is left afterwards.
void ExtraDeposit::extraChanged()
{
    // Without a stay, or at a price of 0, the reminder date stays as shown.
    if (m_chosen.isEmpty() || m_form->box<FixedBox>(kExtra)->isReadOnly())
        return;
    // The rule gets the whole deposit: with 200.00 paid and 100.00 typed it is asked about 300.00.
    // When it gives no date, the one shown stays.
    if (const std::optional<QDate> reminder = StayRules::reminderFromDeposit(
            m_form->date(Stays::startDate), m_form->value(Stays::deposit) + m_form->value(kExtra), m_form->value(Stays::price)))
        m_form->setDate(Stays::reminderDate, *reminder);
}

DeskEntry::Outcome ExtraDeposit::save()
{
    House::DepositInput in;
    // With no stay loaded this is empty, and the house decides on it like any other input.
    in.voucher = m_chosen;
    in.extra = m_form->value(kExtra);
    in.depositRead = m_loadedPaid;
    in.reminderRead = m_loadedReminder;
    in.reminderDate = m_form->date(Stays::reminderDate);
    in.method = m_method->method();
    const House::Outcome<House::DepositAdded> outcome = House::addDeposit(Store::current(), in);
    if (!outcome.isDone()) {
        const Refusal &refusal = outcome.refusal();
        Messages::notice(this, refusal.title, refusal.text);
        // An amount out of range is typed again; a stay missing or checked
        // out ends the entry, the list and the amount left open.
        return refusal.field == kExtra ? DeskEntry::Outcome::KeepEntry : DeskEntry::Outcome::IdleButtons;
    }
    const House::DepositAdded &done = outcome.done();
    // Reset only once the deposit is taken, so a refused save keeps the payment method the clerk
    // chose.
    m_method->reset();
    // Both boxes are now set from the house's answer, not from the values remembered when the stay
    // was chosen.
    m_form->setValue(Stays::deposit, done.before);
    m_form->setDate(Stays::reminderDate, done.reminderDate);
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("押金追加完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("zjyj", ExtraDeposit)

} // namespace vestrolo
