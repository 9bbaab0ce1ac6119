// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tiaofangdj — 调房登记
#include "screens/desk/roomchange.h"

#include "house/roomchange.h"
#include "house/stayrules.h"
#include "screens/patterns/deskform.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Moves an open stay to another free room, with the desk entry calling start() to open an entry
// and save() to commit it. Choosing a source fills the voucher, name and price boxes and offers
// the target rooms; choosing a target writes the remark. The form itself holds the state: save()
// reads voucher and rooms back from it, and later refreshes of the target list read the price box.
// House::changeRoom decides the move, and the field it refuses on decides what is reloaded.
const QString kTitle = QStringLiteral("调房登记");
const QString &kSource = House::RoomChangeField::source;
const QString &kTarget = House::RoomChangeField::target;
} // namespace

RoomChange::RoomChange() : Screen(QStringLiteral("tiaofangdj"), kTitle, DeskEntry::windowTraits())
{
    using B = DeskBox;
    // Built before the rest of the constructor because both lists are boxes inside it and its
    // inputs go into the entry's config. The locked boxes are filled by the slots below.
    m_form = new DeskForm(
        Stays::table,
        {
            {.name = Stays::voucher,
             .label = QStringLiteral("NO."),
             .kind = B::Shown,
             .row = 0,
             .pair = 0,
             .locked = true,
             .minimumWidth = 150},
            {.name = Stays::operatorName,
             .label = QStringLiteral("操作员："),
             .kind = B::Shown,
             .row = 0,
             .pair = 1,
             .locked = true,
             .minimumWidth = 150},
            {.name = kSource, .label = QStringLiteral("源房间号："), .kind = B::List, .row = 1, .pair = 0},
            {.name = kTarget, .label = QStringLiteral("目标房间号："), .kind = B::List, .row = 1, .pair = 1},
            {.name = Stays::name, .label = QStringLiteral("姓名："), .row = 2, .pair = 0, .locked = true},
            // The room's price now, which the targets follow.
            {.name = Rooms::price, .label = QStringLiteral("客房价格："), .kind = B::Amount, .row = 2, .pair = 1, .locked = true},
            {.name = Stays::remarks, .label = QStringLiteral("备注："), .row = 3, .pair = 0, .span = 2, .locked = true},
        });
    for (int c = 1; c < 4; c += 2)
        m_form->setColumnMinimumWidth(c, 170);
    m_form->setText(Stays::operatorName, RunState::instance().manager());
    m_source = m_form->box<QComboBox>(kSource);
    m_target = m_form->box<QComboBox>(kTarget);

    DeskEntry::Config config;
    config.title = kTitle;
    config.inputs = m_form->inputs();
    config.start = [this] { return start(); };
    config.save = [this] { return save(); };
    m_entry = new DeskEntry(config);

    auto *layout = DeskEntry::screenLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_entry);

    // QComboBox::activated comes from the operator's own choice only, so clearing, refilling or
    // resetting the lists in code does not run these slots.
    connect(m_source, &QComboBox::activated, this, &RoomChange::sourceChosen);
    connect(m_target, &QComboBox::activated, this, &RoomChange::targetChosen);

    // Other desks' check-ins, check-outs and room changes show in both lists.
    followOtherDesks({Stays::table, Rooms::table}, [this] {
        if (m_entry->state() != DeskEntry::State::Entry)
            return;
        QStringList rooms;
        QVariantList vouchers;
        sources(rooms, vouchers);
        refillItems(m_source, rooms, vouchers);
        // Without a chosen source the price box holds no room's price, so there is nothing to
        // match free rooms against.
        if (m_source->currentIndex() >= 0)
            refillItems(m_target, House::freeRoomsAt(Store::current(), m_form->value(Rooms::price)));
    });

    DeskEntry::styleLockedBoxes(this);
    m_entry->goIdle();
}

