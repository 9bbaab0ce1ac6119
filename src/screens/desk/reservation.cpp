// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kfyd — 客房预定
#include "screens/desk/reservation.h"

#include "house/reservation.h"
#include "house/stayrules.h"
#include "screens/patterns/deskform.h"
#include "screens/patterns/guestfill.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/reservations.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Records a room reservation from one form. Starting an entry empties the boxes and stamps date,
// time and operator; choosing a room type brings its price, and the days box turns price and days
// into a prepayment; saving copies the boxes into one input for House::reserve. DeskEntry calls
// start(), save(), declined() and cancelled(), and show() is the one way a stored or an empty
// reservation gets into the boxes. The place of the last save is kept so that a declined entry can
// go back to it.
const QString kTitle = QStringLiteral("客房预定");
// The boxes that show a text column of the reservation.
const QStringList kTexts{Reservations::time,    Reservations::operatorName, Reservations::name,
                         Reservations::idKind,  Reservations::idNumber,     Reservations::employer,
                         Reservations::address, Reservations::phone,        Reservations::remarks};
} // namespace

Reservation::Reservation() : Screen(QStringLiteral("kfyd"), kTitle, DeskEntry::windowTraits())
{
    // Made before the form, which takes it as the ready box of the room type field.
    m_type = new RoomTypeBox(Reservations::table);
    using B = DeskBox;
    // A span counts pairs: the employer covers pairs 0 and 1 and leaves pair 2 to the phone, while
    // address and remarks fill all three.
    m_form = new DeskForm(
        Reservations::table,
        {
            {.name = Reservations::date, .label = QStringLiteral("日期："), .kind = B::Date, .row = 0, .pair = 0, .locked = true},
            {.name = Reservations::time, .label = QStringLiteral("时间："), .row = 0, .pair = 1, .locked = true},
            {.name = Reservations::operatorName, .label = QStringLiteral("操作员："), .row = 0, .pair = 2, .locked = true},
            {.name = Reservations::name, .label = QStringLiteral("姓名："), .row = 1, .pair = 0},
            {.name = Reservations::idKind,
             .label = QStringLiteral("证件名称："),
             .kind = B::List,
             .row = 1,
             .pair = 1,
             .items = idKinds()},
            {.name = Reservations::idNumber, .label = QStringLiteral("证件号码："), .row = 1, .pair = 2},
            {.name = Reservations::employer, .label = QStringLiteral("工作单位："), .row = 2, .pair = 0, .span = 2},
            {.name = Reservations::phone, .label = QStringLiteral("联系电话："), .row = 2, .pair = 2},
            {.name = Reservations::address, .label = QStringLiteral("详细地址："), .row = 3, .pair = 0, .span = 3},
            {.name = Reservations::roomType,
             .label = QStringLiteral("客房类型："),
             .kind = B::Own,
             .row = 4,
             .pair = 0,
             .box = m_type},
            {.name = Reservations::price,
             .label = QStringLiteral("房间价格："),
             .kind = B::Amount,
             .row = 4,
             .pair = 1,
             .locked = true},
            {.name = Reservations::arrival, .label = QStringLiteral("预住日期："), .kind = B::Date, .row = 4, .pair = 2},
            {.name = Reservations::daysBooked, .label = QStringLiteral("预住天数："), .kind = B::Days, .row = 5, .pair = 0},
            {.name = Reservations::prepayment, .label = QStringLiteral("预付金额："), .kind = B::Amount, .row = 5, .pair = 1},
            {.name = Reservations::remarks, .label = QStringLiteral("备注："), .row = 6, .pair = 0, .span = 3},
        });
    // Columns 1, 3 and 5 hold the boxes of the three pairs; the even ones hold their labels.
    for (int c = 1; c < 6; c += 2)
        m_form->setColumnMinimumWidth(c, 160);

    DeskEntry::Config config;
    config.title = kTitle;
    config.inputs = m_form->inputs();
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    // Declining the save and cancelling the entry end differently: the first goes back to a stored
    // reservation, the second asks first and then leaves the form empty.
    config.declined = [this] { return declined(); };
    config.confirmCancel = [this] { return Messages::question(this, kTitle, QStringLiteral("数据没有保存，要取消操作吗？")); };
    config.cancelled = [this] { cancelled(); };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_entry);

    // Only the price box follows the type here. The prepayment keeps its old figure until the days
    // box is edited or left.
    connect(m_type, &RoomTypeBox::priceChosen, m_form->box<FixedBox>(Reservations::price), &FixedBox::setValue);
    auto *days = m_form->box<FixedBox>(Reservations::daysBooked);
    connect(days, &FixedBox::valueEdited, this, &Reservation::daysEdited);
    connect(days, &FixedBox::left, this, &Reservation::daysLeft);

    GuestFill::attach(this, m_form,
                      {Reservations::name, Reservations::idKind, Reservations::idNumber, Reservations::address,
                       Reservations::phone, Reservations::employer});

    // Loaded now for the idle screen; start() loads the types again for each entry.
    guarded(this, [this] { m_type->reload(); });
    DeskEntry::styleLockedBoxes(this);
    show(std::nullopt);
    m_entry->goIdle();
}

