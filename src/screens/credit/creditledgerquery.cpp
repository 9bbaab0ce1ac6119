// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// gzquery — 挂帐单位清单
#include "screens/credit/creditledgerquery.h"

#include "house/ledger.h"
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/tables/ledgerlines.h"
#include "store/textrules.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/output/printing.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
WindowTraits gridWindow()
{
    WindowTraits traits;
    traits.fixedSize = false; // a long ledger reads better in a larger window
    return traits;
}
} // namespace

CreditLedgerQuery::CreditLedgerQuery() : Screen(QStringLiteral("gzquery"), QStringLiteral("挂帐单位清单"), gridWindow())
{
    const TableDef &ledger = Schema::table(LedgerLines::table);

    m_unit = new QComboBox;
    m_unit->setObjectName(LedgerLines::unit);
    m_unit->setEditable(true);
    // What is typed stays what was typed: no completion to a full name, and
    // Enter adds nothing to the list.
    m_unit->setCompleter(nullptr);
    m_unit->setInsertPolicy(QComboBox::NoInsert);
    m_unit->lineEdit()->setMaxLength(Schema::width(LedgerLines::table, LedgerLines::unit));
    m_unit->setMinimumContentsLength(20);
    m_unit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_from = new DateBox(QStringLiteral("fromDate"));
    m_to = new DateBox(QStringLiteral("toDate"));
    for (DateBox *box : {m_from, m_to})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 20);

    auto *search = new QPushButton(QStringLiteral("查询"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    for (QPushButton *b : {search, exit}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }

    auto *unitLabel = new QLabel(QStringLiteral("请选择挂帐单位："));
    unitLabel->setBuddy(m_unit);
    auto *dateLabel = new QLabel(QStringLiteral("日期："));
    dateLabel->setBuddy(m_from);

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(unitLabel);
    conditions->addWidget(m_unit, 1);
    conditions->addSpacing(16);
    conditions->addWidget(dateLabel);
    conditions->addWidget(m_from);
    conditions->addWidget(new QLabel(QStringLiteral("到")));
    conditions->addWidget(m_to);
    conditions->addSpacing(16);
    conditions->addWidget(search);
    conditions->addWidget(exit);

    m_grid = new ResultGrid(ledger, QStringLiteral("ledger"));
    m_grid->fitToText(LedgerLines::summary); // the stay's date and days are read whole
    m_grid->setMinimumSize(900, 380);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(conditions);
    layout->addWidget(m_grid, 1);

    connect(search, &QPushButton::clicked, this, &CreditLedgerQuery::query);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

    // The last thirty days up to today, the whole ledger, and the units that
    // have lines, settled or not.
    const QDate today = Clock::today();
    m_from->setDate(today.addDays(-30));
    m_to->setDate(today);
    guarded(this, [&] {
        Store &store = Store::current();
        m_grid->setResultSet(store.table(LedgerLines::table).view());
        m_unit->addItems(Ledger::units(store));
        m_unit->setCurrentIndex(-1);
        m_unit->clearEditText();
    });

    // The statement of the unit chosen, over the dates of the boxes.
    PaperActions::Document statement;
    statement.what = QStringLiteral("对帐单");
    statement.build = [this]() -> std::optional<PaperDocument> {
        const QString unit = m_unit->currentText().trimmed();
        if (unit.isEmpty() || m_unit->findText(unit) < 0)
            return std::nullopt;
        return Documents::statementOf(Store::current(), unit, m_from->date(), m_to->date());
    };
    statement.missing = QStringLiteral("请从列表中选择挂帐单位！");
    statement.printKey = true;
    statement.grids = {m_grid};
    PaperActions::add(this, statement);
}

void CreditLedgerQuery::query()
{
    const QString unit = m_unit->currentText().trimmed();
    if (unit.isEmpty()) {
        Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请选择挂帐单位！"));
        m_from->setFocus();
        return;
    }
    bool nothing = false;
    guarded(this, [&] {
        Table ledger = Store::current().table(LedgerLines::table);
        const TableDef &def = ledger.def();
        // A unit of the list is that unit alone; other text is the beginning
        // of the names looked for.
        Condition condition = m_unit->findText(unit) >= 0
                                  ? Ledger::ofUnit(unit)
                                  : searchCondition(def, LedgerLines::unit, Comparison::Equal, RuleSet::Prefix, unit);
        // An empty date box leaves that end of the range open.
        condition = condition && Ledger::dated(m_from->date(), m_to->date());
        const std::shared_ptr<ResultSet> lines = ledger.query(condition, Order::by(LedgerLines::unit));
        m_grid->setResultSet(lines);
        GridOutput::of(m_grid)->setConditions(
            QStringLiteral("挂帐单位 %1，日期 %2 到 %3")
                .arg(unit, Printing::dateText(m_from->date()), Printing::dateText(m_to->date())));
        nothing = lines->isEmpty();
    });
    if (nothing)
        Messages::notice(this, QStringLiteral("信息窗口"), QStringLiteral("无此挂帐单位！"));
}

VESTROLO_REGISTER_SCREEN("gzquery", CreditLedgerQuery)

} // namespace vestrolo
