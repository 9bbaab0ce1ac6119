// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kscda — 客史档案
#include "screens/guests/guestregister.h"

#include "house/policelist.h"
#include "screens/guests/gueststay.h"
#include "screens/patterns/deskform.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/guests.h"
#include "store/tables/purview.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Searches the guest register, edits the record chosen and clears out guests who have long stayed
// away. A search fills m_found, whose order matches the rows of the guest list; choosing a row
// goes through choose() to show(), which fills the form and the list of stays. show() also
// remembers the key of the record, and save() hands that key over with the edited fields, so the
// identity document itself can be changed. Changes from other desks repeat the last search without
// touching the form.
const QString kTitle = QStringLiteral("客史档案");

// An invalid date gives an empty cell; 5 March 2026 gives 2026-03-05.
QString dayText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

WindowTraits registerTraits()
{
    WindowTraits traits;
    traits.fixedSize = false;
    return traits;
}

// Makes a read-only list with one selectable row at a time. Sorting stays off, and has to, because
// callers use the row number as an index into the vector behind the list.
QTableWidget *listOf(const QString &name, const QStringList &captions)
{
    auto *list = new QTableWidget(0, int(captions.size()));
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(captions);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// Expects the row to exist already, so callers set the row count first. The table owns the items
// and deletes the one a new item replaces.
void setRow(QTableWidget *list, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        list->setItem(row, c, new QTableWidgetItem(cells[c]));
}

} // namespace

// Affects only the text shown in the lists. The records behind them keep the full number, which
// lookups and removals need.
QString GuestStayWindow::shownNumber(const QString &idNumber)
{
    // Operators without the register's right see the middle of an ID hidden.
    return RunState::instance().flag(Purview::records) ? idNumber : GuestRules::masked(idNumber);
}

