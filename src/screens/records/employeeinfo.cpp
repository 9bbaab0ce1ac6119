// ygmanage — 员工管理系统
// The employees screen `ygmanage`: the house's staff list with number,
// name, sex, category, post, hire date, salary and remarks.
#include "screens/patterns/recordmaintenance.h"
#include "house/numberedkey.h"
#include "store/runstate.h"
#include "store/sql/schema.h"
#include "widgets/registry.h"

#include <QLineEdit>

namespace vestrolo {

namespace {

const QString kKey = QStringLiteral("员工编号");
const QString kPrefix = QStringLiteral("YG");

RecordSettings employeeSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("ygmanage");
    s.caption = QStringLiteral("员工管理系统");
    s.recordPage = QStringLiteral("员工基本信息");
    s.listPage = QStringLiteral("员工列表");
    s.table = Tables::employees;
    s.keyColumn = kKey;
    s.keyPrefix = kPrefix;
    // Sex, category and post are free text: no list of values.
    s.fields = {
        {.label = QStringLiteral("员工编号"), .column = kKey},
        {.label = QStringLiteral("员工性别"), .column = QStringLiteral("员工性别")},
        {.label = QStringLiteral("员工姓名"), .column = QStringLiteral("员工姓名")},
        {.label = QStringLiteral("员工类别"), .column = QStringLiteral("员工类别")},
        {.label = QStringLiteral("职务"), .column = QStringLiteral("职务")},
        {.label = QStringLiteral("聘用日期"), .column = QStringLiteral("聘用日期"), .kind = FieldKind::Date},
        {.label = QStringLiteral("薪金"), .column = QStringLiteral("薪金"), .kind = FieldKind::Amount},
        {.label = QStringLiteral("备注"), .column = QStringLiteral("备注"), .kind = FieldKind::MultiLine, .wide = true},
    };
    s.fieldsPerLine = 2;
    s.focusOnAdd = QStringLiteral("员工性别");
    s.updateColumns = {QStringLiteral("员工姓名"), QStringLiteral("员工性别"), QStringLiteral("员工类别"),
                       QStringLiteral("职务"),     QStringLiteral("聘用日期"), QStringLiteral("薪金"),
                       QStringLiteral("备注")};
    s.title = QStringLiteral("员工管理系统");
    s.requiredColumn = kKey;
    s.requiredMessage = QStringLiteral("员工编号不能为空");
    s.existsQuestion = QStringLiteral("员工已经存在，要修改吗？");
    s.noticeWhenDeclined = true;
    s.navigationBackAllEnabled = true;

    // The one member that compares whole values, every result by number.
    SearchSettings search;
    search.table = Tables::employees;
    search.fields = {kKey, QStringLiteral("员工姓名"), QStringLiteral("员工类别"), QStringLiteral("职务")};
    search.initialField = kKey;
    search.rules = RuleSet::WholeValue;
    search.orderForAll = Order::by(kKey);
    search.orderForOthers = Order::by(kKey);
    search.notFound = QStringLiteral("员工不存在");
    s.search = search;
    return s;
}

class EmployeeRecords : public RecordMaintenance {
    Q_OBJECT
public:
    EmployeeRecords() : RecordMaintenance(employeeSettings()) {}

protected:
    // The first employee ever being added: dates show four-digit years on
    // every screen for the rest of the run.
    void afterAdd() override
    {
        if (static_cast<QLineEdit *>(box(kKey))->text() == NumberedKey::after(kPrefix, QString()))
            RunState::instance().switchToFourDigitYears();
    }
};

class EmployeeInfo : public RecordScreen {
    Q_OBJECT
public:
    EmployeeInfo() : RecordScreen(new EmployeeRecords) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("ygmanage", EmployeeInfo)

} // namespace vestrolo

#include "employeeinfo.moc"
