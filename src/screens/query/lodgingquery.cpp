// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zsquery — 住宿查询
// The lodging query `zsquery`: the settled stays, the open ones, all of
// them, or those whose guest name or ID number meets a condition, chosen in
// an option group. It only reads.
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/queryscreen.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/tables/stays.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

QuerySettings lodgingQuery()
{
    QuerySettings s;
    s.formName = QStringLiteral("zsquery");
    s.caption = QStringLiteral("住宿查询");
    s.search.table = Stays::table;
    s.search.fields = {Stays::name, Stays::idNumber};
    s.search.offersAll = false;
    s.search.rules = RuleSet::Prefix;
    s.search.orderForOthers = Order::stored();
    s.search.valueLength = 20;
    s.search.notFound = QStringLiteral("无符合条件的记录！");
    s.search.heading = false;
    s.search.ownButton = false; // "查询" runs what the option group chooses
    // The registrations table itself, in stored order, until the first query.
    s.atOpening = Order::stored();
    return s;
}

class LodgingQuery : public QueryScreen {
    Q_OBJECT
public:
    enum Option { Settled, Open, Everything, ByCondition };

    LodgingQuery() : QueryScreen(lodgingQuery())
    {
        auto *group = new QGroupBox;
        group->setObjectName(QStringLiteral("options"));
        auto *row = new QHBoxLayout(group);
        m_options = new QButtonGroup(this);
        const QStringList captions{QStringLiteral("已结帐"), QStringLiteral("未结帐"), QStringLiteral("全部"),
                                   QStringLiteral("选择条件")};
        for (int i = 0; i < captions.size(); ++i) {
            auto *option = new QRadioButton(captions[i]);
            m_options->addButton(option, i);
            row->addWidget(option);
            row->addSpacing(12);
        }
        row->addStretch();
        topArea()->addWidget(group);
        m_options->button(Everything)->setChecked(true);
        connect(m_options, &QButtonGroup::idToggled, this, [this](int, bool on) {
            if (on)
                optionChosen();
        });
        optionChosen();

        auto *query = new QPushButton(QStringLiteral("查询"));
        query->setObjectName(QStringLiteral("query"));
        addButton(query);
        connect(query, &QPushButton::clicked, this, &LodgingQuery::runQuery);

        // The registration card of the stay clicked on in the grid.
        PaperActions::addForRow(
            grid(), QStringLiteral("登记单"),
            [](const Row &stay) { return Documents::cardOf(Store::current(), stay.text(Stays::voucher).trimmed()); },
            QStringLiteral("该住宿登记已不存在！"));
    }

private:
    // The condition boxes are open only for a search by condition; what they
    // hold stays while they are closed.
    void optionChosen() { conditionSearch()->setInputsEnabled(m_options->checkedId() == ByCondition); }

    void runQuery()
    {
        const int option = m_options->checkedId();
        if (option == ByCondition) {
            conditionSearch()->search();
        } else {
            guarded(this, [&] {
                const Table stays = Store::current().table(Stays::table);
                const Condition condition =
                    option == Everything ? Condition::all() : Condition::equals(stays.def(), Stays::settled, option == Settled);
                const std::shared_ptr<ResultSet> result = stays.query(condition, Order::by(Stays::voucher));
                grid()->setResultSet(result);
                GridOutput::of(grid())->setConditions(m_options->checkedButton()->text());
                if (result->isEmpty())
                    Messages::notice(this, QStringLiteral("操作失败"),
                                     option == Everything ? QStringLiteral("无记录！") : QStringLiteral("无符合条件的记录！"));
            });
        }
        update();
    }

    QButtonGroup *m_options;
};

} // namespace

VESTROLO_REGISTER_SCREEN("zsquery", LodgingQuery)

} // namespace vestrolo

#include "lodgingquery.moc"
