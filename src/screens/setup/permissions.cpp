// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fpurview — 权限管理
#include "screens/setup/permissions.h"

#include "house/cleaning.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/extrarights.h"
#include "store/tables/purview.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Shows one operator's level, seven area flags and inspection right, and stores changes to them.
// Choosing a name sets m_current to a row id, and storedOperator reads that row afresh for
// filling, saving and cancelling. The level decides what can be edited: the area boxes open for
// level 4, while levels 2 and 3 get a fixed set on saving. Edits by the user switch on the save
// and cancel buttons; filling the form from code does not, because the connected signals report
// user actions only.
const QString kTitle = QStringLiteral("权限管理");

WindowTraits permissionTraits()
{
    WindowTraits traits;
    traits.maximizeBox = false;
    return traits;
}

// The flags levels 2 and 3 always have.
std::array<bool, 7> fixedFlags(const QString &level)
{
    // The order is that of RunState::areaFlagNames(): level 2 gets the first five areas, level 3
    // the first four. Any other value would get the set of level 3, so callers pass only 2 or 3,
    // as save does.
    if (level == u"2")
        return {true, true, true, true, true, false, false};
    return {true, true, true, true, false, false, false};
}

Table operators() { return Store::current().table(Purview::table); }
} // namespace

Permissions::Permissions() : Screen(QStringLiteral("fpurview"), kTitle, permissionTraits())
{
    auto *heading = new QLabel(QStringLiteral("权限设置"));
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading->setFont(big);

    m_operator = new QComboBox;
    m_operator->setObjectName(Purview::name);
    m_operator->setEditable(false);
    m_operator->setMinimumWidth(160);
    m_level = new TextBox(Purview::table, Purview::level);
    m_level->setMaximumWidth(60);

    auto *who = new QGridLayout;
    who->addWidget(new QLabel(QStringLiteral("操作员姓名：")), 0, 0);
    who->addWidget(m_operator, 0, 1);
    who->addWidget(new QLabel(QStringLiteral("权限级别：")), 1, 0);
    who->addWidget(m_level, 1, 1, Qt::AlignLeft);

    // The captions as the house knows them; "系统初使化" is the box of the
    // column 系统初始化.
    const QStringList captions{QStringLiteral("前台管理"), QStringLiteral("客房管理"),     QStringLiteral("查询统计"),
                               QStringLiteral("挂帐管理"), QStringLiteral("基础信息设置"), QStringLiteral("系统初使化"),
                               QStringLiteral("系统维护")};
    auto *areas = new QGroupBox;
    auto *areaGrid = new QGridLayout(areas);
    // The index ties together caption, column name, m_flags and the arrays in fixedFlags and save,
    // so a new order must be made in all of them. Two boxes share a line: index 5 lands in row 2,
    // column 1.
    for (int i = 0; i < 7; ++i) {
        auto *box = new QCheckBox(captions[i]);
        box->setObjectName(RunState::areaFlagNames()[i]);
        // clicked, not toggled: setChecked in fillFrom does not raise it, so loading an operator
        // leaves the save button off.
        connect(box, &QCheckBox::clicked, this, [this] { setSaveEnabled(true); });
        areaGrid->addWidget(box, i / 2, i % 2);
        m_flags << box;
    }
    // Not one of the areas: the levels do not fix it. As wide as its
    // caption, so that a click beside the caption does not tick it.
    m_inspect = new QCheckBox(ExtraRights::inspect);
    m_inspect->setObjectName(ExtraRights::inspect);
    connect(m_inspect, &QCheckBox::clicked, this, [this] { setSaveEnabled(true); });
    // Takes the eighth place of the grid, row 3, column 1, beside the last area.
    areaGrid->addWidget(m_inspect, 7 / 2, 7 % 2, Qt::AlignLeft);

    m_save = new QPushButton(QStringLiteral("确 定"));
    m_cancel = new QPushButton(QStringLiteral("取 消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addLayout(who);
    layout->addWidget(areas);
    layout->addLayout(buttons);

    guarded(this, [this] {
        for (const Row &row : operators().select()) {
            m_operator->addItem(row.text(Purview::name));
            // Runs parallel to the combo box items: chooseOperator turns an item's index into a
            // row id, which also tells operators of the same name apart. Sorting or filtering one
            // list without the other would pick the wrong row.
            m_rowIds << row.rowId();
        }
    });
    // A combo box selects its first item when filled; this undoes it, so that no name is shown
    // before one has been chosen.
    m_operator->setCurrentIndex(-1);
    setTicksEnabled(false);
    m_inspect->setEnabled(false);
    setSaveEnabled(false);

    connect(m_operator, &QComboBox::activated, this, &Permissions::chooseOperator);
    // textEdited stays silent on setText and clear, so levelTyped can correct the box without
    // calling itself again.
    connect(m_level, &QLineEdit::textEdited, this, &Permissions::levelTyped);
    connect(m_save, &QPushButton::clicked, this, &Permissions::save);
    connect(m_cancel, &QPushButton::clicked, this, &Permissions::cancel);
}

void Permissions::onActivated()
{
    for (QCheckBox *box : m_flags)
        box->setChecked(false);
    m_inspect->setChecked(false);
    setSaveEnabled(false);
}

// Empty when no operator is chosen (0) or when the row has been deleted since the names were
// loaded; callers must handle both.
std::optional<Row> Permissions::storedOperator() const
{
    if (m_current == 0)
        return std::nullopt;
    return operators().first(Condition::raw(QStringLiteral("rowid = ?"), {m_current}));
}

void Permissions::fillFrom(const Row &row)
{
    for (int i = 0; i < 7; ++i)
        m_flags[i]->setChecked(row.logical(RunState::areaFlagNames()[i]));
    m_level->setText(row.text(Purview::level).trimmed());
    // The inspection right is not read as a column of this row like the areas, but looked up
    // through House.
    m_inspect->setChecked(House::mayInspect(Store::current(), row));
}

void Permissions::setTicksEnabled(bool enabled)
{
    for (QCheckBox *box : m_flags)
        box->setEnabled(enabled);
}

void Permissions::setSaveEnabled(bool enabled)
{
    m_save->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

// Level 1 locks areas, level and inspection right. Levels 2 and 3 lock the areas but leave the
// level open, so such an operator can be moved to 4. Level 4 opens everything.
void Permissions::enableForLevel(const QString &level)
{
    setTicksEnabled(level == u"4");
    m_level->setEnabled(level != u"1");
    m_inspect->setEnabled(level != u"1");
}

void Permissions::chooseOperator(int index)
{
    guarded(this, [&] {
        // An index outside the list becomes 0, which storedOperator reads as no operator.
        m_current = index >= 0 && index < m_rowIds.size() ? m_rowIds[index] : 0;
        const std::optional<Row> row = storedOperator();
        if (!row)
            return;
        fillFrom(*row);
        setSaveEnabled(false);
        const QString level = row->text(Purview::level).trimmed();
        enableForLevel(level);
        // The notice concerns the area boxes; for levels 2 and 3 the level box and the inspection
        // right stay open.
        if (level == u"1" || level == u"2" || level == u"3")
            Messages::notice(this, kTitle, QStringLiteral("权限不可修改"));
    });
}

// Runs on each edit and reacts to the value at once. An empty box, a non-number, 0 or a negative
// number passes without a message here and is refused by save.
void Permissions::levelTyped()
{
    setSaveEnabled(true);
    bool isNumber = false;
    const int level = m_level->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    if (level == 1) {
        setTicksEnabled(false);
        Messages::notice(this, kTitle, QStringLiteral("级别1为系统管理员，不能有多个，请重新输入！"));
        m_level->clear();
    } else if (level == 2 || level == 3) {
        // The ticks are locked but keep what they showed; the fixed set appears once save has
        // stored it and filled the form again.
        setTicksEnabled(false);
    } else if (level == 4) {
        setTicksEnabled(true);
        m_level->setEnabled(true);
    } else if (level > 4) {
        Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("级别不能大于4，请重新输入"));
        guarded(this, [this] {
            const std::optional<Row> row = storedOperator();
            // Puts the stored level back: for an operator at 3, typing 5 brings back 3. Without an
            // operator the box ends up empty.
            m_level->setText(row ? row->text(Purview::level).trimmed() : QString());
        });
        m_level->setFocus();
    }
}

void Permissions::save()
{
    const QString level = m_level->text().trimmed();
    std::array<bool, 7> ticks{};
    for (int i = 0; i < 7; ++i)
        ticks[size_t(i)] = m_flags[i]->isChecked();
    // Nothing can be stored without an operator and a level of 2, 3 or 4:
    // say so instead of reporting a save that did not happen.
    if (m_current == 0) {
        Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请先选择操作员！"));
        m_operator->setFocus();
        return;
    }
    // Compares text, not numbers, so "04" is refused although levelTyped reads it as 4.
    if (level != u"2" && level != u"3" && level != u"4") {
        Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("级别只能是2、3或4，请重新输入！"));
        m_level->setFocus();
        return;
    }
    if (!Messages::question(this, kTitle, QStringLiteral("确定要保存吗？")))
        return;
    const bool inspect = m_inspect->isChecked();
    guarded(this, [&] {
        // The ticks count only for level 4. With level 3 and all seven boxes ticked, the first
        // four flags are stored as true and the rest as false.
        const std::array<bool, 7> flags = level == u"4" ? ticks : fixedFlags(level);
        Row changes;
        changes.set(Purview::level, level);
        for (int i = 0; i < 7; ++i)
            changes.set(RunState::areaFlagNames()[i], flags[size_t(i)]);
        Store &store = Store::current();
        // Level, areas and inspection right are written in one transaction with a single commit,
        // so they change together.
        store.retrying([&] {
            Transaction transaction(store);
            // Read for the operator's number, the key under which the inspection right is kept;
            // the update below does not touch that column.
            const std::optional<Row> stored = storedOperator();
            // The chosen operator alone: another one of the same name, or one
            // whose name only begins alike, keeps his rights.
            operators().update(Condition::raw(QStringLiteral("rowid = ?"), {m_current}), changes);
            if (stored)
                House::setMayInspect(store, stored->text(Purview::number).trimmed(), inspect);
            transaction.commit();
        });
        Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据保存完毕"));
        // Filled from the stored row rather than left as typed, so that the fixed ticks of levels
        // 2 and 3 become visible and the boxes are locked to match.
        if (const std::optional<Row> row = storedOperator()) {
            fillFrom(*row);
            enableForLevel(row->text(Purview::level).trimmed());
        }
        setSaveEnabled(false);
        m_operator->setFocus(Qt::OtherFocusReason); // the next operator, not a button that went off
    });
}

void Permissions::cancel()
{
    guarded(this, [this] {
        const std::optional<Row> row = storedOperator();
        if (row) {
            fillFrom(*row);
            const QString level = row->text(Purview::level).trimmed();
            // Typing a level may have switched the area boxes, so they are set again from the
            // stored one: typing 2 for an operator at 4 locks them, and cancelling opens them.
            // Level 1 needs no case, since its level box is locked.
            if (level == u"2" || level == u"3")
                setTicksEnabled(false);
            if (level == u"4") {
                setTicksEnabled(true);
                m_level->setEnabled(true);
            }
        } else {
            for (QCheckBox *box : m_flags)
                box->setChecked(false);
            m_level->clear();
        }
        m_save->setEnabled(false);
    });
}

VESTROLO_REGISTER_SCREEN("fpurview", Permissions)

} // namespace vestrolo
