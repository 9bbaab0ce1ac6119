// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// modifypassword — 操作员管理
#pragma once

#include "widgets/screen.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace vestrolo {

class OperatorList;
class StepCombo;

// The operator screen `modifypassword`: the password window "操作员管理",
// where an operator proves who he is with his password and sets a new one,
// and the operator list window "增删用户", where the system administrator
// keeps the operators (and where a fresh installation creates him).
class OperatorManagement : public Screen {
    Q_OBJECT
public:
    static constexpr int kMostFailures = 3;
    OperatorManagement();
    ~OperatorManagement() override;

    // The operator list window (created when first needed).
    OperatorList *operatorList() const { return m_list; }
    int failures() const { return m_failures; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkOperator();
    void changePassword();
    void showOperatorList();
    void closeBoth();
    // A failed check: the question; No or the third failure closes the screen.
    bool refuse(const QString &question, QLineEdit *retryBox, bool wrongPassword);
    void setChecked(bool checked);
    void reloadOperators();
    bool administratorLoggedIn() const;

    StepCombo *m_operator;
    QLineEdit *m_oldPassword;
    QLineEdit *m_newPassword;
    QLineEdit *m_confirmation;
    QPushButton *m_manage;
    QPushButton *m_change;
    QPushButton *m_check;
    QPointer<OperatorList> m_list;
    QPointer<QWidget> m_listFrame;
    int m_failures = 0;
    qint64 m_checkedOperator = 0; // the row whose password was proven
};

} // namespace vestrolo
