// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fangtaitu — 房态图
#include "screens/rooms/roomchart.h"

#include "house/checkout.h"
#include "house/cleaning.h"
#include "house/roomchange.h"
#include "house/roomholds.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/deskentry.h"
#include "screens/rooms/chartview.h"
#include "store/clock.h"
#include "store/housesettings.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/cleaning.h"
#include "store/tables/reservations.h"
#include "store/tables/roomholds.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

// Builds the room chart window around a ChartView and a list of waiting reservations, and carries
// out what the user asks for there. load and reload fetch the rooms, showDays fetches the bars and
// waiting rows for the chosen days, and the chart answers with signals. A change to a hold, a stay
// or a room's cleaning goes through a House function whose answer is given to told, which shows
// any refusal and reloads. New bookings, check-ins and check-outs instead open another desk window
// and fill in what the chart knows. The menu, Enter and the place button act on the chart's
// cursor, so it must stand on the right cell first.
const QString kTitle = QStringLiteral("房态图");
// Whether a room made up waits for an operator with the right 查房.
const QString kInspectSetting = QStringLiteral("cleaning/inspect");

WindowTraits chartTraits()
{
    WindowTraits traits;
    traits.fixedSize = false;
    return traits;
}

// The list of waiting reservations: each item drags its reservation's row.
class WaitingList : public QListWidget {
public:
    WaitingList()
    {
        setObjectName(QStringLiteral("waiting"));
        setDragEnabled(true);
        // Items can leave the list but nothing can be dropped into it, so its order stays the one
        // showDays gave it.
        setDragDropMode(QAbstractItemView::DragOnly);
        setMinimumWidth(200);
    }

protected:
    // Only the first item is carried. With no items the data has no reservation format, and the
    // chart does not accept it. The caller takes ownership of the object returned.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        auto *data = new QMimeData;
        if (!items.isEmpty())
            data->setData(ChartView::kReservationMime, items.first()->data(Qt::UserRole).toByteArray());
        return data;
    }
    // Names the one format that mimeData writes, in place of the item format the list widget would
    // otherwise announce.
    QStringList mimeTypes() const override { return {ChartView::kReservationMime}; }
};

QString dayText(const QDate &date) { return date.toString(QStringLiteral("M月d日")); }

// A desk window opened for the chart, its entry begun as the start button begins it.
Screen *openEntry(const QString &form)
{
    Screen *screen = Screen::openForm(form);
    if (!screen)
        return nullptr;
    auto *entry = screen->findChild<DeskEntry *>();
    // The start button is pressed only on an idle desk, so an entry already under way is not
    // started again.
    if (entry && entry->state() == DeskEntry::State::Idle)
        entry->startButton()->click();
    // Null unless the desk is really in entry, so callers that test for it never fill boxes of a
    // desk that did not start. The window itself stays open in that case.
    return entry && entry->state() == DeskEntry::State::Entry ? screen : nullptr;
}

void fillText(Screen *screen, const QString &box, const QString &text)
{
    // A box that the desk does not have is passed over without a message.
    if (auto *line = screen->findChild<QLineEdit *>(box))
        line->setText(text);
}

// Chooses an item of a list as the clerk's click would.
void choose(Screen *screen, const QString &box, const QString &text)
{
    auto *combo = screen->findChild<QComboBox *>(box);
    if (!combo)
        return;
    const int index = combo->findText(text);
    if (index >= 0) {
        combo->setCurrentIndex(index);
        // setCurrentIndex does not send activated, which Qt keeps for a choice by the user. It is
        // sent by hand so that whatever the desk does on a choice also happens here. Text not in
        // the list is typed into an editable box and otherwise dropped.
        emit combo->activated(index);
    } else if (combo->isEditable()) {
        combo->setEditText(text);
    }
}

} // namespace