GuestRegister::GuestRegister() : Screen(QStringLiteral("kscda"), kTitle, registerTraits())
{
    m_how = new QComboBox;
    m_how->setObjectName(QStringLiteral("searchBy"));
    // The order of these items is the order of the array in search(), which turns the index into a
    // kind of search.
    m_how->addItems({QStringLiteral("姓名开头"), QStringLiteral("证件号码"), QStringLiteral("联系电话"), QStringLiteral("房间号")});
    m_typed = new QLineEdit;
    m_typed->setObjectName(QStringLiteral("searchText"));
    m_typed->setMaxLength(20);
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("find"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询方式：")));
    top->addWidget(m_how);
    top->addWidget(m_typed, 1);
    top->addWidget(find);

    m_guests = listOf(QStringLiteral("guests"), {Guests::name, Guests::idKind, Guests::idNumber, Guests::phone,
                                                  Guests::lastSeen, Guests::blacklisted});
    m_guests->setMinimumHeight(140);

    // This check box and the note below are made before the form, which places them as boxes of
    // its own kind; the note goes in the row under the ID number.
    m_blacklisted = new QCheckBox(QStringLiteral("列入黑名单"));
    m_blacklisted->setObjectName(Guests::blacklisted);
    m_checkNote = new QLabel;
    m_checkNote->setObjectName(QStringLiteral("checkNote"));
    m_checkNote->setStyleSheet(QStringLiteral("color: #c00000;"));
    using B = DeskBox;
    m_form = new DeskForm(
        Guests::table,
        {
            {.name = Guests::name, .label = QStringLiteral("姓名："), .row = 0, .pair = 0},
            {.name = Guests::sex, .label = QStringLiteral("性别："), .kind = B::List, .row = 0, .pair = 1,
             .items = {QStringLiteral("男"), QStringLiteral("女")}},
            {.name = Guests::ethnicity, .label = QStringLiteral("民族："), .row = 0, .pair = 2},
            {.name = Guests::idKind, .label = QStringLiteral("证件名称："), .kind = B::List, .row = 1, .pair = 0,
             .items = registerIdKinds()},
            {.name = Guests::idNumber, .label = QStringLiteral("证件号码："), .row = 1, .pair = 1},
            {.name = Guests::birthDate, .label = QStringLiteral("出生日期："), .kind = B::Date, .row = 1, .pair = 2},
            {.name = QStringLiteral("checkNote"), .kind = B::Own, .row = 2, .pair = 1, .box = m_checkNote},
            {.name = Guests::address, .label = QStringLiteral("住址："), .row = 3, .pair = 0, .span = 3},
            {.name = Guests::nationality, .label = QStringLiteral("国籍："), .row = 4, .pair = 0},
            {.name = Guests::visaKind, .label = QStringLiteral("签证种类："), .row = 4, .pair = 1},
            {.name = Guests::visaValidUntil, .label = QStringLiteral("签证有效期："), .kind = B::Date, .row = 4, .pair = 2},
            {.name = Guests::phone, .label = QStringLiteral("联系电话："), .row = 5, .pair = 0},
            {.name = Guests::employer, .label = QStringLiteral("工作单位："), .row = 5, .pair = 1, .span = 2},
            {.name = Guests::remarks, .label = QStringLiteral("备注："), .row = 6, .pair = 0, .span = 3},
            {.name = Guests::blacklisted, .kind = B::Own, .row = 7, .pair = 0, .box = m_blacklisted},
            {.name = Guests::blacklistReason, .label = QStringLiteral("黑名单原因："), .row = 7, .pair = 1, .span = 2},
        });

    // Widens columns 1, 3 and 5, one for each of the three pairs in a row.
    for (int c = 1; c < 6; c += 2)
        m_form->setColumnMinimumWidth(c, 170);

    m_stays = listOf(QStringLiteral("stays"), {QStringLiteral("类别"), QStringLiteral("凭证号码"), QStringLiteral("房间"),
                                               QStringLiteral("入住日期"), QStringLiteral("离开日期"), QStringLiteral("金额"),
                                               QStringLiteral("状态")});
    m_stays->setMinimumHeight(120);

    auto *add = new QPushButton(QStringLiteral("新建"));
    add->setObjectName(QStringLiteral("new"));
    auto *save = new QPushButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("save"));
    m_years = new QSpinBox;
    m_years->setObjectName(QStringLiteral("years"));
    // The lowest value shows its special text in place of a number, so 0 reads as 永久 and 5 as "5
    // 年". purge() treats 0 the same way.
    m_years->setRange(0, 99);
    m_years->setSpecialValueText(QStringLiteral("永久"));
    m_years->setSuffix(QStringLiteral(" 年"));
    auto *purge = new QPushButton(QStringLiteral("清除"));
    purge->setObjectName(QStringLiteral("purge"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("exit"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("未入住客人保留：")));
    buttons->addWidget(m_years);
    buttons->addWidget(purge);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_guests, 1);
    layout->addLayout(m_form);
    layout->addWidget(new QLabel(QStringLiteral("住宿及预定记录（双击打开住宿）：")));
    layout->addWidget(m_stays, 1);
    layout->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, &GuestRegister::search);
    connect(m_typed, &QLineEdit::returnPressed, this, &GuestRegister::search);
    // The row is -1 when no cell is current; choose() ignores that.
    connect(m_guests, &QTableWidget::currentCellChanged, this, [this](int row) { choose(row); });
    connect(m_stays, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The row number indexes m_shownStays, which show() fills together with the list. An entry
        // without a voucher has no stay to open.
        if (row >= 0 && size_t(row) < m_shownStays.size() && !m_shownStays[size_t(row)].voucher.isEmpty())
            openStay(m_shownStays[size_t(row)].voucher);
    });
    // The note depends on both the kind and the number, so a change to either one recomputes it.
    connect(m_form->box<QLineEdit>(Guests::idNumber), &QLineEdit::textChanged, this, &GuestRegister::showCheckDigit);
    connect(m_form->box<QComboBox>(Guests::idKind), &QComboBox::currentTextChanged, this, &GuestRegister::showCheckDigit);
    connect(m_blacklisted, &QCheckBox::toggled, this,
            [this](bool on) { m_form->box(Guests::blacklistReason)->setEnabled(on); });
    connect(add, &QPushButton::clicked, this, &GuestRegister::newGuest);
    connect(save, &QPushButton::clicked, this, &GuestRegister::save);
    connect(purge, &QPushButton::clicked, this, &GuestRegister::purge);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

    guarded(this, [this] { m_years->setValue(GuestRetention::years(Store::current())); });
    // Another desk's check-in or change to the register shows in the guests
    // found; the record being typed stays as it is.
    followOtherDesks({Guests::table}, [this] {
        // Until a search has succeeded, or a record has been saved, there is nothing to repeat.
        if (!m_lastSearch)
            return;
        // Uses the remembered search and not the search boxes, where the operator may be halfway
        // through typing the next one.
        m_found = House::findGuests(Store::current(), m_lastSearch->first, m_lastSearch->second);
        showGuests(false);
    });
    // Comes after all widgets and connections exist, because show() touches nearly all of them. It
    // puts the focus on the name box, so the search box has to take the focus afterwards.
    newGuest();
    m_typed->setFocus();
}

