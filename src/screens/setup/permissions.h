// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// fpurview — 权限管理
#pragma once

#include "widgets/screen.h"

#include <QList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vestrolo {

class Row;

// The permissions screen `fpurview` "权限管理": an operator's level and seven
// area flags, changed within the rules of the levels (the administrator
// fixed, levels 2 and 3 with their fixed flags, level 4 with chosen ones),
// and the right 查房, which any level may be given (the administrator has it).
class Permissions : public Screen {
    Q_OBJECT
public:
    Permissions();

protected:
    void onActivated() override;

private:
    void chooseOperator(int index);
    void levelTyped();
    void save();
    void cancel();
    std::optional<Row> storedOperator() const;
    void fillFrom(const Row &row);
    // Enables the boxes as the stored level allows.
    void enableForLevel(const QString &level);
    void setTicksEnabled(bool enabled);
    void setSaveEnabled(bool enabled);

    QComboBox *m_operator;
    QLineEdit *m_level;
    QList<QCheckBox *> m_flags;
    QCheckBox *m_inspect; // 查房: may end a room's 待查
    QPushButton *m_save;
    QPushButton *m_cancel;
    QList<qint64> m_rowIds; // the operators of the list, by place
    qint64 m_current = 0;   // the chosen operator's row
};

} // namespace vestrolo