RoomChart::RoomChart() : Screen(QStringLiteral("fangtaitu"), kTitle, chartTraits())
{
    m_first = new QDateEdit;
    m_first->setObjectName(QStringLiteral("firstDay"));
    m_first->setCalendarPopup(true);
    m_first->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    m_count = new QComboBox;
    m_count->setObjectName(QStringLiteral("dayCount"));
    m_count->addItems({QStringLiteral("14天"), QStringLiteral("31天")});
    auto *today = new QPushButton(QStringLiteral("今天(&T)"));
    today->setObjectName(QStringLiteral("today"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    // An auto default button in a dialog can take the Enter key, which the chart needs for opening
    // cells.
    for (QPushButton *b : {today, exit})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    auto *firstLabel = new QLabel(QStringLiteral("起始日期(&D)："));
    firstLabel->setBuddy(m_first);
    top->addWidget(firstLabel);
    top->addWidget(m_first);
    top->addWidget(m_count);
    top->addWidget(today);
    top->addSpacing(16);
    // Each pair becomes a swatch and its caption. The repair and cleaning captions are the state
    // constants themselves, so the legend uses the same words as those states.
    for (const auto &[caption, colour] : std::vector<std::pair<QString, QString>>{{QStringLiteral("住宿"), QStringLiteral("#3d7ed6")},
                                                                                 {QStringLiteral("已退宿"), QStringLiteral("#b4c8e4")},
                                                                                 {QStringLiteral("预定"), QStringLiteral("#4caf6a")},
                                                                                 {QStringLiteral("今日预离"), QStringLiteral("#e07a10")},
                                                                                 {RoomState::repair, QStringLiteral("#a0a0a0")},
                                                                                 {CleanState::dirty, QStringLiteral("#f8d8d4")},
                                                                                 {CleanState::inspect, QStringLiteral("#fbe8c8")}}) {
        auto *swatch = new QLabel;
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(QStringLiteral("background:%1; border-radius:3px").arg(colour));
        top->addWidget(swatch);
        top->addWidget(new QLabel(caption));
    }
    top->addStretch();

    m_chart = new ChartView;
    m_waiting = new WaitingList;
    auto *place = new QPushButton(QStringLiteral("排房(&P)"));
    place->setObjectName(QStringLiteral("place"));
    place->setAutoDefault(false);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("待排房的预定：")));
    side->addWidget(m_waiting, 1);
    side->addWidget(place);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_chart, 1);
    middle->addLayout(side);

    m_notice = new QLabel;
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color:#b03020"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_notice, 1);
    bottom->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    setEnterMovesOn(false);
    // The keys go to the grid first: arrows, Enter and the menu key work at once.
    setFocusProxy(m_chart);
    // Tab order is set pair by pair, so each call must start from the widget the one before ended
    // with. A new control has to be inserted into this chain.
    setTabOrder(m_chart, m_waiting);
    setTabOrder(m_waiting, place);
    setTabOrder(place, m_first);
    setTabOrder(m_first, m_count);
    setTabOrder(m_count, today);
    setTabOrder(today, exit);

    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
    connect(today, &QPushButton::clicked, this, [this] { showDays(Clock::today()); });
    // dateChanged also fires when code sets the date, which is why load and showDays block m_first
    // while they write to it.
    connect(m_first, &QDateEdit::dateChanged, this, [this](const QDate &first) { showDays(first); });
    // activated comes only from the user's choice, so setting the index in code would not refresh
    // the chart.
    connect(m_count, &QComboBox::activated, this, [this] { showDays(m_first->date()); });
    connect(place, &QPushButton::clicked, this, &RoomChart::placeChosenWaiting);
    connect(m_chart, &ChartView::cellActivated, this, &RoomChart::activateCell);
    connect(m_chart, &ChartView::menuRequested, this, &RoomChart::openMenu);
    connect(m_chart, &ChartView::reservationDropped, this, &RoomChart::place);
    connect(m_chart, &ChartView::stayDropped, this, &RoomChart::moveStay);
    connect(m_chart, &ChartView::endDragged, this, &RoomChart::extendStay);
    // The step is counted from the first day the chart shows, and showDays then brings the date
    // box into line.
    connect(m_chart, &ChartView::daysScrolled, this, [this](int days) { showDays(m_chart->firstDay().addDays(days)); });

    PaperActions::Document paper;
    paper.what = kTitle;
    paper.build = [this] { return chartPaper(); };
    paper.missing = QStringLiteral("没有可打印的客房！");
    paper.printKey = true;
    PaperActions::add(this, paper);
    PaperActions::Document cleaning;
    cleaning.what = QStringLiteral("打扫清单");
    cleaning.build = [this] { return cleaningList(); };
    cleaning.missing = QStringLiteral("今天没有要打扫的客房！");
    PaperActions::add(this, cleaning);
    ScreenOutput::of(this)->setDocumentExport([this] { exportChart(); });

    guarded(this, [this] { load(); });
    // Other desks' check-ins, check-outs, reservations and cleaning show
    // without reopening the chart.
    followOtherDesks({Rooms::table, Stays::table, Reservations::table, RoomHolds::table, Cleaning::table},
                     [this] { reload(); });
}

