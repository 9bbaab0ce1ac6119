// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zsdj — 住宿登记
#include "screens/desk/checkin.h"

#include "house/checkin.h"
#include "house/guests.h"
#include "house/stayrules.h"
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/deskform.h"
#include "screens/patterns/guestfill.h"
#include "screens/patterns/paymentmethod.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"
#include "widgets/stepcombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Takes a guest's registration from a blank form to a stored stay. Box signals keep the form
// filled in: a known room brings its price and type, the number of days brings the fee and the
// planned dates, and the settlement kind with its discount brings the receivable. The entry bar
// calls start() to open a registration with a proposed voucher and save() to hand the boxes to
// House::checkIn. m_proposedVoucher lives from start() to a successful save(); m_saved lives from
// there to the next start() and decides whether a card can be printed.
const QString kTitle = QStringLiteral("住宿登记");
const QString kFailed = QStringLiteral("操作失败！");
} // namespace

CheckIn::CheckIn() : Screen(QStringLiteral("zsdj"), kTitle, DeskEntry::windowTraits())
{
    // The room and type boxes are made before the form because the field list below takes them as
    // ready-made boxes of kind Own.
    m_room = new StepCombo(Stays::room, true);
    // A typed room number cannot grow longer than the column that will store it.
    m_room->lineEdit()->setMaxLength(Schema::width(Stays::table, Stays::room));
    m_type = new RoomTypeBox(Stays::table);
    using B = DeskBox;
    // Each field is named after its column in Stays, and the rest of the class reaches the boxes
    // by these names alone. A field renamed here must be renamed in start(), save() and the signal
    // connections too.
    m_form = new DeskForm(
        Stays::table,
        {
            {.name = Stays::voucher, .label = QStringLiteral("凭证号码："), .row = 0, .pair = 0},
            {.name = Stays::date, .label = QStringLiteral("日期："), .kind = B::Date, .row = 0, .pair = 1, .locked = true},
            {.name = Stays::time, .label = QStringLiteral("时间："), .row = 0, .pair = 2, .locked = true},
            {.name = Stays::operatorName, .label = QStringLiteral("操作员："), .row = 0, .pair = 3, .locked = true},
            {.name = Stays::name, .label = QStringLiteral("姓名："), .row = 1, .pair = 0},
            {.name = Stays::idKind,
             .label = QStringLiteral("证件名称："),
             .kind = B::List,
             .row = 1,
             .pair = 1,
             .items = idKinds()},
            {.name = Stays::idNumber, .label = QStringLiteral("证件号码："), .row = 1, .pair = 2, .span = 2},
            {.name = Stays::employer, .label = QStringLiteral("工作单位："), .row = 2, .pair = 0, .span = 2},
            {.name = Stays::address, .label = QStringLiteral("详细地址："), .row = 2, .pair = 2, .span = 2},
            {.name = Stays::reason, .label = QStringLiteral("住宿原由："), .row = 3, .pair = 0, .span = 2},
            {.name = Stays::phone, .label = QStringLiteral("联系电话："), .row = 3, .pair = 2, .span = 2},
            {.name = Stays::room, .label = QStringLiteral("房间号："), .kind = B::Own, .row = 4, .pair = 0, .box = m_room},
            {.name = Stays::roomType, .label = QStringLiteral("客房类型："), .kind = B::Own, .row = 4, .pair = 1, .box = m_type},
            {.name = Stays::price, .label = QStringLiteral("房间价格："), .kind = B::Amount, .row = 4, .pair = 2, .locked = true},
            {.name = Stays::daysBooked, .label = QStringLiteral("预住天数："), .kind = B::Days, .row = 4, .pair = 3},
            {.name = Stays::startDate, .label = QStringLiteral("住宿日期："), .kind = B::Date, .row = 5, .pair = 0},
            {.name = Stays::startTime, .label = QStringLiteral("住宿时间："), .kind = B::Clock, .row = 5, .pair = 1},
            {.name = Stays::fee, .label = QStringLiteral("实际宿费："), .kind = B::Amount, .row = 5, .pair = 2},
            {.name = Stays::receivable, .label = QStringLiteral("应收宿费："), .kind = B::Amount, .row = 5, .pair = 3},
            // The settlement kind and its discount share one cell and carry no label.
            {.name = Stays::kind, .kind = B::List, .row = 6, .pair = 0, .items = SettlementKind::all(), .stretch = 2},
            {.name = Stays::discount, .kind = B::Percent, .beside = Stays::kind, .stretch = 1, .suffix = QStringLiteral("%")},
            {.name = Stays::deposit, .label = QStringLiteral("预付金额："), .kind = B::Amount, .row = 6, .pair = 1},
            {.name = Stays::reminderDate, .label = QStringLiteral("提醒日期："), .kind = B::Date, .row = 6, .pair = 2},
            {.name = Stays::reminderTime, .label = QStringLiteral("提醒时间："), .kind = B::Clock, .row = 6, .pair = 3},
            {.name = Stays::leaveDate, .label = QStringLiteral("退宿日期："), .kind = B::Date, .row = 7, .pair = 0},
            {.name = Stays::leaveTime, .label = QStringLiteral("退宿时间："), .kind = B::Clock, .row = 7, .pair = 1},
            {.name = Stays::remarks, .label = QStringLiteral("备注："), .row = 7, .pair = 2, .span = 2},
        });
    // Reaches columns 1, 3, 5 and 7, one for each of the four pairs, 0 to 3, that a row can hold.
    for (int c = 1; c < 8; c += 2)
        m_form->setColumnMinimumWidth(c, 130);

    DeskEntry::Config config;
    config.title = kTitle;
    // Tied to the deposit, the money taken at check-in; save() reads the method chosen here.
    m_method = new PaymentMethodChoice(m_form, Stays::deposit, this);
    config.inputs = m_form->inputs();
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_entry);

    // Page Down and Page Up in the room box go through every room in number
    // order, not only the free ones; they stop at the first and the last.
    m_room->setStepper([](const QString &from, int direction) -> std::optional<QString> {
        Table rooms = Store::current().table(Rooms::table);
        std::optional<Row> found;
        guarded(nullptr, [&] {
            const Order order = Order::by(Rooms::number);
            // The condition is written as raw text, so the column name has to be quoted by hand,
            // while the room number is bound to the question mark.
            const QString number = quoted(Rooms::number);
            // The number in the box need not be a room. With rooms 101, 103 and 108 and 105 in the
            // box, Page Down finds 108 and Page Up finds 103.
            found = direction > 0 ? rooms.first(Condition::raw(number + QStringLiteral(" > ?"), {from}), order)
                                  : rooms.last(Condition::raw(number + QStringLiteral(" < ?"), {from}), order);
            if (!found) // past either end: stay on the last or the first room
                found = direction > 0 ? rooms.last(Condition::all(), order) : rooms.first(Condition::all(), order);
        });
        // Still empty here when the table holds no rooms at all, since the fallback above finds
        // none either.
        if (!found)
            return std::nullopt;
        // Trimmed like the numbers from freeRooms(), so a room reached by paging reads the same as
        // one picked from the list.
        return found->text(Rooms::number).trimmed();
    });
    // Fires for each change of the text, also one made by code, which is why loadFreeRooms()
    // blocks the box's signals while it refills the list.
    connect(m_room, &QComboBox::editTextChanged, this, &CheckIn::roomTextChanged);
    connect(m_room, &StepCombo::entered, this, &CheckIn::roomEntered);
    // A type picked by hand puts its price over the room's own. The fee takes up the new price
    // when the days box is next edited or left.
    connect(m_type, &RoomTypeBox::priceChosen, m_form->box<FixedBox>(Stays::price), &FixedBox::setValue);
    auto *days = m_form->box<FixedBox>(Stays::daysBooked);
    connect(days, &FixedBox::valueEdited, this, &CheckIn::daysChanged);
    connect(days, &FixedBox::left, this, &CheckIn::daysLeft);
    // activated comes only from the user's choice, so a kind set by code does not run
    // kindChosen().
    connect(m_form->box<QComboBox>(Stays::kind), &QComboBox::activated, this, &CheckIn::kindChosen);
    connect(m_form->box<FixedBox>(Stays::discount), &FixedBox::valueEdited, this, &CheckIn::discountChanged);
    // An ID number can arrive through this fill or by typing, so the blacklist check hangs on
    // both: on the callback here and on editingFinished below.
    GuestFill::attach(this, m_form,
                      {Stays::name, Stays::idKind, Stays::idNumber, Stays::address, Stays::phone, Stays::employer},
                      [this] { warnIfBlacklisted(); });
    connect(m_form->box<QLineEdit>(Stays::idNumber), &QLineEdit::editingFinished, this, &CheckIn::warnIfBlacklisted);

    // Fills both lists for the opening screen; start() reads them again for each registration.
    guarded(this, [this] {
        loadFreeRooms();
        m_type->reload();
    });
    // Another desk's check-in or check-out changes which rooms are free; what
    // the clerk typed or chose stays.
    followOtherDesks({Rooms::table}, [this] { refillItems(m_room, freeRooms()); });
    DeskEntry::styleLockedBoxes(this);
    // Comes after the form, the lists and the connections are complete, so the screen opens
    // waiting for 登记.
    m_entry->goIdle();

    // The card of the stay just saved, until the next 登记; and a blank
    // card to fill in by hand.
    PaperActions::Document card;
    card.what = QStringLiteral("登记单");
    // The card is built from the stored stay, looked up by voucher, and not from the boxes.
    // Whatever is changed on the form after the save does not reach the paper.
    card.build = [this]() -> std::optional<PaperDocument> {
        if (m_saved.isEmpty())
            return std::nullopt;
        return Documents::cardOf(Store::current(), m_saved);
    };
    card.missing = QStringLiteral("请先登记并保存，再打印登记单！");
    card.printKey = true;
    PaperActions::add(this, card);
    PaperActions::Document blank;
    blank.what = QStringLiteral("空白登记单");
    // The letterhead is read inside the builder, at printing time, so a change to it shows on the
    // next blank card without reopening the screen.
    blank.build = [] { return std::optional(Documents::blankRegistrationCard(Documents::Letterhead::read(Store::current()))); };
    PaperActions::add(this, blank);
}

