// kerenjz — 客人结帐
#include "screens/credit/accountsettlement.h"

#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/deskentry.h"
#include "screens/patterns/formgrid.h"
#include "store/clock.h"
#include "house/ledger.h"
#include "store/runstate.h"
#include "store/sql/store.h"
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
const QString kTitle = QStringLiteral("客人结帐");

WindowTraits gridWindow()
{
    WindowTraits traits;
    traits.fixedSize = false; // a long ledger reads better in a larger window
    return traits;
}
} // namespace

AccountSettlement::AccountSettlement() : Screen(QStringLiteral("kerenjz"), kTitle, gridWindow())
{
    m_unit = DeskEntry::dropDown(QStringLiteral("挂帐单位"), {});
    m_unit->setMinimumContentsLength(20);
    m_unit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Offered for the clerk's choice only: the ledger has no column for it.
    m_method = DeskEntry::dropDown(QStringLiteral("paymentMethod"),
                                   {QStringLiteral("现金"), QStringLiteral("支票"), QStringLiteral("卡"),
                                    QStringLiteral("电汇")});
    m_repayment = new FixedBox(FixedBox::AmountMask, QStringLiteral("还款金额"));
    m_payer = new TextBox(Tables::ledger, QStringLiteral("姓名"));
    m_operator = new QLabel(RunState::instance().manager());
    m_operator->setObjectName(QStringLiteral("operator"));

    auto *form = new FormGrid;
    form->add(0, 0, QStringLiteral("挂帐单位："), m_unit, 2);
    form->add(0, 2, QStringLiteral("结款方式："), m_method);
    form->add(1, 0, QStringLiteral("还款金额："), m_repayment);
    form->add(1, 1, QStringLiteral("结款人："), m_payer);
    form->add(1, 2, QStringLiteral("操作员："), m_operator);
    for (int c = 1; c < 6; c += 2)
        form->setColumnMinimumWidth(c, 170);
    form->setColumnStretch(6, 1);

    auto *settleButton = new QPushButton(QStringLiteral("结帐"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {settleButton, exit}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    m_grid = new ResultGrid(Schema::table(Tables::ledger), QStringLiteral("ledger"));
    m_grid->fitToText(QStringLiteral("摘要")); // the stay's date and days are read whole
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

void AccountSettlement::refresh()
{
    m_repayment->setValue(Fixed2());
    guarded(this, [this] {
        Store &store = Store::current();
        const QString chosen = m_unit->currentText();
        m_unit->clear();
        m_unit->addItems(Ledger::unitsOwing(store));
        m_unit->setCurrentIndex(chosen.isEmpty() ? -1 : m_unit->findText(chosen));
        // The ledger itself: after a settlement only the lines added come in.
        if (m_grid->resultSet())
            m_grid->refresh();
        else
            m_grid->setResultSet(store.table(Tables::ledger).view());
        m_grid->scrollToBottom();
    });
}

void AccountSettlement::settle()
{
    const QString unit = m_unit->currentIndex() >= 0 ? m_unit->currentText() : QString();
    const Fixed2 repayment = m_repayment->value();
    const QString payer = m_payer->text().trimmed();
    if (unit.isEmpty() || repayment.isZero() || payer.isEmpty()) {
        Messages::notice(this, QStringLiteral("操作失败"), QStringLiteral("请输入挂帐单位、还款金额和结款人！"));
        m_unit->setFocus();
        return;
    }
    std::optional<Ledger::Settlement> booked;
    if (!guarded(this, [&] {
            booked = Ledger::settle(Store::current(), unit, repayment, payer, Clock::today(), Clock::timeText());
        }))
        return; // nothing was written; what was typed stays for another try
    if (!booked) {
        Messages::notice(this, QStringLiteral("操作失败"),
                         QStringLiteral("挂帐单位%1已经结清，不能再结帐！").arg(unit));
        m_unit->setCurrentIndex(-1);
        refresh();
        m_unit->setFocus();
        return;
    }
    Messages::notice(this, QStringLiteral("操作成功"), QStringLiteral("客人结帐完毕！"));
    m_unit->setCurrentIndex(-1);
    m_payer->clear();
    refresh();
    m_unit->setFocus(); // the next settlement starts with its unit
}

VESTROLO_REGISTER_SCREEN("kerenjz", AccountSettlement)

} // namespace vestrolo