void RoomChart::load()
{
    m_chart->setRooms(House::chartRooms(Store::current()));
    // Setting the date would otherwise call showDays through dateChanged, and the call below would
    // fetch the same days a second time. The blocker inside showDays restores the state it found,
    // so this one still holds until load returns.
    const QSignalBlocker block(m_first);
    m_first->setDate(Clock::today());
    showDays(Clock::today());
    m_chart->setFocus();
}

// Keeps the first day on screen, unlike load, which goes back to today. setRooms puts the cursor
// back on its room by number.
void RoomChart::reload()
{
    m_chart->setRooms(House::chartRooms(Store::current()));
    showDays(m_chart->firstDay());
}

void RoomChart::showDays(const QDate &first)
{
    guarded(this, [&] {
        // The second entry of the combo box means 31 days and anything else 14, so the order of
        // its items must match this test.
        const int count = m_count->currentIndex() == 1 ? 31 : 14;
        const QDate today = Clock::today();
        // Fetched before any widget is touched: if this throws, the window still shows the old
        // days, bars and waiting list together.
        House::ChartDays days = House::chartDays(Store::current(), first, count, today);
        {
            // Without the blocker, setDate would send dateChanged and enter showDays again from
            // within itself.
            const QSignalBlocker block(m_first);
            m_first->setDate(first);
        }
        // The days go in before the bars, and both use the same first day and count, since the
        // bars are placed relative to them.
        m_chart->setDays(first, count, today);
        m_chart->setBars(std::move(days.bars));
        m_waitingRows = std::move(days.waiting);
        // The reservation chosen stays chosen while it waits.
        const QVariant chosen = m_waiting->currentItem() ? m_waiting->currentItem()->data(Qt::UserRole) : QVariant();
        // clear deletes the items, so the chosen reservation's number had to be read before it.
        // With nothing chosen the stored value is an invalid variant, which equals none of the new
        // items.
        m_waiting->clear();
        QStringList notes;
        for (const House::WaitingReservation &w : m_waitingRows) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 %2 %3–%4").arg(w.name, w.roomType, dayText(w.arrival), dayText(w.departure)), m_waiting);
            // Kept as text so that the same value serves for the comparison below, for the drag's
            // data and for toLongLong when placing.
            item->setData(Qt::UserRole, QString::number(w.reservation));
            if (item->data(Qt::UserRole) == chosen)
                m_waiting->setCurrentItem(item);
            // A reservation with a note is shown in red, and its note is joined into the notice
            // under the chart. With no notes the notice becomes empty.
            if (!w.note.isEmpty()) {
                item->setForeground(QColor(0xb0, 0x30, 0x20));
                notes << QStringLiteral("%1的预定：%2。").arg(w.name, w.note);
            }
        }
        m_notice->setText(notes.join(u' '));
    });
}

// A null refusal means the change was made. The reload follows in both cases: after a success it
// shows the change, after a refusal what is stored. It replaces the chart's bars, so a pointer
// from barAt must not be used after this call. Returns true when nothing was refused.
bool RoomChart::told(const Refusal *refusal)
{
    if (refusal)
        Messages::notice(this, refusal->title, refusal->text);
    guarded(this, [this] { reload(); });
    return !refusal;
}