bool Reservation::start()
{
    m_type->reload();
    // Has to come before the three stamps below, since it also empties the date, time and operator
    // boxes.
    show(std::nullopt);
    // Date and time are taken when the entry opens, and save() reads them back from the boxes, so
    // a reservation begun at 10:00 and saved at 10:20 carries 10:00.
    m_form->setDate(Reservations::date, Clock::today());
    m_form->setText(Reservations::time, Clock::timeText());
    m_form->setText(Reservations::operatorName, RunState::instance().manager());
    m_form->focus(Reservations::name);
    return true;
}

// Fills every box from one row, so nothing of the reservation shown before is left behind.
void Reservation::show(const std::optional<Row> &reservation)
{
    // No reservation: every box empty, the numbers 0 and no arrival date.
    const Row row = reservation.value_or(Row());
    for (const QString &text : kTexts)
        m_form->setText(text, row.text(text).trimmed());
    // The type is not among kTexts because it goes in through its own box. The price is set after
    // it, so the figure left showing is the row's.
    m_type->showText(row.text(Reservations::roomType).trimmed());
    for (const QString &date : {Reservations::date, Reservations::arrival})
        m_form->setDate(date, row.date(date));
    for (const QString &value : {Reservations::price, Reservations::daysBooked, Reservations::prepayment})
        m_form->setValue(value, row.fixed(value));
}

// Replaces whatever the prepayment box holds. An amount typed by hand therefore lasts only until
// the days are next edited, or their box is left during an entry; a differing prepayment is best
// typed last.
void Reservation::daysEdited()
{
    m_form->setValue(Reservations::prepayment,
                     StayRules::prepayment(m_form->value(Reservations::price), m_form->value(Reservations::daysBooked)));
}

// Say 3 days are typed and the type is then changed: the new price shows at once, but the
// prepayment still rests on the old one until the clerk passes through the days box again.
void Reservation::daysLeft()
{
    // Leaving the days box brings a later type choice into the prepayment;
    // a locked box left in the idle state changes nothing.
    if (m_entry->state() == DeskEntry::State::Entry)
        daysEdited();
}

// Passes on the boxes as they stand, price and prepayment included; nothing is recomputed or
// checked here, so every refusal comes from House::reserve.
DeskEntry::Outcome Reservation::save()
{
    const DeskForm &f = *m_form;
    House::ReservationInput in;
    in.name = f.text(Reservations::name);
    in.idKind = f.text(Reservations::idKind);
    in.idNumber = f.text(Reservations::idNumber);
    in.phone = f.text(Reservations::phone);
    in.address = f.text(Reservations::address);
    in.employer = f.text(Reservations::employer);
    in.roomType = f.text(Reservations::roomType);
    in.price = f.value(Reservations::price);
    in.arrival = f.date(Reservations::arrival);
    in.daysBooked = f.value(Reservations::daysBooked);
    in.prepayment = f.value(Reservations::prepayment);
    in.remarks = f.text(Reservations::remarks);
    in.date = f.date(Reservations::date);
    in.operatorName = f.text(Reservations::operatorName);
    in.time = f.text(Reservations::time);

    const House::Outcome<House::Reserved> outcome = House::reserve(Store::current(), in);
    if (!outcome.isDone()) {
        Messages::notice(this, outcome.refusal().title, outcome.refusal().text);
        // The refusal names its field as the form names its boxes, so the clerk lands in the box
        // to correct with the other entries still in place.
        m_form->focus(outcome.refusal().field);
        return DeskEntry::Outcome::KeepEntry;
    }
    // Set only after a successful save, and used by declined() as a rowid. SQLite numbers rows
    // from 1 by default, so 0 can stand for nothing saved yet.
    m_lastSaved = outcome.done().place;
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    return DeskEntry::Outcome::Idle;
}

DeskEntry::Outcome Reservation::declined()
{
    Messages::notice(this, kTitle, QStringLiteral("返回"));
    // The entry is dropped for the reservation saved last here, else the
    // first one stored.
    Table reservations = Store::current().table(Reservations::table);
    std::optional<Row> current;
    if (m_lastSaved > 0)
        current = reservations.first(Condition::raw(QStringLiteral("rowid = ?"), {m_lastSaved}));
    // Reached with nothing found both when this screen has saved nothing and when its last
    // reservation is gone from the table. If the table is empty too, show() gets no row and
    // empties the form.
    if (!current)
        current = reservations.first(Condition::all());
    show(current);
    return DeskEntry::Outcome::Idle;
}

// Nothing stored is brought back here, unlike in declined(); the stamped date, time and operator
// go as well, and the next start() sets them again.
void Reservation::cancelled()
{
    show(std::nullopt);
    m_form->focus(Reservations::name);
}

// The key is the same form name the constructor gives to Screen; change both together.
VESTROLO_REGISTER_SCREEN("kfyd", Reservation)

} // namespace vestrolo
