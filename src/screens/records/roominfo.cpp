// kfmanage — 客房管理
// The rooms screen `kfmanage`: number, type, price, status and the
// descriptive fields of every room; the only place a room is created,
// changed, removed or put under repair.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/store.h"
#include "widgets/boxes.h"
#include "widgets/listbox.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

const QString kType = QStringLiteral("房间类型");
const QString kPrice = QStringLiteral("价格");

RecordSettings roomSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("kfmanage");
    s.caption = QStringLiteral("客房管理");
    s.recordPage = QStringLiteral("客房基本信息");
    s.listPage = QStringLiteral("客房基本信息列表");
    s.table = Tables::rooms;
    s.keyColumn = QStringLiteral("房间号");
    s.fields = {
        {.label = QStringLiteral("房间号"), .column = QStringLiteral("房间号")},
        {.label = QStringLiteral("房间类型"), .column = kType, .kind = FieldKind::List,
         .itemsTable = Tables::roomTypes, .itemsColumn = QStringLiteral("客房类型")},
        // The price comes from the type when a room is added.
        {.label = QStringLiteral("价格"), .column = kPrice, .kind = FieldKind::Amount, .readOnlyInAdd = true},
        {.label = QStringLiteral("房态"), .column = QStringLiteral("房态"), .kind = FieldKind::List,
         .items = {QStringLiteral("空闲"), QStringLiteral("入住"), QStringLiteral("维修")}},
        {.label = QStringLiteral("营业时间"), .column = QStringLiteral("营业时间"), .kind = FieldKind::DateTime},
        {.label = QStringLiteral("使用设置"), .column = QStringLiteral("使用设置")},
        {.label = QStringLiteral("备注"), .column = QStringLiteral("备注"), .wide = true},
        {.label = QStringLiteral("配置"), .column = QStringLiteral("配置"), .kind = FieldKind::MultiLine, .wide = true},
    };
    s.fieldsPerLine = 2;
    s.focusOnAdd = QStringLiteral("房间号");
    s.updateColumns = {kPrice, kType, QStringLiteral("房态"), QStringLiteral("营业时间"), QStringLiteral("使用设置"),
                       QStringLiteral("备注"), QStringLiteral("配置")};
    s.title = QStringLiteral("Vestrolo");
    s.requiredColumn = QStringLiteral("房间号");
    s.requiredMessage = QStringLiteral("房间号不能为空");
    s.existsQuestion = QStringLiteral("客房已经存在，要修改吗？");

    SearchSettings search;
    search.table = Tables::rooms;
    search.fields = {QStringLiteral("房间号"), kType, QStringLiteral("房态")};
    search.initialField = QStringLiteral("房间号");
    search.rules = RuleSet::Prefix;
    search.orderForAll = Order::by(QStringLiteral("房间号"));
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
        connect(static_cast<ListBox *>(box(kType)), &QComboBox::activated, this, [this] { priceFollowsType(); });
    }

private:
    // The type whose name is exactly the one chosen; of several with that
    // name, the one with the lowest type number.
    void priceFollowsType()
    {
        guarded(this, [this] {
            const QString name = static_cast<ListBox *>(box(kType))->value();
            const Table types = Store::current().table(Tables::roomTypes);
            if (const std::optional<Row> type = types.first(Condition::whole(types.def(), QStringLiteral("客房类型"), name),
                                                            Order::by(QStringLiteral("类型编号"))))
                setBoxValue(kPrice, QVariant::fromValue(type->fixed(kPrice)));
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
