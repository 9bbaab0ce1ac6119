// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kerenjz — 客人结帐
#include "screens/credit/accountsettlement.h"

#include "house/ledger.h"
#include "house/repayment.h"
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/deskentry.h"
#include "screens/patterns/formgrid.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/ledgerlines.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Takes a repayment from a unit that owes and shows the ledger it is entered in. settle gathers
// the form into a RepaymentInput, lets House::repay decide and write, and then calls refresh,
// which reloads the owing units and the grid. The selection in m_unit links the parts: index -1
// means no unit, and settle, refresh and the statement each handle that case. The constructor
// builds the widgets first, because its own call of refresh already uses them.
const QString kTitle = QStringLiteral("客人结帐");

// A free function because the traits are needed in the base class initializer, before the screen's
// members exist.
WindowTraits gridWindow()
{
    WindowTraits traits;
    traits.fixedSize = false; // a long ledger reads better in a larger window
    return traits;
}
} // namespace

AccountSettlement::AccountSettlement() : Screen(QStringLiteral("kerenjz"), kTitle, gridWindow())
{
    // Starts without entries; refresh fills in the units that owe.
    m_unit = DeskEntry::dropDown(LedgerLines::unit, {});
    // The width is set for about 20 characters instead of the longest entry, so the form does not
    // change its layout when the list of units is reloaded.
    m_unit->setMinimumContentsLength(20);
    m_unit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Offered for the clerk's choice only: the ledger has no column for it.
    m_method = DeskEntry::dropDown(QStringLiteral("paymentMethod"), {QStringLiteral("现金"), QStringLiteral("支票"),
                                                                     QStringLiteral("卡"), QStringLiteral("电汇")});
    m_repayment = new FixedBox(FixedBox::AmountMask, LedgerLines::repaid);
    m_payer = new TextBox(LedgerLines::table, LedgerLines::name);
    m_operator = new QLabel(RunState::instance().manager());
    m_operator->setObjectName(QStringLiteral("operator"));

    auto *form = new FormGrid;
    form->add(0, 0, QStringLiteral("挂帐单位："), m_unit, 2);
    form->add(0, 2, QStringLiteral("结款方式："), m_method);
    form->add(1, 0, QStringLiteral("还款金额："), m_repayment);
    form->add(1, 1, QStringLiteral("结款人："), m_payer);
    form->add(1, 2, QStringLiteral("操作员："), m_operator);
    // Runs over columns 1, 3 and 5 to give them equal minimum widths; column 6 then takes the
    // spare width of a larger window.
    for (int c = 1; c < 6; c += 2)
        form->setColumnMinimumWidth(c, 170);
    form->setColumnStretch(6, 1);

    auto *settleButton = new QPushButton(QStringLiteral("结帐"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {settleButton, exit}) {
        // In a dialog an auto-default button can be pressed by Enter from an input box; switching
        // it off means that a settlement needs a deliberate press.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    m_grid = new ResultGrid(Schema::table(LedgerLines::table), QStringLiteral("ledger"));
    m_grid->fitToText(LedgerLines::summary); // the stay's date and days are read whole
    m_grid->setMinimumSize(900, 340);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    connect(settleButton, &QPushButton::clicked, this, &AccountSettlement::settle);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
    DeskEntry::styleLockedBoxes(this);
    refresh();

    // The statement of what the unit chosen owes.
    PaperActions::Document statement;
    statement.what = QStringLiteral("对帐单");
    // Runs when the paper is asked for, not now, so it uses the unit selected at that moment. With
    // none selected it returns nothing.
    statement.build = [this]() -> std::optional<PaperDocument> {
        if (m_unit->currentIndex() < 0)
            return std::nullopt;
        return Documents::openStatementOf(Store::current(), m_unit->currentText(), Clock::today());
    };
    statement.missing = QStringLiteral("请先选择挂帐单位！");
    statement.printKey = true;
    statement.grids = {m_grid};
    PaperActions::add(this, statement);
}

// Resets the amount and reloads the units and the ledger, keeping the chosen unit if it still
// owes.
void AccountSettlement::refresh()
{
    m_repayment->setValue(Fixed2());
    guarded(this, [this] {
        Store &store = Store::current();
        // Has to be read before clear, which empties the current text.
        const QString chosen = m_unit->currentText();
        m_unit->clear();
        m_unit->addItems(Ledger::unitsOwing(store));
        // Filling an empty combo selects its first entry, which could charge a unit nobody chose.
        // The index is therefore set explicitly: -1 if nothing was chosen, and findText also gives
        // -1 for a unit no longer in the list.
        m_unit->setCurrentIndex(chosen.isEmpty() ? -1 : m_unit->findText(chosen));
        // The ledger itself: after a settlement only the lines added come in.
        if (m_grid->resultSet())
            m_grid->refresh();
        else
            m_grid->setResultSet(store.table(LedgerLines::table).view());
        m_grid->scrollToBottom();
    });
}

void AccountSettlement::settle()
{
    House::RepaymentInput input;
    // No selection is passed on as an empty unit; the screen does not check it and leaves the
    // answer to House::repay.
    input.unit = m_unit->currentIndex() >= 0 ? m_unit->currentText() : QString();
    input.repayment = m_repayment->value();
    input.payer = m_payer->text();
    input.date = Clock::today();
    input.time = Clock::timeText();
    // Optional because it is assigned inside the lambda: if the call fails there is no outcome,
    // and the return below comes before it is read.
    std::optional<House::Outcome<Ledger::Settlement>> outcome;
    if (!guarded(this, [&] { outcome = House::repay(Store::current(), input); }))
        return; // nothing was written; what was typed stays for another try
    if (!outcome->isDone()) {
        const Refusal &refusal = outcome->refusal();
        Messages::notice(this, refusal.title, refusal.text);
        // This one refusal reloads the screen; after the others the entries stay for correction.
        if (refusal.field == LedgerLines::cleared) {
            // Settled meanwhile: the unit leaves the list.
            m_unit->setCurrentIndex(-1);
            refresh();
        }
        m_unit->setFocus();
        return;
    }
    Messages::notice(this, QStringLiteral("操作成功"), QStringLiteral("客人结帐完毕！"));
    // The selection is dropped before refresh, which would otherwise choose the same unit again if
    // it still owes something.
    m_unit->setCurrentIndex(-1);
    m_payer->clear();
    refresh();
    m_unit->setFocus(); // the next settlement starts with its unit
}

// The key is the id given to Screen in the constructor.
VESTROLO_REGISTER_SCREEN("kerenjz", AccountSettlement)

} // namespace vestrolo
