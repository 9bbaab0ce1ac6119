// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// operatorlist — 增删用户
#include "screens/setup/operatorlist.h"

#include "store/password.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/purview.h"
#include "widgets/messages.h"

#include <QPushButton>

namespace vestrolo {

namespace {
// Keeps the operators on top of RecordMaintenance, which supplies the boxes, the states and the
// ordinary storing. An empty table changes the rules: anyone may then add, the level box is locked
// at 1, and save() stores that first operator by a path of its own. Later operators need an
// administrator at the desk and a level from 2 to 4. newRow() derives the area flags from the
// level, while changedColumns() leaves them out.
const QString kFailed = QStringLiteral("操作失败！");

// The area flags an operator gets with his level when he is created.
std::array<bool, 7> flagsOfLevel(const QString &level)
{
    // The levels nest: 1 opens all seven areas, 2 the first five, 3 the first four.
    if (level == u"1")
        return {true, true, true, true, true, true, true};
    if (level == u"2")
        return {true, true, true, true, true, false, false};
    if (level == u"3")
        return {true, true, true, true, false, false, false};
    // Level 4 ends here: the empty braces set all seven flags to false.
    return {};
}
} // namespace

RecordSettings OperatorList::operatorSettings()
{
    RecordSettings s;
    s.formName = QStringLiteral("operatorlist");
    s.caption = QStringLiteral("增删用户");
    s.table = Purview::table;
    s.keyColumn = Purview::number;
    s.keyPrefix = QStringLiteral("CZY");
    s.fields = {
        {.label = QStringLiteral("操作员编号："), .column = Purview::number},
        {.label = QStringLiteral("权限级别："), .column = Purview::level, .readOnlyInModify = true},
        {.label = QStringLiteral("操作员姓名："), .column = Purview::name},
        {.label = QStringLiteral("密码："), .column = Purview::password, .kind = FieldKind::Password},
    };
    s.focusOnAdd = Purview::level;
    s.updateColumns = {Purview::number, Purview::level, Purview::name, Purview::password};
    s.title = QStringLiteral("操作员管理");
    s.requiredColumn = Purview::number;
    s.requiredMessage = QStringLiteral("操作员编号编号不能为空");
    s.existsQuestion = QStringLiteral("该操作员已经存在，要修改吗？");
    s.exitInEdit = false;
    s.navigationInAdd = false;
    return s;
}

WindowTraits OperatorList::windowTraits()
{
    WindowTraits traits;
    traits.closeBox = false;
    traits.maximizeBox = false;
    traits.stayOnTop = true;
    return traits;
}

OperatorList::OperatorList() : RecordMaintenance(operatorSettings())
{
    setObjectName(QStringLiteral("operatorlist"));
    setWindowTitle(QStringLiteral("增删用户"));
}

// Counts anew at each call, so the answer turns as soon as the first operator is stored.
bool OperatorList::noOperatorYet() const { return table().count() == 0; }

bool OperatorList::allowsChanges()
{
    // The operators are the system administrator's to keep; before there is
    // any operator, the first one is created here by whoever installs.
    bool allowed = false;
    // For an administrator the table is not counted at all. If the count fails, allowed stays
    // false and the change is refused.
    guarded(this, [&] { allowed = RunState::instance().purview() == 1 || noOperatorYet(); });
    if (!allowed)
        Messages::notice(this, kFailed, QStringLiteral("只有系统管理员才能增删用户！"));
    return allowed;
}

bool OperatorList::isEditable(const RecordField &field, State state) const
{
    if (field.column == Purview::level && state == State::Add) {
        bool first = false;
        // guarded() wants a non-const window, hence the cast. If the count fails, first stays
        // false and the level box is editable.
        guarded(const_cast<OperatorList *>(this), [&] { first = noOperatorYet(); });
        return !first;
    }
    return RecordMaintenance::isEditable(field, state);
}

void OperatorList::afterAdd()
{
    // The first operator is the system administrator.
    if (noOperatorYet()) {
        setBoxValue(Purview::level, QStringLiteral("1"));
        // The focus moves on to the name because the level box, where adding normally starts, is
        // locked for the first operator.
        if (QWidget *name = box(Purview::name))
            name->setFocus(Qt::OtherFocusReason);
    }
}

Row OperatorList::newRow(const Row &values) const
{
    const QString level = values.text(Purview::level);
    Row row;
    row.set(Purview::number, values.text(Purview::number));
    row.set(Purview::name, values.text(Purview::name));
    row.set(Purview::password, Password::hash(values.text(Purview::password)));
    row.set(Purview::level, level);
    const std::array<bool, 7> flags = flagsOfLevel(level);
    // Flags and column names are paired by position, so the order of areaFlagNames() decides which
    // areas a level opens: level 2 sets the names at 0 to 4 and clears 5 and 6.
    for (int i = 0; i < 7; ++i)
        row.set(RunState::areaFlagNames()[i], flags[size_t(i)]);
    return row;
}

Row OperatorList::changedColumns(const Row &values) const
{
    // The area flags are left out on purpose of the update: an operator keeps those already
    // stored.
    Row changes;
    changes.set(Purview::number, values.text(Purview::number));
    changes.set(Purview::level, values.text(Purview::level));
    changes.set(Purview::name, values.text(Purview::name));
    // An empty password box when changing an operator keeps his password.
    if (state() == State::Add || !values.text(Purview::password).isEmpty())
        changes.set(Purview::password, Password::hash(values.text(Purview::password)));
    return changes;
}

void OperatorList::refuseLevel(const QString &message)
{
    // Unlike cancel(), this leaves the typed values in place, so only the level has to be entered
    // again.
    Messages::notice(this, kFailed, message);
    if (QWidget *level = box(Purview::level))
        level->setFocus(Qt::OtherFocusReason);
}

void OperatorList::save()
{
    if (!allowsChanges())
        return;
    const Row values = takeValues();
    bool first = false;
    // A failed count must end the save here; first would still be false and the ordinary path
    // would run without knowing whether an operator exists.
    if (!guarded(this, [&] { first = noOperatorYet(); }))
        return;
    if (first) {
        // The system administrator: stored at once, with every area.
        guarded(this, [&] {
            Row administrator = values;
            // Set before newRow() runs, which reads the level to choose the flags; whatever the
            // box held, the result is level 1 with all seven areas.
            administrator.set(Purview::level, QStringLiteral("1"));
            qint64 id = 0;
            // Two desks making the first operator at once: one of them is
            // the administrator.
            Store::current().retrying([&] {
                // The block may run more than once, so an id left by an abandoned attempt is
                // cleared first.
                id = 0;
                Transaction transaction;
                // Counted again inside the transaction, since another desk may have stored an
                // operator after the check above. In that case nothing is inserted and id stays 0.
                if (table().count() == 0)
                    id = table().insert(newRow(administrator));
                transaction.commit();
            });
            // Sent after the retries are over, so listeners hear of the change once and after the
            // commit.
            emit tableChanged();
            makeCurrent(id);
            enterBrowse();
        });
        return;
    }
    if (!askToSave()) {
        cancel();
        return;
    }
    if (values.text(Purview::number).isEmpty()) {
        Messages::notice(this, kFailed, QStringLiteral("操作员编号编号不能为空"));
        cancel();
        return;
    }
    const QString level = values.text(Purview::level);
    if (level == u"1") {
        refuseLevel(QStringLiteral("级别1为系统管理员，不能有多个，请重新输入！"));
        return;
    }
    // This compares text, not numbers: "5" and "42" sort after "4" and are refused here, while
    // "10" sorts before it and is caught by the next check, as is an empty level.
    if (level > u"4") {
        refuseLevel(QStringLiteral("级别不能大于4，请重新输入"));
        return;
    }
    if (level != u"2" && level != u"3" && level != u"4") {
        // Nothing can be stored with such a level: say so rather than
        // report a save that did not happen.
        refuseLevel(QStringLiteral("级别只能是2、3或4，请重新输入！"));
        return;
    }
    // When storing fails the screen stays in its editing state; browsing starts only after
    // success.
    if (!storeValues(values))
        return;
    enterBrowse();
}

void OperatorList::exit() { emit hideRequested(); }

} // namespace vestrolo