// Serves both the fresh list of loadFreeRooms() and the refresh after another desk's change, so
// the two show the same numbers in the same order.
QStringList CheckIn::freeRooms() const
{
    // The free rooms by number; the room box admits other numbers as well.
    Table rooms = Store::current().table(Rooms::table);
    QStringList free =
        rooms.texts(Rooms::number, Condition::whole(rooms.def(), Rooms::status, RoomState::free), Order::by(Rooms::number));
    for (QString &n : free)
        n = n.trimmed();
    return free;
}

void CheckIn::loadFreeRooms()
{
    // Read before the box is cleared: a read that throws leaves the old list in place.
    const QStringList free = freeRooms();
    // Without the blocker, the first item added to the emptied box would become its text, and
    // roomTextChanged() would fill in the price and type of a room nobody chose.
    const QSignalBlocker block(m_room);
    m_room->clear();
    m_room->addItems(free);
    // Undoes the selection of the first item that Qt makes when items are added to an empty combo
    // box.
    m_room->setCurrentIndex(-1);
    m_room->setEditText(QString());
}

// Returning false keeps the registration from opening. The last saved voucher is dropped first, so
// its card can no longer be printed even when no new voucher can be proposed.
bool CheckIn::start()
{
    m_saved.clear();
    const QDate today = Clock::today();
    const House::Outcome<QString> voucher = House::proposeVoucher(Store::current(), today);
    if (!voucher.isDone()) {
        Messages::notice(this, voucher.refusal().title, voucher.refusal().text);
        return false;
    }
    loadFreeRooms();
    m_type->reload();

    // The clock is read once, so the registration, start, reminder and leave times all begin with
    // the same text.
    const QString now = Clock::timeText();
    // Date, clock and percent boxes are not among the kinds cleared; each of them gets its
    // starting value below.
    m_form->clear({DeskBox::Text, DeskBox::List, DeskBox::Amount, DeskBox::Days});
    m_form->setText(Stays::voucher, voucher.done());
    // Kept apart from the box because the clerk may type over the number; save() sends both.
    m_proposedVoucher = voucher.done();
    m_form->setDate(Stays::date, today);
    m_form->setText(Stays::time, now);
    m_form->setText(Stays::operatorName, RunState::instance().manager());
    // 100 percent means no reduction: a fee of 200.00 gives a receivable of 200.00.
    m_form->setValue(Stays::discount, Fixed2::fromUnits(100));
    for (const QString &date : {Stays::startDate, Stays::reminderDate, Stays::leaveDate})
        m_form->setDate(date, today);
    for (const QString &time : {Stays::startTime, Stays::reminderTime, Stays::leaveTime})
        m_form->setClockText(time, now);
    m_form->focus(Stays::name);
    return true;
}

