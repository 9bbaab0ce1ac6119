// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kfquery — 客房查询
// The room query `kfquery`: every room, or the rooms whose number, type or
// status meets a condition. It only reads.
#include "screens/patterns/queryscreen.h"
#include "store/tables/rooms.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

QuerySettings roomQuery()
{
    QuerySettings s;
    s.formName = QStringLiteral("kfquery");
    s.caption = QStringLiteral("客房查询");
    s.search.table = Rooms::table;
    s.search.fields = {Rooms::number, Rooms::type, Rooms::status};
    s.search.initialField = Rooms::number;
    s.search.rules = RuleSet::Prefix;
    s.search.orderForAll = Order::by(Rooms::number);
    s.search.orderForOthers = Order::stored();
    s.search.notFound = QStringLiteral("客房不存在");
    // The house's rooms by number until the first search: what "All" lists.
    s.atOpening = Order::by(Rooms::number);
    return s;
}

class RoomQuery : public QueryScreen {
    Q_OBJECT
public:
    RoomQuery() : QueryScreen(roomQuery()) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("kfquery", RoomQuery)

} // namespace vestrolo

#include "roomquery.moc"
