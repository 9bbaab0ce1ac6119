// kflxmanage — 客房类型管理
// The room types screen `kflxmanage`: the types of room of the house with
// their prices, which rooms, reservations and check-in take over.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/schema.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

RecordSettings roomTypeSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("kflxmanage");
    s.caption = QStringLiteral("客房类型管理");
    s.table = Tables::roomTypes;
    s.keyColumn = QStringLiteral("类型编号");
    s.keyPrefix = QStringLiteral("LX");
    s.fields = {
        {.label = QStringLiteral("类型编号"), .column = QStringLiteral("类型编号")},
        {.label = QStringLiteral("客房类型"), .column = QStringLiteral("客房类型")},
        {.label = QStringLiteral("价格"), .column = QStringLiteral("价格"), .kind = FieldKind::Amount},
        {.label = QStringLiteral("备注"), .column = QStringLiteral("备注"), .storedAsTyped = true},
    };
    s.focusOnAdd = QStringLiteral("客房类型");
    s.updateColumns = {QStringLiteral("价格"), QStringLiteral("客房类型"), QStringLiteral("备注")};
    s.title = QStringLiteral("客房类型管理");
    // Type names need not be unique; only the type number is looked up.
    s.requiredColumn = QStringLiteral("客房类型");
    s.requiredMessage = QStringLiteral("客房类型不能为空");
    s.existsQuestion = QStringLiteral("该客房类型已经存在，要修改吗？");
    s.exitInEdit = false;
    s.navigationInAdd = true;
    s.refill = RecordSettings::Refill::OnActivationEndingEdit;
    return s;
}

class RoomTypeInfo : public RecordScreen {
    Q_OBJECT
public:
    RoomTypeInfo() : RecordScreen(new RecordMaintenance(roomTypeSettings())) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("kflxmanage", RoomTypeInfo)

} // namespace vestrolo

#include "roomtypeinfo.moc"
