// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/queryscreen.h"

#include "store/sql/store.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/resultgrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

// Builds a search screen around one table: the condition search delivers its results to the grid,
// and showWholeTable() can fill the same grid without a search. Derived screens add controls
// through the top area and the button row, which exist once the constructor is done.
WindowTraits QueryScreen::windowTraits()
{
    WindowTraits traits;
    traits.fixedSize = false;
    return traits;
}

QueryScreen::QueryScreen(const QuerySettings &settings)
    : Screen(settings.formName, settings.caption, windowTraits()), m_settings(settings)
{
    m_search = new ConditionSearch(settings.search);
    m_grid = new ResultGrid(Schema::table(settings.search.table), QStringLiteral("grid"));
    m_grid->setMinimumSize(820, 320);
    m_search->showResultsIn(m_grid);

    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setAutoDefault(false);
    exit->setMinimumWidth(80);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

    m_top = new QVBoxLayout;
    m_top->setContentsMargins(0, 0, 0, 0);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    m_buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(m_top);
    layout->addWidget(m_search);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_buttons);

    // This comes last because it needs the grid; a store failure is caught here, and the screen
    // still opens.
    if (settings.atOpening)
        guarded(this, [&] { showWholeTable(*settings.atOpening); });
}

void QueryScreen::addButton(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setMinimumWidth(80);
    // The exit button stays last: with the stretch and exit present the count is 2 and the new
    // button goes to index 1, the next one to index 2.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
}

void QueryScreen::showWholeTable(const Order &order)
{
    m_grid->setResultSet(Store::current().table(m_settings.search.table).view(order));
    GridOutput::of(m_grid)->setConditions(QStringLiteral("全部"));
}

} // namespace vestrolo
