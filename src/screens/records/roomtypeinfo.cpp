// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kflxmanage — 客房类型管理
// The room types screen `kflxmanage`: the types of room of the house with
// their prices, which rooms, reservations and check-in take over.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/schema.h"
#include "store/tables/roomtypes.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

RecordSettings roomTypeSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("kflxmanage");
    s.caption = QStringLiteral("客房类型管理");
    s.table = RoomTypes::table;
    s.keyColumn = RoomTypes::number;
    s.keyPrefix = QStringLiteral("LX");
    s.fields = {
        {.label = QStringLiteral("类型编号"), .column = RoomTypes::number},
        {.label = QStringLiteral("客房类型"), .column = RoomTypes::type},
        {.label = QStringLiteral("价格"), .column = RoomTypes::price, .kind = FieldKind::Amount},
        {.label = QStringLiteral("备注"), .column = RoomTypes::remarks, .storedAsTyped = true},
    };
    s.focusOnAdd = RoomTypes::type;
    s.updateColumns = {RoomTypes::price, RoomTypes::type, RoomTypes::remarks};
    s.title = QStringLiteral("客房类型管理");
    // Type names need not be unique; only the type number is looked up.
    s.requiredColumn = RoomTypes::type;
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
