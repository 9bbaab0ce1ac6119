// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kfmanage — 客房管理
// The rooms screen `kfmanage`: number, type, price, status and the
// descriptive fields of every room; the only place a room is created,
// changed, removed or put under repair.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/store.h"
#include "store/tables/rooms.h"
#include "store/tables/roomtypes.h"
#include "widgets/boxes.h"
#include "widgets/listbox.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

RecordSettings roomSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("kfmanage");
    s.caption = QStringLiteral("客房管理");
    s.recordPage = QStringLiteral("客房基本信息");
    s.listPage = QStringLiteral("客房基本信息列表");
    s.table = Rooms::table;
    s.keyColumn = Rooms::number;
    s.fields = {
        {.label = QStringLiteral("房间号"), .column = Rooms::number},
        {.label = QStringLiteral("房间类型"),
         .column = Rooms::type,
         .kind = FieldKind::List,
         .itemsTable = RoomTypes::table,
         .itemsColumn = RoomTypes::type},
        // The price comes from the type when a room is added.
        {.label = QStringLiteral("价格"), .column = Rooms::price, .kind = FieldKind::Amount, .readOnlyInAdd = true},
        {.label = QStringLiteral("房态"), .column = Rooms::status, .kind = FieldKind::List, .items = RoomState::all()},
        {.label = QStringLiteral("营业时间"), .column = Rooms::openSince, .kind = FieldKind::DateTime},
        {.label = QStringLiteral("使用设置"), .column = Rooms::use},
        {.label = QStringLiteral("备注"), .column = Rooms::remarks, .wide = true},
        {.label = QStringLiteral("配置"), .column = Rooms::equipment, .kind = FieldKind::MultiLine, .wide = true},
    };
    s.fieldsPerLine = 2;
    s.focusOnAdd = Rooms::number;
    s.updateColumns = {Rooms::price, Rooms::type, Rooms::status, Rooms::openSince, Rooms::use, Rooms::remarks, Rooms::equipment};
    s.title = QStringLiteral("Vestrolo");
    s.requiredColumn = Rooms::number;
    s.requiredMessage = QStringLiteral("房间号不能为空");
    s.existsQuestion = QStringLiteral("客房已经存在，要修改吗？");

    SearchSettings search;
    search.table = Rooms::table;
    search.fields = {Rooms::number, Rooms::type, Rooms::status};
    search.initialField = Rooms::number;
    search.rules = RuleSet::Prefix;
    search.orderForAll = Order::by(Rooms::number);
    search.notFound = QStringLiteral("客房不存在");
    s.search = search;
    return s;
}

// Rooms take the price of the type chosen for them.
class RoomRecords : public RecordMaintenance {
    Q_OBJECT
public:
    RoomRecords() : RecordMaintenance(roomSettings())
    {
        connect(static_cast<ListBox *>(box(Rooms::type)), &QComboBox::activated, this, [this] { priceFollowsType(); });
    }

private:
    // The type whose name is exactly the one chosen; of several with that
    // name, the one with the lowest type number.
    void priceFollowsType()
    {
        guarded(this, [this] {
            const QString name = static_cast<ListBox *>(box(Rooms::type))->value();
            const Table types = Store::current().table(RoomTypes::table);
            if (const std::optional<Row> type =
                    types.first(Condition::whole(types.def(), RoomTypes::type, name), Order::by(RoomTypes::number)))
                setBoxValue(Rooms::price, QVariant::fromValue(type->fixed(RoomTypes::price)));
        });
    }
};

class RoomInfo : public RecordScreen {
    Q_OBJECT
public:
    RoomInfo() : RecordScreen(new RoomRecords) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("kfmanage", RoomInfo)

} // namespace vestrolo

#include "roominfo.moc"
