// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// syscsh — 系统初始化
#include "screens/maintenance/systeminit.h"

#include "house/journal.h"
#include "store/clearing.h"
#include "store/sql/store.h"
#include "store/tables/guests.h"
#include "store/tables/journal.h"
#include "widgets/messages.h"
#include "widgets/progresswindow.h"
#include "widgets/registry.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Empties the chosen business tables and frees the rooms once the user has unlocked the check
// boxes. The item list drives both the boxes and the work: a box's position in m_items is the
// index of its item, and clear() takes such indexes. Both clearing buttons lead to clear(), which
// turns the indexes into steps for a DataClearing, runs it behind a progress window and waits in a
// local event loop until it has finished. The handlers report success only when clear() returns
// true.
const QString kTitle = QStringLiteral("系统初始化");

// The data items, in the order they are cleared. An item either empties a
// table or sets every room free (the rooms themselves stay).
struct Item {
    const char16_t *caption;
    // A reference, not a copy: the string it is bound to must outlive the list, which is static
    // and lives until the program ends.
    const QString &table;
    bool freesRooms = false;
};
const std::vector<Item> &items()
{
    // The constructor walks this list to build the boxes, so an item added here gets its check box
    // and its index without further code.
    static const std::vector<Item> all{
        {u"客房预定", Tables::reservations}, {u"住宿登记", Tables::stays},  {u"退宿结帐", Tables::checkouts},
        {u"房态", Tables::rooms, true},      {u"挂帐数据", Tables::ledger},
    };
    return all;
}

WindowTraits initTraits()
{
    WindowTraits traits;
    traits.insideMain = false;
    return traits;
}
} // namespace

