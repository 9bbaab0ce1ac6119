// gzdwmanage — 挂帐单位管理
// The credit units screen `gzdwmanage`: the organisations whose guests may
// settle on credit. Check-out offers them by their full name.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/schema.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

const QString kKey = QStringLiteral("单位编号");
const QString kFullName = QStringLiteral("单位全称");
const QString kShortName = QStringLiteral("简称");

RecordSettings creditUnitSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("gzdwmanage");
    s.caption = QStringLiteral("挂帐单位管理");
    s.recordPage = QStringLiteral("挂帐单位基本信息");
    s.listPage = QStringLiteral("挂帐单位信息列表");
    s.table = Tables::creditUnits;
    s.keyColumn = kKey;
    s.keyPrefix = QStringLiteral("DW");
    s.fields = {
        {.label = QStringLiteral("单位编号"), .column = kKey},
        {.label = QStringLiteral("简称"), .column = kShortName},
        {.label = QStringLiteral("单位全称"), .column = kFullName, .wide = true},
        {.label = QStringLiteral("邮政编码"), .column = QStringLiteral("邮政编码")},
        {.label = QStringLiteral("电话"), .column = QStringLiteral("电话")},
        {.label = QStringLiteral("传真"), .column = QStringLiteral("传真"), .storedAsTyped = true},
        {.label = QStringLiteral("联系人"), .column = QStringLiteral("联系人"), .storedAsTyped = true},
        {.label = QStringLiteral("联系人电话"), .column = QStringLiteral("联系人电话")},
        {.label = QStringLiteral("地址"), .column = QStringLiteral("地址"), .wide = true},
    };
    s.fieldsPerLine = 2;
    s.focusOnAdd = kShortName;
    // updateColumns left empty: a save of an existing number sets every
    // other column.
    s.title = QStringLiteral("挂帐单位管理系统");
    s.requiredColumn = kKey;
    s.requiredMessage = QStringLiteral("单位编号不能为空");
    s.existsQuestion = QStringLiteral("挂帐单位已经存在，要修改吗？");

    SearchSettings search;
    search.table = Tables::creditUnits;
    search.fields = {kKey, kShortName, kFullName};
    search.initialField = kKey;
    search.rules = RuleSet::Prefix;
    search.orderForAll = Order::by(kKey);
    search.valueLength = 50;
    search.notFound = QStringLiteral("挂帐单位不存在");
    s.search = search;
    return s;
}

class CreditUnitInfo : public RecordScreen {
    Q_OBJECT
public:
    CreditUnitInfo() : RecordScreen(new RecordMaintenance(creditUnitSettings())) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("gzdwmanage", CreditUnitInfo)

} // namespace vestrolo

#include "creditunitinfo.moc"