void GuestRegister::search()
{
    // Index 2, 联系电话, picks Phone, the third entry. A new way of searching has to go into the combo
    // box and this array at the same position.
    const House::GuestSearch how = std::array{House::GuestSearch::NameBeginning, House::GuestSearch::IdNumber,
                                              House::GuestSearch::Phone, House::GuestSearch::Room}[size_t(m_how->currentIndex())];
    const QString typed = m_typed->text().trimmed();
    if (typed.isEmpty()) {
        Messages::notice(this, kTitle, QStringLiteral("请输入查询内容！"));
        m_typed->setFocus();
        return;
    }
    // Collected in a local first, so that a failed search leaves the list, m_found and the
    // remembered search as they were.
    std::vector<House::GuestRecord> found;
    if (!guarded(this, [&] { found = House::findGuests(Store::current(), how, typed); }))
        return;
    m_found = std::move(found);
    // Remembered even when nobody was found, so a matching guest added at another desk can still
    // appear.
    m_lastSearch = std::pair{how, typed};
    if (m_found.empty())
        Messages::notice(this, kTitle, QStringLiteral("客史档案中没有符合条件的客人！"));
    showGuests();
}

// Rebuilds the list from m_found. With chooseFirst false, only the list changes and the form keeps
// what is being typed; an empty result leaves the form alone too.
void GuestRegister::showGuests(bool chooseFirst)
{
    // Changing the row count or the current row would otherwise emit currentCellChanged and load a
    // record over the form through choose().
    const QSignalBlocker quiet(m_guests);
    m_guests->setRowCount(int(m_found.size()));
    for (size_t i = 0; i < m_found.size(); ++i) {
        const House::GuestRecord &g = m_found[i];
        setRow(m_guests, int(i),
               {g.name, g.idKind, GuestStayWindow::shownNumber(g.idNumber), g.phone, dayText(g.lastSeen),
                g.blacklisted ? QStringLiteral("是") : QString()});
    }
    m_guests->resizeColumnsToContents();
    if (!chooseFirst)
        return;
    m_guests->setCurrentCell(-1, -1);
    if (!m_found.empty()) {
        // The selection emits nothing while signals are blocked, so the record is loaded by the
        // direct call that follows.
        m_guests->selectRow(0);
        choose(0);
    }
}

// Reads the record again by its kind and number before showing it, because another desk may have
// changed it since the search.
void GuestRegister::choose(int row)
{
    if (row < 0 || size_t(row) >= m_found.size())
        return;
    // The record as it stands now, not as it was found.
    const House::GuestRecord &listed = m_found[size_t(row)];
    std::optional<House::GuestRecord> current;
    guarded(this, [&] { current = House::guest(Store::current(), listed.idKind, listed.idNumber); });
    // If the record is gone or the read fails, current is empty and the copy from the list is
    // shown instead.
    show(current.value_or(listed));
}