// Runs at every keystroke, so a number that names no room is passed over in silence. While 301 is
// typed, 3 and 30 change nothing unless they are rooms themselves, and the price and type shown
// before stay until a room matches.
void CheckIn::roomTextChanged(const QString &text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return;
    guarded(this, [&] {
        const std::optional<Row> room = Store::current().table(Rooms::table).findByKey(Rooms::number, number);
        if (!room)
            return;
        m_form->setValue(Stays::price, room->fixed(Rooms::price));
        m_type->showText(room->text(Rooms::type).trimmed());
    });
}

// Enter ends the typing, so here an unknown number is reported, and an empty box counts as
// unknown. A known room is filled in again even if the text has not changed, which brings back its
// own price after a type was picked by hand.
void CheckIn::roomEntered(const QString &text)
{
    guarded(this, [&] {
        const QString number = text.trimmed();
        if (!number.isEmpty() && Store::current().table(Rooms::table).findByKey(Rooms::number, number)) {
            roomTextChanged(number);
            return;
        }
        Messages::notice(this, kFailed, QStringLiteral("无此房间号，请重新输入！"));
        m_form->focus(Stays::phone);
    });
}

void CheckIn::daysChanged()
{
    // A box emptied to type anew is not yet a number of days.
    if (m_form->box<FixedBox>(Stays::daysBooked)->text().trimmed().isEmpty())
        return;
    const Fixed2 days = m_form->value(Stays::daysBooked);
    // All checks come before the first box is written, so a refused number leaves the fee and both
    // dates as they were.
    if (days <= Fixed2()) {
        Messages::notice(this, QStringLiteral("操作失败"), QStringLiteral("输入错误，请重新输入！"));
        m_form->focus(Stays::daysBooked);
        return;
    }
    const QDate start = m_form->date(Stays::startDate);
    const QDate reminder = StayRules::reminderDate(start, days);
    const QDate leave = StayRules::plannedCheckOut(start, days);
    // Applies only with a valid start date; without one, an invalid result says nothing about the
    // length of the stay.
    if (start.isValid() && (!reminder.isValid() || !leave.isValid())) {
        // The stay would end past the last date that can be stored.
        Messages::notice(this, kFailed, StayRules::outOfRangeMessage());
        m_form->focus(Stays::daysBooked);
        return;
    }
    // Price times days: 120.00 for 3 days gives 360.00.
    m_form->setValue(Stays::fee, m_form->value(Stays::price).times(days));
    m_form->setDate(Stays::reminderDate, reminder);
    m_form->setDate(Stays::leaveDate, leave);
}

