// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// sftx — 宿费提醒
// The fee reminder `sftx`: the open stays whose reminder date is a chosen
// day (today when the screen opens), or every open stay, by voucher number.
// It only reads.
#include "house/reminders.h"
#include "screens/patterns/queryscreen.h"
#include "store/clock.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/output/printing.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

class FeeReminder : public Screen {
    Q_OBJECT
public:
    FeeReminder() : Screen(QStringLiteral("sftx"), QStringLiteral("宿费提醒"), QueryScreen::windowTraits())
    {
        m_day = new DateBox(Stays::reminderDate);
        m_day->setFixedWidth(m_day->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 24);
        m_day->setDate(Clock::today());
        auto *label = new QLabel(QStringLiteral("请输入提醒日期："));
        label->setBuddy(m_day);
        auto *due = new QPushButton(QStringLiteral("到时提醒"));
        auto *allOpen = new QPushButton(QStringLiteral("所有被提醒"));
        auto *exit = new QPushButton(QStringLiteral("退 出"));
        for (QPushButton *b : {due, allOpen, exit}) {
            b->setAutoDefault(false);
            b->setMinimumWidth(90);
        }

        m_grid = new ResultGrid(Schema::table(Stays::table), QStringLiteral("grid"));
        m_grid->setMinimumSize(820, 320);

        auto *top = new QHBoxLayout;
        top->addWidget(label);
        top->addWidget(m_day);
        top->addSpacing(12);
        top->addWidget(due);
        top->addWidget(allOpen);
        top->addStretch();
        auto *bottom = new QHBoxLayout;
        bottom->addStretch();
        bottom->addWidget(exit);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(10);
        layout->addLayout(top);
        layout->addWidget(m_grid, 1);
        layout->addLayout(bottom);

        connect(due, &QPushButton::clicked, this, [this] { listDue(true); });
        connect(allOpen, &QPushButton::clicked, this, &FeeReminder::listAllOpen);
        connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

        // The stays due today are in sight as the screen opens; only a press
        // of "到时提醒" tells when there are none.
        listDue(false);
        // Other desks' check-ins, extra deposits and check-outs show in the
        // listing on view.
        followOtherDesks({Stays::table}, [this] {
            if (m_allOpen)
                listAllOpen();
            else if (m_listedDay.isValid())
                showDue(m_listedDay);
        });
    }

private:
    void listDue(bool pressed)
    {
        if (m_day->isEmpty()) {
            Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请输入提醒日期！"));
            m_day->setFocus();
            return;
        }
        guarded(this, [&] {
            const bool found = showDue(m_day->date());
            if (pressed && !found)
                Messages::notice(this, QStringLiteral("信息窗口"), QStringLiteral("无需要提醒的记录"));
        });
    }

    // Lists the open stays due on the day; false when there are none.
    bool showDue(const QDate &day)
    {
        m_allOpen = false;
        m_listedDay = day;
        const std::shared_ptr<ResultSet> result = Reminders::dueOn(Store::current(), day);
        m_grid->setResultSet(result);
        GridOutput::of(m_grid)->setConditions(QStringLiteral("提醒日期 %1，未结帐").arg(Printing::dateText(day)));
        return !result->isEmpty();
    }

    void listAllOpen()
    {
        m_allOpen = true;
        guarded(this, [&] {
            m_grid->setResultSet(Reminders::open(Store::current()));
            GridOutput::of(m_grid)->setConditions(QStringLiteral("所有未结帐"));
        });
    }

    DateBox *m_day;
    ResultGrid *m_grid;
    // The listing on view: every open stay, or those due on a day.
    bool m_allOpen = false;
    QDate m_listedDay;
};

} // namespace

VESTROLO_REGISTER_SCREEN("sftx", FeeReminder)

} // namespace vestrolo

#include "feereminder.moc"
