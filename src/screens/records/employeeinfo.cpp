// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ygmanage — 员工管理系统
// The employees screen `ygmanage`: the house's staff list with number,
// name, sex, category, post, hire date, salary and remarks.
#include "house/numberedkey.h"
#include "screens/patterns/recordmaintenance.h"
#include "store/runstate.h"
#include "store/sql/schema.h"
#include "store/tables/employees.h"
#include "widgets/registry.h"

#include <QLineEdit>

namespace vestrolo {

namespace {

const QString kPrefix = QStringLiteral("YG");

RecordSettings employeeSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("ygmanage");
    s.caption = QStringLiteral("员工管理系统");
    s.recordPage = QStringLiteral("员工基本信息");
    s.listPage = QStringLiteral("员工列表");
    s.table = Employees::table;
    s.keyColumn = Employees::number;
    s.keyPrefix = kPrefix;
    // Sex, category and post are free text: no list of values.
    s.fields = {
        {.label = QStringLiteral("员工编号"), .column = Employees::number},
        {.label = QStringLiteral("员工性别"), .column = Employees::sex},
        {.label = QStringLiteral("员工姓名"), .column = Employees::name},
        {.label = QStringLiteral("员工类别"), .column = Employees::category},
        {.label = QStringLiteral("职务"), .column = Employees::post},
        {.label = QStringLiteral("聘用日期"), .column = Employees::hired, .kind = FieldKind::Date},
        {.label = QStringLiteral("薪金"), .column = Employees::salary, .kind = FieldKind::Amount},
        {.label = QStringLiteral("备注"), .column = Employees::remarks, .kind = FieldKind::MultiLine, .wide = true},
    };
    s.fieldsPerLine = 2;
    s.focusOnAdd = Employees::sex;
    s.updateColumns = {Employees::name,  Employees::sex,    Employees::category, Employees::post,
                       Employees::hired, Employees::salary, Employees::remarks};
    s.title = QStringLiteral("员工管理系统");
    s.requiredColumn = Employees::number;
    s.requiredMessage = QStringLiteral("员工编号不能为空");
    s.existsQuestion = QStringLiteral("员工已经存在，要修改吗？");
    s.noticeWhenDeclined = true;
    s.navigationBackAllEnabled = true;

    // The one member that compares whole values, every result by number.
    SearchSettings search;
    search.table = Employees::table;
    search.fields = {Employees::number, Employees::name, Employees::category, Employees::post};
    search.initialField = Employees::number;
    search.rules = RuleSet::WholeValue;
    search.orderForAll = Order::by(Employees::number);
    search.orderForOthers = Order::by(Employees::number);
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
        if (static_cast<QLineEdit *>(box(Employees::number))->text() == NumberedKey::after(kPrefix, QString()))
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