void CheckIn::daysLeft()
{
    // Leaving the days box brings a later change of room or type into the fee.
    if (m_entry->state() == DeskEntry::State::Entry)
        m_form->setValue(Stays::fee, m_form->value(Stays::price).times(m_form->value(Stays::daysBooked)));
}

void CheckIn::kindChosen()
{
    // Runs after the user picks a kind: it sets which boxes are open, then the discount, and last
    // the receivable, which depends on the discount.
    const QString kind = m_form->text(Stays::kind);
    // Only a stay the guest pays takes a discount and a deposit.
    const bool paid = kind == SettlementKind::discount;
    DeskEntry::setOpen(m_form->box(Stays::discount), paid);
    // 挂帐 leaves the deposit box open or locked as the kind before it did.
    if (kind != SettlementKind::credit)
        DeskEntry::setOpen(m_form->box(Stays::deposit), paid);
    m_form->setValue(Stays::discount, StayRules::discountOf(kind, m_form->value(Stays::discount)));
    discountChanged();
}

// Works from the fee box as it stands: 300.00 at 80 percent gives 240.00.
void CheckIn::discountChanged()
{
    m_form->setValue(Stays::receivable, m_form->value(Stays::fee).percent(m_form->value(Stays::discount)));
}

void CheckIn::warnIfBlacklisted()
{
    // The clerk is told and may go on: the house decides, not the program.
    const QString number = m_form->text(Stays::idNumber);
    std::optional<QString> reason;
    guarded(this, [&] { reason = House::blacklistReason(Store::current(), number); });
    // No value means the number is not listed. An empty text means it is listed without a reason,
    // so the two must not be treated alike.
    if (!reason)
        return;
    // Number and reason go into one arg call, which fills both places in a single pass; a percent
    // sign with a digit inside the number is not taken for a place to fill.
    Messages::notice(this, QStringLiteral("黑名单"),
                     reason->isEmpty() ? QStringLiteral("证件号码%1的客人已列入黑名单。").arg(number)
                                       : QStringLiteral("证件号码%1的客人已列入黑名单，原因：%2").arg(number, *reason));
}

