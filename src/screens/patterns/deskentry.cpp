// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/deskentry.h"

#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/roomtypes.h"
#include "widgets/messages.h"
#include "widgets/screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vestrolo {

// Drives a desk screen's entry as a two-state machine: the start button opens the inputs and runs
// the start hook, and saving or cancelling runs its hooks and may lead back to idle. The screen's
// own behaviour comes in as callbacks, and an empty one is skipped. After construction the state
// changes only in setButtons(), which keeps the buttons and the stateChanged hook in step with it.
// The constructor locks nothing, so the screen calls goIdle() once its boxes exist. RoomTypeBox,
// at the end, keeps names and prices parallel to its items, so an item's index finds its price.
DeskEntry::DeskEntry(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("deskentry"));
    m_start = new QPushButton(m_config.startCaption);
    m_save = new QPushButton(QStringLiteral("保存"));
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_exit = new QPushButton(QStringLiteral("退出"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QPushButton *b : {m_start, m_save, m_cancel, m_exit}) {
        // In a dialog, Enter typed in a box can press an auto-default button; this prevents it.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        layout->addWidget(b);
    }
    layout->addStretch();
    connect(m_start, &QPushButton::clicked, this, &DeskEntry::beginEntry);
    connect(m_save, &QPushButton::clicked, this, &DeskEntry::saveEntry);
    connect(m_cancel, &QPushButton::clicked, this, &DeskEntry::cancelEntry);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        // Looked up at the click, because this widget may be placed in its screen after
        // construction.
        if (Screen *screen = Screen::of(this))
            screen->closeScreen();
    });
}

void DeskEntry::setOpen(QWidget *input, bool open)
{
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        // Qt does not evaluate a style sheet again when a property it selects on changes, hence
        // the unpolish and polish.
        line->setReadOnly(!open);
        // The locked look follows the read-only property.
        line->style()->unpolish(line);
        line->style()->polish(line);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        plain->setReadOnly(!open);
    } else {
        input->setEnabled(open);
    }
}

void DeskEntry::styleLockedBoxes(QWidget *screen)
{
    screen->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background-color: palette(window); }"));
}

void DeskEntry::setButtons(State state)
{
    m_state = state;
    const bool idle = state == State::Idle;
    m_start->setEnabled(idle);
    m_exit->setEnabled(idle);
    m_save->setEnabled(!idle);
    m_cancel->setEnabled(!idle);
    // Called last, so the hook sees the new state() and its own locks override those set by
    // goIdle() or beginEntry().
    if (m_config.stateChanged)
        m_config.stateChanged(state);
}

void DeskEntry::goIdle()
{
    for (QWidget *input : m_config.inputs)
        setOpen(input, false);
    setButtons(State::Idle);
}

void DeskEntry::beginEntry()
{
    // Opened before the start hook runs, so that it can fill and focus the boxes. A refused start
    // therefore passes through Entry and back, and stateChanged hears both.
    for (QWidget *input : m_config.inputs)
        setOpen(input, true);
    setButtons(State::Entry);
    bool entered = true;
    if (m_config.start && !guarded(this, [&] { entered = m_config.start(); }))
        entered = false;
    if (!entered)
        goIdle();
}

void DeskEntry::saveEntry()
{
    if (m_state != State::Entry)
        return;
    Outcome outcome = Outcome::KeepEntry;
    if (Messages::question(this, m_config.title, QStringLiteral("确定要保存吗？"))) {
        // A save that fails half way has written nothing; the entry goes on.
        if (m_config.save && !guarded(this, [&] { outcome = m_config.save(); }))
            outcome = Outcome::KeepEntry;
    } else if (m_config.declined) {
        // If the hook fails before it returns, the assignment never happens and the entry goes on.
        guarded(this, [&] { outcome = m_config.declined(); });
    }
    apply(outcome);
}

void DeskEntry::cancelEntry()
{
    if (m_state != State::Entry)
        return;
    if (m_config.confirmCancel && !m_config.confirmCancel())
        return;
    // Runs with the inputs still open and the state still Entry. The result of guarded() is
    // ignored, so the screen goes idle either way.
    if (m_config.cancelled)
        guarded(this, [&] { m_config.cancelled(); });
    goIdle();
    // Unless the screen put the focus somewhere itself, the next entry
    // starts from the start button, not from "退出".
    const QWidget *focus = window()->focusWidget();
    // Disabling the focused "取消" makes Qt move the focus on to the next enabled widget, which is
    // "退出".
    if (!focus || !focus->isEnabled() || focus == m_exit)
        m_start->setFocus(Qt::OtherFocusReason);
}

void DeskEntry::apply(Outcome outcome)
{
    switch (outcome) {
    case Outcome::KeepEntry:
        return;
    case Outcome::Idle:
        goIdle();
        break;
    case Outcome::IdleButtons:
        setButtons(State::Idle);
        break;
    }
    // The next entry starts here; "保存" is gone and one stray Enter on
    // "退出" would close the screen.
    m_start->setFocus(Qt::OtherFocusReason);
}

WindowTraits DeskEntry::windowTraits()
{
    WindowTraits traits;
    traits.maximizeBox = false;
    return traits;
}

QVBoxLayout *DeskEntry::screenLayout(QWidget *screen)
{
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    return layout;
}

QComboBox *DeskEntry::dropDown(const QString &objectName, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(items);
    // Adding items to an empty combo box selects the first one, so this has to follow addItems().
    box->setCurrentIndex(-1);
    return box;
}

// The stays and the reservations name their room type's column as the room
// types name theirs.
RoomTypeBox::RoomTypeBox(const QString &table, QWidget *parent) : StepCombo(RoomTypes::type, true, parent)
{
    lineEdit()->setMaxLength(Schema::width(table, objectName()));
    // activated comes only from the user's choice, so setting the index in code gives no price.
    connect(this, &QComboBox::activated, this, &RoomTypeBox::give);
    connect(this, &StepCombo::entered, this, &RoomTypeBox::enteredOnShown);
}

void RoomTypeBox::reload()
{
    m_types.clear();
    // Trimmed to match the trimmed text that enteredOnShown() compares with.
    for (const Row &type : Store::current().table(RoomTypes::table).select())
        m_types.emplace_back(type.text(RoomTypes::type).trimmed(), type.fixed(RoomTypes::price));
    const QSignalBlocker block(this);
    clear();
    for (const auto &type : m_types)
        addItem(type.first);
    setCurrentIndex(-1);
    setEditText(QString());
    resetPosition();
}

void RoomTypeBox::give(int index)
{
    if (index >= 0 && size_t(index) < m_types.size())
        emit priceChosen(m_types[size_t(index)].second);
}

void RoomTypeBox::enteredOnShown()
{
    // The type shown: the row reached by stepping or choosing, else the
    // first type of that name.
    const QString shown = currentText().trimmed();
    // Two types may share a name: with that name in rows 0 and 2, stepping to row 2 gives row 2's
    // price, while typing the name gives row 0's. Text that matches no type gives no price.
    if (position() >= 0 && itemText(position()) == shown) {
        give(position());
        return;
    }
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (m_types[i].first == shown) {
            give(int(i));
            return;
        }
    }
}

} // namespace vestrolo
