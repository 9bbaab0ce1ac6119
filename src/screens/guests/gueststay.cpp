// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/guests/gueststay.h"

#include "screens/patterns/deskform.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/guests.h"
#include "store/tables/stays.h"
#include "widgets/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Shows one stay with the people sharing the room, and adds or removes them while the stay is
// open. showStay() is the way in: it sets m_voucher, which each later read and change uses, then
// locks or unlocks the form and loads the list. m_shown holds the records in row order, so a
// selected row leads back to its full record. After a change the list is read again from the
// store.
const QString kTitle = QStringLiteral("住宿记录");
QString dayText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
} // namespace

GuestStayWindow::GuestStayWindow()
{
    setObjectName(QStringLiteral("guestStay"));
    setWindowTitle(kTitle);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);

    // The seven columns match the seven cells built in showCompanions(), in the same order.
    // Nationality and visa are in the form but have no column.
    m_companions = new QTableWidget(0, 7);
    m_companions->setObjectName(QStringLiteral("companions"));
    m_companions->setHorizontalHeaderLabels({Companions::name, Companions::sex, Companions::ethnicity, Companions::birthDate,
                                             Companions::idKind, Companions::idNumber, Companions::address});
    m_companions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_companions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_companions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_companions->verticalHeader()->hide();
    m_companions->horizontalHeader()->setStretchLastSection(true);

    using B = DeskBox;
    m_form = new DeskForm(
        Companions::table,
        {
            {.name = Companions::name, .label = QStringLiteral("姓名："), .row = 0, .pair = 0},
            {.name = Companions::sex, .label = QStringLiteral("性别："), .kind = B::List, .row = 0, .pair = 1,
             .items = {QStringLiteral("男"), QStringLiteral("女")}},
            {.name = Companions::ethnicity, .label = QStringLiteral("民族："), .row = 0, .pair = 2},
            {.name = Companions::idKind, .label = QStringLiteral("证件名称："), .kind = B::List, .row = 1, .pair = 0,
             .items = registerIdKinds()},
            {.name = Companions::idNumber, .label = QStringLiteral("证件号码："), .row = 1, .pair = 1},
            {.name = Companions::birthDate, .label = QStringLiteral("出生日期："), .kind = B::Date, .row = 1, .pair = 2},
            {.name = Companions::address, .label = QStringLiteral("住址："), .row = 2, .pair = 0, .span = 3},
            {.name = Companions::nationality, .label = QStringLiteral("国籍："), .row = 3, .pair = 0},
            {.name = Companions::visaKind, .label = QStringLiteral("签证种类："), .row = 3, .pair = 1},
            {.name = Companions::visaValidUntil, .label = QStringLiteral("签证有效期："), .kind = B::Date, .row = 3, .pair = 2},
        });

    m_add = new QPushButton(QStringLiteral("添加同住人"));
    m_add->setObjectName(QStringLiteral("addCompanion"));
    m_remove = new QPushButton(QStringLiteral("删除同住人"));
    m_remove->setObjectName(QStringLiteral("removeCompanion"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("close"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(new QLabel(QStringLiteral("同住人：")));
    layout->addWidget(m_companions, 1);
    layout->addLayout(m_form);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &GuestStayWindow::add);
    connect(m_remove, &QPushButton::clicked, this, &GuestStayWindow::remove);
    // Hides and does not destroy, so that the next stay can reuse the window. Inside an MDI frame
    // it is the frame that has to go, or an empty frame would stay on screen.
    connect(close, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->hide();
        else
            hide();
    });
}

