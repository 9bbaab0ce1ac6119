// bmdy — 业务部门定义管理
// The departments screen `bmdy`: the house's business departments with
// their telephone and the person in charge.
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/schema.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

const QString kKey = QStringLiteral("部门编号");
const QString kName = QStringLiteral("部门名称");

RecordSettings departmentSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("bmdy");
    s.caption = QStringLiteral("业务部门定义管理");
    s.recordPage = QStringLiteral("业务部门基本信息");
    s.listPage = QStringLiteral("业务部门信息列表");
    s.table = Tables::departments;
    s.keyColumn = kKey;
    s.keyPrefix = QStringLiteral("BM");
    s.fields = {
        {.label = QStringLiteral("部门编号"), .column = kKey},
        {.label = QStringLiteral("部门名称"), .column = kName},
        {.label = QStringLiteral("部门电话"), .column = QStringLiteral("部门电话")},
        {.label = QStringLiteral("部门负责人"), .column = QStringLiteral("负责人")},
    };
    s.focusOnAdd = kName;
    s.updateColumns = {kName, QStringLiteral("部门电话"), QStringLiteral("负责人")};
    s.title = QStringLiteral("部门管理系统");
    s.requiredColumn = kKey;
    s.requiredMessage = QStringLiteral("部门编号不能为空");
    s.existsQuestion = QStringLiteral("部门已经存在，要修改吗？");
    // Coming back to the window (also from one of its message boxes) shows
    // the stored row again; the buttons keep their states.
    s.refill = RecordSettings::Refill::OnActivation;

    SearchSettings search;
    search.table = Tables::departments;
    search.fields = {kKey, kName};
    search.initialField = kKey;
    search.rules = RuleSet::Prefix;
    search.orderForAll = Order::by(kKey);
    search.notFound = QStringLiteral("部门不存在");
    s.search = search;
    return s;
}

class Departments : public RecordScreen {
    Q_OBJECT
public:
    Departments() : RecordScreen(new RecordMaintenance(departmentSettings())) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("bmdy", Departments)

} // namespace vestrolo

#include "departments.moc"