// Puts a record into the form and lists its stays; an empty record makes the form ready for a new
// guest. Everything that replaces the record on display goes through here, which keeps m_kind and
// m_number in step with it.
void GuestRegister::show(const House::GuestRecord &g)
{
    // The key as it was loaded, not as it may be edited later. save() needs it to find the stored
    // record after the operator has changed the kind or number in the form.
    m_kind = g.idKind;
    m_number = g.idNumber;
    const std::pair<const QString &, const QString &> texts[] = {
        {Guests::name, g.name},           {Guests::sex, g.sex},           {Guests::ethnicity, g.ethnicity},
        {Guests::idKind, g.idKind},       {Guests::idNumber, g.idNumber}, {Guests::address, g.address},
        {Guests::nationality, g.nationality}, {Guests::visaKind, g.visaKind}, {Guests::phone, g.phone},
        {Guests::employer, g.employer},   {Guests::remarks, g.remarks},   {Guests::blacklistReason, g.blacklistReason}};
    for (const auto &[box, value] : texts)
        m_form->setText(box, value);
    m_form->setDate(Guests::birthDate, g.birthDate);
    m_form->setDate(Guests::visaValidUntil, g.visaValidUntil);
    m_blacklisted->setChecked(g.blacklisted);
    // The check box emits toggled only when its state changes. An unmarked guest following another
    // unmarked one, or the first empty record, emits nothing, so the reason box is set here as
    // well.
    m_form->box(Guests::blacklistReason)->setEnabled(g.blacklisted);
    showCheckDigit();

    // Emptied before the read, so that a failure shows no stays and not those of the previous
    // guest.
    m_shownStays.clear();
    guarded(this, [&] { m_shownStays = House::staysOf(Store::current(), g.idNumber); });
    m_stays->setRowCount(int(m_shownStays.size()));
    for (size_t i = 0; i < m_shownStays.size(); ++i) {
        const House::GuestStay &s = m_shownStays[i];
        // The kind is tested first: a 预定 entry reads 预定 whatever its open flag says. Other entries
        // read 在住 while open and 已退房 afterwards.
        const QString state = s.kind == QStringLiteral("预定") ? QStringLiteral("预定")
                              : s.open                          ? QStringLiteral("在住")
                                                                : QStringLiteral("已退房");
        setRow(m_stays, int(i), {s.kind, s.voucher, s.room, dayText(s.from), dayText(s.to), s.amount.toString(), state});
    }
    m_stays->resizeColumnsToContents();
}

// Tests only numbers of the kind 身份证; any other kind clears the note. The note is a hint, and
// save() does not look at it.
void GuestRegister::showCheckDigit()
{
    const bool wrong = m_form->text(Guests::idKind) == QStringLiteral("身份证") &&
                       !GuestRules::hasValidCheckDigit(m_form->text(Guests::idNumber));
    m_checkNote->setText(wrong ? QStringLiteral("身份证号码校验位错误") : QString());
}

void GuestRegister::newGuest()
{
    show(House::GuestRecord{});
    m_form->focus(Guests::name);
}

// Reads the form into a new record. The form has no box for lastSeen, so save() has to supply it.
House::GuestRecord GuestRegister::gathered() const
{
    House::GuestRecord g;
    g.name = m_form->text(Guests::name);
    g.sex = m_form->text(Guests::sex);
    g.ethnicity = m_form->text(Guests::ethnicity);
    g.idKind = m_form->text(Guests::idKind);
    g.idNumber = m_form->text(Guests::idNumber);
    g.birthDate = m_form->date(Guests::birthDate);
    g.address = m_form->text(Guests::address);
    g.nationality = m_form->text(Guests::nationality);
    g.visaKind = m_form->text(Guests::visaKind);
    g.visaValidUntil = m_form->date(Guests::visaValidUntil);
    g.phone = m_form->text(Guests::phone);
    g.employer = m_form->text(Guests::employer);
    g.remarks = m_form->text(Guests::remarks);
    g.blacklisted = m_blacklisted->isChecked();
    g.blacklistReason = m_form->text(Guests::blacklistReason);
    return g;
}