// Also called by save() when the source is refused, so it has to reset everything the previous
// choice filled in, the price included.
bool RoomChange::start()
{
    m_form->setValue(Rooms::price, Fixed2());
    m_form->setText(Stays::name, QString());
    m_form->setText(Stays::remarks, QString());
    m_form->setText(Stays::voucher, QString());
    m_target->clear();
    loadSources();
    m_source->setFocus();
    return true;
}

// Appends to both lists in step, so that rooms[i] and vouchers[i] belong to the same stay; callers
// pass empty lists.
void RoomChange::sources(QStringList &rooms, QVariantList &vouchers) const
{
    // One item for each open stay; each item carries its stay's voucher.
    for (const House::OpenStayInRoom &stay : House::openStaysByRoom(Store::current())) {
        rooms << stay.room;
        vouchers << stay.voucher;
    }
}

void RoomChange::loadSources()
{
    QStringList rooms;
    QVariantList vouchers;
    sources(rooms, vouchers);
    m_source->clear();
    for (qsizetype i = 0; i < rooms.size(); ++i)
        m_source->addItem(rooms[i], vouchers[i]);
    // Adding items to an empty combo box makes the first one current. Resetting to -1 leaves the
    // choice to the operator.
    m_source->setCurrentIndex(-1);
}

void RoomChange::sourceChosen()
{
    guarded(this, [this] {
        Store &store = Store::current();
        const QString room = m_source->currentText();
        // The room alone is not enough, since a room with two open stays is listed twice; the
        // voucher in the item's data tells them apart.
        const std::optional<Row> stay = House::openStayInRoom(store, room, m_source->currentData().toString());
        m_form->setText(Stays::voucher, stay ? stay->text(Stays::voucher).trimmed() : QString());
        m_form->setText(Stays::name, stay ? stay->text(Stays::name).trimmed() : QString());
        const std::optional<House::MoveTargets> targets = House::moveTargets(store, room);
        // With no targets the price goes back to the default and the target list is emptied, so
        // nothing of the previous source remains.
        m_form->setValue(Rooms::price, targets ? targets->price : Fixed2());
        m_form->setText(Stays::remarks, QString());
        showTargets(targets ? targets->rooms : QStringList());
    });
}

// Works from the price already in the form, so it is of use only after sourceChosen() has set it.
void RoomChange::loadTargets() { showTargets(House::freeRoomsAt(Store::current(), m_form->value(Rooms::price))); }

void RoomChange::showTargets(const QStringList &rooms)
{
    m_target->clear();
    m_target->addItems(rooms);
    m_target->setCurrentIndex(-1);
}

// Builds the remark from both chosen rooms; the box is locked, so it changes only through code.
void RoomChange::targetChosen()
{
    m_form->setText(Stays::remarks, StayRules::moveText(m_source->currentText(), m_target->currentText()));
}

// A refusal keeps the entry open, and only a completed move returns the desk to idle.
DeskEntry::Outcome RoomChange::save()
{
    House::RoomChangeInput in;
    in.voucher = m_form->text(Stays::voucher);
    in.source = m_form->text(kSource);
    in.target = m_form->text(kTarget);
    const House::Outcome<House::RoomChanged> outcome = House::changeRoom(Store::current(), in);
    if (!outcome.isDone()) {
        const Refusal &refusal = outcome.refusal();
        Messages::notice(this, refusal.title, refusal.text);
        if (refusal.field == kTarget) {
            // The free rooms as they are now, to choose again.
            loadTargets();
            // The old remark named the refused target, and the reloaded list has none chosen yet.
            m_form->setText(Stays::remarks, QString());
            m_form->focus(kTarget);
        } else if (refusal.field == kSource) {
            // The open stays as they are now, to start again.
            start();
        }
        return DeskEntry::Outcome::KeepEntry;
    }
    // Replaces the preview from targetChosen() with the remark returned by the move itself.
    m_form->setText(Stays::remarks, outcome.done().remarks);
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据修改完毕"));
    return DeskEntry::Outcome::Idle;
}

VESTROLO_REGISTER_SCREEN("tiaofangdj", RoomChange)

} // namespace vestrolo