SystemInit::SystemInit() : Screen(QStringLiteral("syscsh"), kTitle, initTraits())
{
    auto *group = new QGroupBox(QStringLiteral(" 基础数据"));
    group->setObjectName(QStringLiteral("items"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(12);
    for (size_t i = 0; i < items().size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf16(items()[i].caption));
        box->setObjectName(box->text());
        box->setEnabled(false);
        // Three boxes to a row: item 3 lands in row 1, column 0, and item 4 in row 1, column 1.
        grid->addWidget(box, int(i) / 3, int(i) % 3);
        m_items << box;
    }

    auto *hint = new QLabel(QStringLiteral("提示：建立新帐，所有数据将清空。"));
    hint->setObjectName(QStringLiteral("hint"));
    auto *kept = new QLabel(QStringLiteral("客史档案是基础数据，不清空。"));
    kept->setObjectName(QStringLiteral("keptHint"));

    m_start = new QPushButton(QStringLiteral("开始"));
    m_clear = new QPushButton(QStringLiteral("建账"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    m_clearAll = new QPushButton(QStringLiteral("清空所有数据"));
    m_clear->setEnabled(false);
    m_clearAll->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_clear);
    buttons->addWidget(exit);
    buttons->addStretch();
    buttons->addWidget(m_clearAll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addWidget(kept);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &SystemInit::unlock);
    connect(m_clear, &QPushButton::clicked, this, &SystemInit::clearTicked);
    connect(m_clearAll, &QPushButton::clicked, this, &SystemInit::clearEverything);
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
}

// Also disables 开始; the handlers enable it again after a completed clearing. Ticks already set are
// left as they are.
void SystemInit::unlock()
{
    for (QCheckBox *box : m_items)
        box->setEnabled(true);
    m_clear->setEnabled(true);
    m_clearAll->setEnabled(true);
    m_start->setEnabled(false);
}

// Returns only when the clearing is over. An empty choice is not tested here; clearTicked() turns
// it away before the call.
bool SystemInit::clear(const QList<int> &chosen)
{
    std::vector<DataClearing::Item> work;
    QList<int> itemOfStep; // the item each step of the work clears
    bool clearsMoney = false;
    for (int i : chosen) {
        work.push_back({items()[size_t(i)].table, items()[size_t(i)].freesRooms});
        itemOfStep << i;
        // The further guests of the stays go with them: a voucher of the new
        // books must not find the old books' guests.
        if (items()[size_t(i)].table == Tables::stays) {
            work.push_back({Tables::companions});
            // Every step pushed for an item needs its entry here, or later steps would show the
            // wrong caption. Choosing items 0 and 1 gives the steps reservations, stays,
            // companions and the entries 0, 1, 1.
            itemOfStep << i;
        }
        // One chosen table from the journal's list is enough; once set, the flag stays set for the
        // remaining items.
        clearsMoney = clearsMoney || House::Journal::clearedWithIt().contains(items()[size_t(i)].table);
    }
    // The money journal goes with the books it mirrors, in the same
    // transaction; a line of what it held is left in it afterwards.
    if (clearsMoney)
        work.push_back({Tables::journal});
    // Filled in by the guarded lambda below; when that fails, the function returns before the
    // pointer is used.
    Store *store = nullptr;
    House::Journal::Holding journalHeld;
    if (!guarded(this, [&] {
            store = &Store::current();
            store->checkWritable();
            if (clearsMoney)
                journalHeld = House::Journal::holding(*store);
        }))
        return false;

    // The clearing writes for seconds on a large house: its window tells
    // which item it clears and how far it has come, and offers 取消 until
    // the commit, which leaves everything as before.
    DataClearing clearing(*store, std::move(work));
    ProgressWindow progress(this, kTitle);
    progress.setText(QStringLiteral("正在准备清空数据……"));
    // The lambdas capture locals by reference, which holds because waiting.exec() keeps this
    // function running until the clearing has finished.
    connect(&clearing, &DataClearing::itemStarted, &progress, [&](int step) {
        // With all five items chosen itemOfStep has six entries, as the stays count twice, so a
        // journal step would be number 6 and have no entry.
        if (step >= itemOfStep.size())
            return; // the journal, cleared under the last item's text
        const Item &item = items()[size_t(itemOfStep[step])];
        progress.setText(item.freesRooms ? QStringLiteral("正在将所有客房设为空闲……")
                                         : QStringLiteral("正在清空%1……").arg(QString::fromUtf16(item.caption)));
    });
    connect(&clearing, &DataClearing::progressed, &progress, &ProgressWindow::setPercent);
    connect(&clearing, &DataClearing::committing, &progress, [&] {
        progress.setCancellable(false);
        progress.setText(QStringLiteral("正在写入磁盘……"));
    });
    connect(&progress, &ProgressWindow::cancelRequested, &clearing, [&] {
        // The text changes only when cancel() returns true; even then the wait goes on until
        // finished arrives.
        if (clearing.cancel())
            progress.setText(QStringLiteral("正在取消……"));
    });
    QEventLoop waiting;
    // Has to be connected before start(). The local loop keeps the progress window and its cancel
    // button responsive during the wait.
    connect(&clearing, &DataClearing::finished, &waiting, &QEventLoop::quit);
    progress.show();
    clearing.start();
    waiting.exec();
    progress.finish();

    switch (clearing.outcome()) {
    case DataClearing::Outcome::Done:
        // The line about the journal's former holding uses the amount read before the clearing,
        // since the emptied journal could no longer supply it.
        return !clearsMoney || guarded(this, [&] { House::Journal::recordCleared(*store, journalHeld); });
    case DataClearing::Outcome::Cancelled:
        Messages::notice(this, kTitle, QStringLiteral("数据没有清空，现有数据保持不变。"));
        break;
    case DataClearing::Outcome::Busy:
        Messages::notice(this, QStringLiteral("操作失败！"),
                         QStringLiteral("数据表正被其他程序使用，现在不能清空，请稍后再试！"));
        break;
    default:
        Messages::notice(this, QStringLiteral("操作失败！"), clearing.error(), clearing.details());
        break;
    }
    return false;
}

void SystemInit::clearTicked()
{
    QList<int> ticked;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            ticked << i;
    if (ticked.isEmpty()) {
        Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请选择要清空的数据项！"));
        return;
    }
    if (!clear(ticked))
        return;
    Messages::notice(this, QStringLiteral("建帐成功！"), QStringLiteral("数据已清空！"));
    // Puts 建账 back behind 开始 after a success; after a failure or a cancel the early return leaves
    // it enabled for another try.
    m_clear->setEnabled(false);
    m_start->setEnabled(true);
}

void SystemInit::clearEverything()
{
    if (!Messages::question(this, kTitle, QStringLiteral("真的想要清空数据吗？")))
        return;
    // The ticks do not count here: with five items the indexes 0 to 4 are all passed.
    QList<int> all;
    for (int i = 0; i < m_items.size(); ++i)
        all << i;
    if (!clear(all))
        return;
    Messages::notice(this, QStringLiteral("建帐成功！"), QStringLiteral("数据已清空！"));
    m_clear->setEnabled(false);
    m_start->setEnabled(true);
    closeScreen();
}

VESTROLO_REGISTER_SCREEN("syscsh", SystemInit)

} // namespace vestrolo
