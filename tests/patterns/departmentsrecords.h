// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A record maintenance member of its own over the departments, plain
// ("fixture") or with the other switches ("fixtureswitches"), and a driver
// that works its screen as a person would and reads back what it shows and
// what the table holds.
#pragma once

#include "screens/patterns/recordmaintenance.h"
#include "testhost.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QLineEdit>
#include <QTabWidget>

#include <memory>

namespace vestrolo::test {

inline const QString kTitle = u"部门管理系统"_qs;
inline const QString kKey = u"部门编号"_qs;
inline const QString kName = u"部门名称"_qs;

// The plain member, or one with the other switches: all four navigation
// buttons back on with the group, "返回" after a declined save, and the
// record page refilled whenever the window becomes active.
inline RecordSettings departments(const QString &formName, bool otherSwitches)
{
    RecordSettings s;
    s.formName = formName;
    s.caption = u"业务部门"_qs;
    s.recordPage = u"业务部门基本信息"_qs;
    s.listPage = u"业务部门信息列表"_qs;
    s.table = Tables::departments;
    s.keyColumn = kKey;
    s.keyPrefix = u"BM"_qs;
    s.fields = {{.label = u"部门编号"_qs, .column = kKey},
                {.label = u"部门名称"_qs, .column = kName},
                {.label = u"部门电话"_qs, .column = u"部门电话"_qs},
                {.label = u"部门负责人"_qs, .column = u"负责人"_qs}};
    s.focusOnAdd = kName;
    s.title = kTitle;
    s.requiredColumn = kKey;
    s.requiredMessage = u"部门编号不能为空"_qs;
    s.existsQuestion = u"部门已经存在，要修改吗？"_qs;
    s.navigationBackAllEnabled = otherSwitches;
    s.noticeWhenDeclined = otherSwitches;
    if (otherSwitches)
        s.refill = RecordSettings::Refill::OnActivation;
    SearchSettings search;
    search.table = Tables::departments;
    search.fields = {kKey, kName};
    search.initialField = kKey;
    search.orderForAll = Order::by(kKey);
    search.notFound = u"部门不存在"_qs;
    s.search = search;
    return s;
}

class DepartmentsFixture : public RecordScreen {
public:
    DepartmentsFixture() : RecordScreen(new RecordMaintenance(departments(u"fixture"_qs, false))) {}
};
class SwitchedDepartmentsFixture : public RecordScreen {
public:
    SwitchedDepartmentsFixture() : RecordScreen(new RecordMaintenance(departments(u"fixtureswitches"_qs, true))) {}
};

VESTROLO_REGISTER_SCREEN("fixture", DepartmentsFixture)
VESTROLO_REGISTER_SCREEN("fixtureswitches", SwitchedDepartmentsFixture)

class RecordScreenDriver {
protected:
    std::unique_ptr<TestHost> host;
    Screen *screen = nullptr;

    void addDepartment(const QString &key, const QString &name)
    {
        host->insert(Tables::departments, Row().set(kKey, key).set(kName, name));
    }
    void open(const QString &form = u"fixture"_qs) { screen = host->open(form); }
    QLineEdit *box(const QString &column) { return find<QLineEdit>(screen, column); }
    QString shown(const QString &column = kKey) { return box(column)->text(); }
    void press(const QString &caption) { click(button(screen, caption)); }
    QTabWidget *pages() { return find<QTabWidget>(screen, u"pages"_qs); }
    ResultGrid *list() { return find<ResultGrid>(screen, u"list"_qs); }
    // The captions of the buttons a person can press.
    QStringList enabled()
    {
        QStringList captions;
        for (const QString &c : {u"|<"_qs, u"<"_qs, u">"_qs, u">|"_qs, u"添加"_qs, u"保存"_qs, u"取消"_qs, u"修改"_qs, u"删除"_qs,
                                 u"退出"_qs, u"查询"_qs})
            if (button(screen, c)->isEnabled())
                captions << c;
        return captions;
    }
    QStringList stored()
    {
        QStringList keys;
        for (const Row &row : host->rows(Tables::departments))
            keys << row.text(kKey) + u':' + row.text(kName);
        return keys;
    }
    const QStringList browsing{u"|<"_qs, u"<"_qs, u">"_qs, u">|"_qs, u"添加"_qs, u"修改"_qs, u"删除"_qs, u"退出"_qs, u"查询"_qs};

    void setUp() { host = std::make_unique<TestHost>(); }
    void tearDown()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }
};

} // namespace vestrolo::test
