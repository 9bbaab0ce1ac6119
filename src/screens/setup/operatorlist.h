// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// operatorlist — 增删用户
#pragma once

#include "screens/patterns/recordmaintenance.h"

namespace vestrolo {

// The operator list window "增删用户" of the operator screen: the record
// maintenance window over `tabpurview` in which the system administrator
// adds, changes and deletes operators, and in which a fresh installation
// creates its system administrator.
class OperatorList : public RecordMaintenance {
    Q_OBJECT
public:
    OperatorList();
    static WindowTraits windowTraits();
    static RecordSettings operatorSettings();

signals:
    // "退出": the window is hidden, not closed.
    void hideRequested();

protected:
    void save() override;
    void exit() override;
    bool isEditable(const RecordField &field, State state) const override;
    void afterAdd() override;
    bool allowsChanges() override;
    Row newRow(const Row &values) const override;
    Row changedColumns(const Row &values) const override;

private:
    bool noOperatorYet() const;
    // Refuses a level and keeps the window in its edit state.
    void refuseLevel(const QString &message);
};

} // namespace vestrolo