// Stores the form under the key remembered by show(). A refusal leaves the form as typed with the
// focus on the field refused; success reduces the guest list to the saved record.
void GuestRegister::save()
{
    House::GuestRecord g = gathered();
    // Empty until the guarded call assigns it. The early return on failure makes it certain to
    // hold a value below.
    std::optional<House::Outcome<House::Done>> outcome;
    if (!guarded(this, [&] {
            // Carries the stored lastSeen over, since the record gathered from the form would
            // otherwise go to saveGuest without it. A guest not stored yet keeps the default.
            if (const std::optional<House::GuestRecord> stored = House::guest(Store::current(), m_kind, m_number))
                g.lastSeen = stored->lastSeen;
            outcome = House::saveGuest(Store::current(), g, m_kind, m_number);
        }))
        return;
    if (!outcome->isDone()) {
        Messages::notice(this, outcome->refusal().title, outcome->refusal().text);
        m_form->focus(outcome->refusal().field);
        return;
    }
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
    // Stands in for the stored record in case the read below fails or finds nothing.
    m_found = {g};
    // From here on, changes from other desks refresh this guest and not the earlier search, using
    // the number just saved.
    m_lastSearch = std::pair{House::GuestSearch::IdNumber, g.idNumber};
    guarded(this, [&] {
        if (std::optional<House::GuestRecord> saved = House::guest(Store::current(), g.idKind, g.idNumber))
            m_found = {*saved};
    });
    // Chooses the first row, so show() runs again and takes over the new key. The next save then
    // refers to the record under its new kind and number.
    showGuests();
}

// Works in steps: store the period, count the guests past it, ask, then remove. Each failed store
// call ends it there.
void GuestRegister::purge()
{
    const int years = m_years->value();
    qint64 count = 0;
    if (!guarded(this, [&] {
            // Stored before counting, because expiredCount() is not given the years. The new
            // period therefore remains stored even if the operator then answers no.
            GuestRetention::setYears(Store::current(), years);
            count = GuestRetention::expiredCount(Store::current(), Clock::today());
        }))
        return;
    if (years == 0) {
        Messages::notice(this, kTitle, QStringLiteral("客史档案设为永久保留，没有要清除的客人。"));
        return;
    }
    if (count == 0) {
        Messages::notice(this, kTitle, QStringLiteral("没有超过%1年未入住的客人。").arg(years));
        return;
    }
    if (!Messages::question(this, kTitle,
                            QStringLiteral("将清除%1位超过%2年未入住的客人的档案，并抹去其已结束住宿中的证件号码，确定吗？")
                                .arg(count)
                                .arg(years)))
        return;
    qint64 removed = 0;
    if (!guarded(this, [&] { removed = GuestRetention::purge(Store::current(), Clock::today()); }))
        return;
    // Reports the number purge() returned, not the earlier count, since the register may change
    // while the question is open.
    Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("已清除%1位客人的档案。").arg(removed));
    // The guest on display may be among those removed, so both the list and the form are emptied.
    m_found.clear();
    showGuests();
    newGuest();
}

// Keeps one stay window and reuses it for each voucher. The pointers are QPointers, which become
// null if the window or frame is destroyed, and a new window is then made.
void GuestRegister::openStay(const QString &voucher)
{
    if (!m_stayWindow) {
        m_stayWindow = new GuestStayWindow;
        WindowTraits traits;
        traits.fixedSize = false;
        m_stayFrame = present(m_stayWindow, traits);
    }
    m_stayWindow->showStay(voucher);
    // The window's close button hides the frame if there is one, and otherwise the window itself,
    // so both are shown again here.
    if (m_stayFrame)
        m_stayFrame->show();
    m_stayWindow->show();
}

VESTROLO_REGISTER_SCREEN("kscda", GuestRegister)

} // namespace vestrolo