// The refusal names its field by column name, the same name the boxes carry, so the cursor can go
// straight to the box concerned.
void CheckIn::refuse(const Refusal &refusal)
{
    Messages::notice(this, refusal.title, refusal.text);
    m_form->focus(refusal.field);
}

// Sends the boxes as they stand, fee and receivable included; nothing is worked out again here. A
// refusal keeps the entry open with all that was typed, and only a stored stay returns the screen
// to idle.
DeskEntry::Outcome CheckIn::save()
{
    const DeskForm &f = *m_form;
    House::CheckInInput in;
    in.voucher = f.text(Stays::voucher);
    in.proposedVoucher = m_proposedVoucher;
    in.date = f.date(Stays::date);
    in.time = f.box<QLineEdit>(Stays::time)->text();
    in.operatorName = f.text(Stays::operatorName);
    in.name = f.text(Stays::name);
    in.idKind = f.text(Stays::idKind);
    in.idNumber = f.text(Stays::idNumber);
    in.employer = f.text(Stays::employer);
    in.address = f.text(Stays::address);
    in.reason = f.text(Stays::reason);
    in.phone = f.text(Stays::phone);
    in.room = f.text(Stays::room);
    in.roomType = f.text(Stays::roomType);
    in.price = f.value(Stays::price);
    in.startDate = f.date(Stays::startDate);
    in.startTime = f.clockText(Stays::startTime);
    in.daysBooked = f.value(Stays::daysBooked);
    in.fee = f.value(Stays::fee);
    in.kind = f.text(Stays::kind);
    in.discount = f.value(Stays::discount);
    in.receivable = f.value(Stays::receivable);
    in.deposit = f.value(Stays::deposit);
    in.reminderDate = f.date(Stays::reminderDate);
    in.reminderTime = f.clockText(Stays::reminderTime);
    in.leaveDate = f.date(Stays::leaveDate);
    in.leaveTime = f.clockText(Stays::leaveTime);
    in.remarks = f.text(Stays::remarks);
    in.method = m_method->method();

    const House::Outcome<House::CheckedIn> outcome = House::checkIn(Store::current(), in);
    // A refusal exists only when the outcome is not done, and the result only when it is, so this
    // test must precede both.
    if (!outcome.isDone()) {
        refuse(outcome.refusal());
        return DeskEntry::Outcome::KeepEntry;
    }
    const QString used = outcome.done().voucher;
    // The input still holds the old number because it was gathered before the box is changed. If
    // 12 was proposed and the stay was stored as 13, the notice can name both.
    if (outcome.done().proposedWasTaken) {
        m_form->setText(Stays::voucher, used);
        Messages::notice(this, QStringLiteral("操作成功！"),
                         QStringLiteral("凭证号码%1已被其他登记使用，这次登记的凭证号码是%2。").arg(in.voucher, used));
    }
    // The proposal is used up; the next start() asks for a new one.
    m_proposedVoucher.clear();
    m_method->reset();
    // The voucher actually stored, which may differ from the one typed, so the card printed is
    // that of this stay.
    m_saved = used;
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    return DeskEntry::Outcome::Idle;
}

// The name must stay the same as the one the constructor gives to Screen.
VESTROLO_REGISTER_SCREEN("zsdj", CheckIn)

} // namespace vestrolo