void RoomChart::place(qint64 reservation, const QString &room, const QDate &arrival)
{
    // The length of the booking is kept while its start follows the drop. A reservation waiting
    // for the 3rd to the 6th has 3 nights, so dropped on the 10th it holds the room from the 10th
    // to the 13th. One night is the least, and also the length used when the reservation is not
    // among the waiting rows.
    int nights = 1;
    for (const House::WaitingReservation &w : m_waitingRows) {
        if (w.reservation == reservation)
            nights = std::max<int>(1, int(w.arrival.daysTo(w.departure)));
    }
    // A reservation put on a day its own bar already covers in that room is left alone, so its
    // hold does not shift.
    if (const House::ChartBar *held = m_chart->barAt(room, arrival); held && held->kind == House::ChartBar::Kind::Held
                                                                      && held->reservation() == reservation)
        return;
    guarded(this, [&] { told(House::holdRoom(Store::current(), {reservation, room, arrival, arrival.addDays(nights)})); });
}

void RoomChart::placeChosenWaiting()
{
    QListWidgetItem *item = m_waiting->currentItem();
    const ChartView::Cell cell = m_chart->cursor();
    // Both an item in the list and a real room are needed; a type's heading has an empty room and
    // leads to the same message.
    if (!item || cell.room.isEmpty()) {
        Messages::notice(this, kTitle, QStringLiteral("请先选择待排房的预定和房间！"));
        return;
    }
    // The hold starts on the cursor's day, not on the arrival written in the reservation.
    place(item->data(Qt::UserRole).toLongLong(), cell.room, cell.day);
}

// The chart does not move the bar itself. The reload in told draws the stay where it is stored, so
// a refused move leaves it in its old room.
void RoomChart::moveStay(const QString &voucher, const QString &from, const QString &to)
{
    // The same rules and messages as 调房登记.
    guarded(this, [&] { told(House::changeRoom(Store::current(), {voucher, from, to})); });
}

// The departure is the day the bar is to end on, not the last night, matching the day that
// dragging an end reports.
void RoomChart::extendStay(const QString &voucher, const QDate &departure)
{
    guarded(this, [&] { told(House::extendStay(Store::current(), voucher, departure)); });
}

void RoomChart::reserveAt(const QString &type, const QDate &day)
{
    Screen *desk = openEntry(QStringLiteral("kfyd"));
    if (!desk)
        return;
    choose(desk, Reservations::roomType, type);
    // Only the room type and arrival are known from the cell; the rest of the entry is left to the
    // clerk.
    if (auto *arrival = desk->findChild<DateBox *>(Reservations::arrival))
        arrival->setDate(day);
}

// Carries the guest's name, identity details and room from the held bar into the desk. This method
// stores nothing itself, and the clerk goes on from the filled entry.
void RoomChart::checkIn(const House::ChartBar &bar)
{
    Screen *desk = openEntry(QStringLiteral("zsdj"));
    if (!desk)
        return;
    fillText(desk, Stays::name, bar.name);
    choose(desk, Stays::idKind, bar.idKind);
    fillText(desk, Stays::idNumber, bar.idNumber);
    choose(desk, Stays::room, bar.room);
}

void RoomChart::checkOut(const QString &voucher)
{
    Screen *desk = openEntry(QStringLiteral("tsjz"));
    // The stay is picked through choose and not merely set, so the desk reacts as it would to the
    // clerk's own choice.
    if (desk)
        choose(desk, House::checkOutStayField, voucher);
}

void RoomChart::activateCell()
{
    const ChartView::Cell cell = m_chart->cursor();
    // A double click to the right of a type's heading also arrives here, with no room, and does
    // nothing.
    if (cell.room.isEmpty())
        return;
    const House::ChartBar *bar = m_chart->barAt(cell.room, cell.day);
    // An empty day starts a reservation, a held one a check-in and an open stay its check-out. A
    // stay already checked out has no branch, so Enter on it does nothing.
    if (!bar)
        reserveAt(cell.type, cell.day);
    else if (bar->kind == House::ChartBar::Kind::Held)
        checkIn(*bar);
    else if (bar->kind == House::ChartBar::Kind::OpenStay)
        checkOut(bar->key);
}

