// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tsquery — 退房查询
// The check-out query `tsquery`: every check-out record, or those whose
// guest name or ID number meets a condition. It only reads.
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/patterns/queryscreen.h"
#include "store/sql/store.h"
#include "store/tables/checkouts.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

QuerySettings checkoutQuery()
{
    QuerySettings s;
    s.formName = QStringLiteral("tsquery");
    s.caption = QStringLiteral("退房查询");
    s.search.table = Checkouts::table;
    s.search.fields = {Checkouts::name, Checkouts::idNumber};
    s.search.initialField = Checkouts::name;
    s.search.rules = RuleSet::Prefix;
    s.search.orderForAll = Order::by(Checkouts::voucher);
    s.search.orderForOthers = Order::stored();
    s.search.notFound = QStringLiteral("无符合条件的记录！");
    // The check-out table itself, in stored order, until the first search.
    s.atOpening = Order::stored();
    return s;
}

class CheckOutQuery : public QueryScreen {
    Q_OBJECT
public:
    CheckOutQuery() : QueryScreen(checkoutQuery())
    {
        // The bill of the check-out clicked on in the grid.
        PaperActions::addForRow(
            grid(), QStringLiteral("结帐单"),
            [](const Row &row) { return Documents::billOf(Store::current(), row.text(Checkouts::voucher).trimmed()); },
            QStringLiteral("该退房记录已不存在！"));
    }
};

} // namespace

VESTROLO_REGISTER_SCREEN("tsquery", CheckOutQuery)

} // namespace vestrolo

#include "checkoutquery.moc"
