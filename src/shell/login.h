#pragma once

#include "widgets/screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vestrolo {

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
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Coming back to the login lists the operators created meanwhile.
    void onActivated() override;

private:
    void confirm();
    void leave();
    // A failed attempt: the question, then Yes retries and No ends the login.
    void refuse(const QString &question, QLineEdit *retryBox);
    void stepOperator(int step);
    void reloadOperators();

    QComboBox *m_operator;
    QLineEdit *m_password;
    int m_failures = 0;
    int m_position = -1; // the operator box's place in the table's order
};

} // namespace vestrolo