void RoomChart::makeUp(bool pass)
{
    // Takes every room chosen on the chart plus the cursor's own, so with none chosen the action
    // applies to the one room under the cursor.
    const QStringList rooms = m_chart->chosenRooms();
    const QString me = RunState::instance().manager();
    guarded(this, [&] {
        Store &store = Store::current();
        if (pass)
            told(House::passInspection(store, rooms, me));
        else
            told(House::makeUp(store, rooms, me, HouseSettings::value(store, kInspectSetting) == u"1"));
    });
}

QMenu *RoomChart::cellMenu()
{
    using K = House::ChartBar::Kind;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("chartMenu"));
    // A new menu is built for each opening, and closing it frees it; without this the menus would
    // pile up as children of the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ChartView::Cell cell = m_chart->cursor();
    // A heading gets the single action to fold or unfold its type. The type is captured by value
    // because the action runs after this function has returned.
    if (cell.room.isEmpty()) {
        menu->addAction(m_chart->isFolded(cell.type) ? QStringLiteral("展开") : QStringLiteral("折叠"), this,
                        [this, type = cell.type] { m_chart->setFolded(type, !m_chart->isFolded(type)); });
        return menu;
    }
    const House::ChartBar *found = m_chart->barAt(cell.room, cell.day);
    if (!found) {
        menu->addAction(QStringLiteral("预定(&Y)"), this, [this, cell] { reserveAt(cell.type, cell.day); });
        // The chosen item's pointer serves as the condition, so the action is greyed out while no
        // waiting reservation is chosen.
        menu->addAction(QStringLiteral("排房(&P)"), this, &RoomChart::placeChosenWaiting)->setEnabled(m_waiting->currentItem());
    } else if (found->kind == K::Held) {
        // The actions run later, and a reload in between would replace the bars that found points
        // into. The lambdas therefore hold copies: the bar, its reservation number or, for a stay,
        // the voucher.
        const House::ChartBar bar = *found;
        const qint64 id = bar.reservation();
        menu->addAction(QStringLiteral("入住(&R)"), this, [this, bar] { checkIn(bar); });
        menu->addAction(QStringLiteral("退回待排(&B)"), this,
                        [this, id] { guarded(this, [&] { told(House::releaseRoom(Store::current(), id)); }); });
        menu->addAction(QStringLiteral("取消预定(&C)"), this, [this, id] {
            guarded(this, [&] { told(House::markReservation(Store::current(), id, ReservationState::cancelled)); });
        });
        menu->addAction(QStringLiteral("未到(&N)"), this, [this, id] {
            guarded(this, [&] { told(House::markReservation(Store::current(), id, ReservationState::noShow)); });
        });
    } else if (found->kind == K::OpenStay) {
        const QString voucher = found->key;
        menu->addAction(QStringLiteral("结帐(&J)"), this, [this, voucher] { checkOut(voucher); });
        menu->addAction(QStringLiteral("延住到此日(&E)"), this, [this, voucher, cell] { extendStay(voucher, cell.day.addDays(1)); });
    }
    menu->addSeparator();
    // These two act on all chosen rooms, not only on the cell under the menu, and are offered
    // whatever the cell holds.
    menu->addAction(QStringLiteral("置净(&K)"), this, [this] { makeUp(false); });
    menu->addAction(QStringLiteral("查房通过(&I)"), this, [this] { makeUp(true); });
    QAction *inspect = menu->addAction(QStringLiteral("置净后待查"));
    inspect->setCheckable(true);
    // The tick is set before toggled is connected, so showing the stored value does not write it
    // back.
    guarded(this, [&] { inspect->setChecked(HouseSettings::value(Store::current(), kInspectSetting) == u"1"); });
    connect(inspect, &QAction::toggled, this, [this](bool on) {
        // Each change of the tick is stored at once, as "1" or "0", and makeUp reads it anew each
        // time it runs.
        guarded(this, [&] { HouseSettings::setValue(Store::current(), kInspectSetting, on ? QStringLiteral("1") : QStringLiteral("0")); });
    });
    return menu;
}

// popup returns at once instead of waiting for a choice, so the menu has to own all that its
// actions need.
void RoomChart::openMenu(const QPoint &global) { cellMenu()->popup(global); }

// The name must stay the same as the one the constructor passes to Screen.
VESTROLO_REGISTER_SCREEN("fangtaitu", RoomChart)

} // namespace vestrolo