// Switches the window to another stay; it may be called again on a window already in use.
void GuestStayWindow::showStay(const QString &voucher)
{
    m_voucher = voucher;
    std::optional<Row> stay;
    guarded(this, [&] { stay = Store::current().table(Stays::table).findByKey(Stays::voucher, voucher); });
    // A stay that was not found counts as not open, so the boxes and both buttons are disabled for
    // it just as for a settled one.
    const bool open = stay && !stay->logical(Stays::settled);
    if (stay)
        m_summary->setText(QStringLiteral("凭证号码：%1    姓名：%2    房间号：%3    住宿日期：%4    退宿日期：%5    %6")
                               .arg(voucher, stay->text(Stays::name).trimmed(), stay->text(Stays::room).trimmed(),
                                    dayText(stay->date(Stays::startDate)), dayText(stay->date(Stays::leaveDate)),
                                    open ? QStringLiteral("在住") : QStringLiteral("已退房")));
    else
        m_summary->setText(QStringLiteral("凭证号码：%1    （无此住宿）").arg(voucher));
    // Further guests are added to a stay still in the house only.
    for (QWidget *box : m_form->boxes())
        box->setEnabled(open);
    m_add->setEnabled(open);
    m_remove->setEnabled(open);
    // Drops anything typed for the previous stay, which could otherwise be added to this one.
    m_form->clear({DeskBox::Text, DeskBox::List, DeskBox::Date});
    showCompanions();
}

// Reloads the companions of m_voucher and keeps m_shown and the rows in the same order, which
// remove() relies on.
void GuestStayWindow::showCompanions()
{
    // Emptied first, so a failed read leaves an empty list and not the companions of another stay.
    m_shown.clear();
    guarded(this, [&] { m_shown = House::companionsOf(Store::current(), m_voucher); });
    m_companions->setRowCount(int(m_shown.size()));
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const House::GuestRecord &g = m_shown[i];
        // Only the cell text goes through shownNumber(); m_shown keeps the whole number for
        // removeCompanion.
        const QStringList cells{g.name, g.sex, g.ethnicity, dayText(g.birthDate), g.idKind, shownNumber(g.idNumber), g.address};
        for (int c = 0; c < cells.size(); ++c)
            m_companions->setItem(int(i), c, new QTableWidgetItem(cells[c]));
    }
    m_companions->resizeColumnsToContents();
}

// Adds the person typed to the current stay. After a refusal the form keeps its contents and the
// focus goes to the field refused; after a success it is cleared for the next companion.
void GuestStayWindow::add()
{
    House::GuestRecord g;
    g.name = m_form->text(Companions::name);
    g.sex = m_form->text(Companions::sex);
    g.ethnicity = m_form->text(Companions::ethnicity);
    g.idKind = m_form->text(Companions::idKind);
    g.idNumber = m_form->text(Companions::idNumber);
    g.birthDate = m_form->date(Companions::birthDate);
    g.address = m_form->text(Companions::address);
    g.nationality = m_form->text(Companions::nationality);
    g.visaKind = m_form->text(Companions::visaKind);
    g.visaValidUntil = m_form->date(Companions::visaValidUntil);
    // Filled inside the guarded call; when that fails, the method returns before reading it.
    std::optional<House::Outcome<House::Done>> outcome;
    if (!guarded(this, [&] { outcome = House::addCompanion(Store::current(), m_voucher, g); }))
        return;
    if (!outcome->isDone()) {
        Messages::notice(this, outcome->refusal().title, outcome->refusal().text);
        m_form->focus(outcome->refusal().field);
        return;
    }
    m_form->clear({DeskBox::Text, DeskBox::List, DeskBox::Date});
    showCompanions();
    m_form->focus(Companions::name);
}

// Removes the selected companion after a confirmation, then reloads the list from the store.
void GuestStayWindow::remove()
{
    const int row = m_companions->currentRow();
    // currentRow() is -1 when nothing is selected, and the upper bound keeps the index inside
    // m_shown.
    if (row < 0 || size_t(row) >= m_shown.size()) {
        Messages::notice(this, kTitle, QStringLiteral("请先选择要删除的同住人！"));
        return;
    }
    // A copy, so that the person named in the question is the one removed, even if the list were
    // reloaded while the question is open.
    const House::GuestRecord g = m_shown[size_t(row)];
    if (!Messages::question(this, kTitle, QStringLiteral("确定要删除同住人%1吗？").arg(g.name)))
        return;
    if (!guarded(this, [&] { House::removeCompanion(Store::current(), m_voucher, g); }))
        return;
    showCompanions();
}

} // namespace vestrolo
