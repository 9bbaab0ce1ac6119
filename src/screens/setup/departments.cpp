// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bmdy — 业务部门定义管理
// The departments screen `bmdy`: the house's business departments with
// their telephone and the person in charge.
#include "store/tables/departments.h"
#include "screens/patterns/recordmaintenance.h"
#include "store/sql/schema.h"
#include "widgets/registry.h"

namespace vestrolo {

namespace {

RecordSettings departmentSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("bmdy");
    s.caption = QStringLiteral("业务部门定义管理");
    s.recordPage = QStringLiteral("业务部门基本信息");
    s.listPage = QStringLiteral("业务部门信息列表");
    s.table = Departments::table;
    s.keyColumn = Departments::number;
    s.keyPrefix = QStringLiteral("BM");
    s.fields = {
        {.label = QStringLiteral("部门编号"), .column = Departments::number},
        {.label = QStringLiteral("部门名称"), .column = Departments::name},
        {.label = QStringLiteral("部门电话"), .column = Departments::phone},
        {.label = QStringLiteral("部门负责人"), .column = Departments::head},
    };
    s.focusOnAdd = Departments::name;
    s.updateColumns = {Departments::name, Departments::phone, Departments::head};
    s.title = QStringLiteral("部门管理系统");
    s.requiredColumn = Departments::number;
    s.requiredMessage = QStringLiteral("部门编号不能为空");
    s.existsQuestion = QStringLiteral("部门已经存在，要修改吗？");
    // Coming back to the window (also from one of its message boxes) shows
    // the stored row again; the buttons keep their states.
    s.refill = RecordSettings::Refill::OnActivation;

    SearchSettings search;
    search.table = Departments::table;
    search.fields = {Departments::number, Departments::name};
    search.initialField = Departments::number;
    search.rules = RuleSet::Prefix;
    search.orderForAll = Order::by(Departments::number);
    search.notFound = QStringLiteral("部门不存在");
    s.search = search;
    return s;
}

class DepartmentInfo : public RecordScreen {
    Q_OBJECT
public:
    DepartmentInfo() : RecordScreen(new RecordMaintenance(departmentSettings())) {}
};

} // namespace

VESTROLO_REGISTER_SCREEN("bmdy", DepartmentInfo)

} // namespace vestrolo

#include "departments.moc"
