// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/screen.h"

class QLineEdit;
class QPushButton;

namespace vestrolo {

class StepCombo;

// The login screen (form `admin`): the operator's name and password against
// `tabpurview`; a success fills the login variables and opens the desktop
// toolbar. With no operator at all "确定" opens the operator screen to create
// the system administrator.
class Login : public Screen {
    Q_OBJECT
public:
    static constexpr int kMostFailures = 3;
    Login();
    int failures() const { return m_failures; }

protected:
    // Coming back to the login lists the operators created meanwhile.
    void onActivated() override;

private:
    void confirm();
    void leave();
    // A login refused is written to the trail under the name typed.
    void noteFailure(const QString &name);
    // A failed attempt: the question, then Yes retries and No ends the login.
    void refuse(const QString &question, QLineEdit *retryBox);
    void reloadOperators();

    StepCombo *m_operator;
    QLineEdit *m_password;
    int m_failures = 0;
};

} // namespace vestrolo
