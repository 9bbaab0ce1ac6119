// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// modifypassword — 操作员管理
#include "screens/setup/operatormanagement.h"

#include "screens/setup/operatorlist.h"
#include "store/password.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/purview.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"
#include "widgets/stepcombo.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Lets an operator prove an identity with name and old password and then store a new password for
// that one row. checkOperator finds the row, verifies the password and remembers the row id;
// setChecked then switches the form from its proving state to its new-password state, and
// changePassword writes to the remembered row. Failures run through refuse, which counts them over
// the life of the screen and can close it. A second window with the operator list is created when
// first needed and reports back through signals, so that the name box follows its changes.
// closeBoth takes down the two windows together.
const QString kTitle = QStringLiteral("操作员管理");

WindowTraits passwordTraits()
{
    WindowTraits traits;
    traits.closeBox = false;
    traits.maximizeBox = false;
    return traits;
}

Table operators() { return Store::current().table(Purview::table); }
} // namespace

OperatorManagement::OperatorManagement() : Screen(QStringLiteral("modifypassword"), kTitle, passwordTraits())
{
    // Page Down and Page Up step through the operators as in the login.
    m_operator = new StepCombo(Purview::name, true);
    m_operator->setMinimumWidth(180);
    m_operator->lineEdit()->setMaxLength(Schema::width(Purview::table, Purview::name));

    m_oldPassword = new PasswordBox(QStringLiteral("oldpassword"));
    m_newPassword = new PasswordBox(QStringLiteral("newpassword"));
    m_confirmation = new PasswordBox(QStringLiteral("confirmpassword"));
    // The filter has to sit on this box because eventFilter uses its loss of focus to move on to
    // the check button.
    m_oldPassword->installEventFilter(this);

    m_manage = new QPushButton(QStringLiteral("增删用户"));
    m_change = new QPushButton(QStringLiteral("修改密码"));
    m_check = new QPushButton(QStringLiteral("密码确定"));
    auto *exit = new QPushButton(QStringLiteral("×退出"));
    connect(m_manage, &QPushButton::clicked, this, &OperatorManagement::showOperatorList);
    connect(m_change, &QPushButton::clicked, this, &OperatorManagement::changePassword);
    connect(m_check, &QPushButton::clicked, this, &OperatorManagement::checkOperator);
    connect(exit, &QPushButton::clicked, this, &OperatorManagement::closeBoth);

    auto *form = new QGridLayout;
    form->setVerticalSpacing(10);
    form->addWidget(new QLabel(QStringLiteral("请选择操作员：")), 0, 0);
    form->addWidget(m_operator, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("请输入密码：")), 1, 0);
    form->addWidget(m_oldPassword, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("请输入新密码：")), 2, 0);
    form->addWidget(m_newPassword, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("请确认新密码：")), 3, 0);
    form->addWidget(m_confirmation, 3, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_manage, m_change, m_check, exit}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto *explanation = new QGroupBox(QStringLiteral(" 说  明 "));
    explanation->setObjectName(QStringLiteral("explanation"));
    auto *text = new QLabel(QStringLiteral("本对话框用于修改操作员本人的密码：选择操作员，输入原密码并按“密码确定”，"
                                           "再输入两遍新密码，按“修改密码”。\n系统管理员还可以按“增删用户”添加用户"
                                           "并设置其密码，删除不再使用本系统的用户。"));
    text->setWordWrap(true);
    auto *explanationLayout = new QVBoxLayout(explanation);
    explanationLayout->addWidget(text);

    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    top->addLayout(form);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(top);
    layout->addWidget(explanation);
    setMinimumWidth(460);

    guarded(this, [this] {
        reloadOperators();
        if (operators().count() == 0) {
            // First run: the system administrator is created at once.
            setChecked(false);
            // Has to follow setChecked, which sets this button from the level of the logged-in
            // user.
            m_manage->setEnabled(false);
            // Queued, so the list window opens from the event loop after this constructor has
            // finished, not from inside it.
            QMetaObject::invokeMethod(this, &OperatorManagement::showOperatorList, Qt::QueuedConnection);
            return;
        }
        setChecked(false);
    });
}

// The frame is a window of its own and must go with this screen. After closeBoth the pointer is
// null, and deleting null does nothing.
OperatorManagement::~OperatorManagement() { delete m_listFrame.data(); }

// Asks about the user logged in to the program, not about the name chosen in the box.
bool OperatorManagement::administratorLoggedIn() const { return RunState::instance().purview() == 1; }

void OperatorManagement::reloadOperators()
{
    // Clearing the combo box drops its text, and adding items to an empty one selects the first.
    // The typed name is therefore saved, the selection removed and the text put back, so a change
    // in the operator list does not disturb a half-typed entry.
    const QString typed = m_operator->currentText();
    m_operator->clear();
    m_operator->addItems(operators().texts(Purview::name));
    m_operator->setCurrentIndex(-1);
    m_operator->setEditText(typed);
    m_operator->resetPosition();
}

// Exactly one half of the form is open: name, old password and check button while false, the two
// new-password boxes and the change button while true. The manage button depends on the login
// alone and is worked out again on each call.
void OperatorManagement::setChecked(bool checked)
{
    m_newPassword->setEnabled(checked);
    m_confirmation->setEnabled(checked);
    m_change->setEnabled(checked);
    m_check->setEnabled(!checked);
    m_operator->setEnabled(!checked);
    m_oldPassword->setEnabled(!checked);
    m_manage->setEnabled(administratorLoggedIn());
}

bool OperatorManagement::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the old password box (by the user: Tab or the mouse) leads on
    // to "密码确定".
    if (watched == m_oldPassword && event->type() == QEvent::FocusOut && m_oldPassword->isEnabled()) {
        // Reasons other than Tab, Backtab and the mouse are ignored, such as a plain setFocus call
        // or a switch to another window. The isEnabled test above also skips the focus loss that
        // comes when setChecked(true) disables this box; otherwise the change button just opened
        // would be switched off again.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            m_check->setEnabled(true);
            m_change->setEnabled(false);
            m_check->setFocus();
        }
    }
    return Screen::eventFilter(watched, event);
}

// Wrong names and wrong passwords share one counter, which is not reset by a success. Two unknown
// names and one wrong password make 1, 2, 3, and the third closes the screen even if the user
// answers Yes. The closing notice appears only when that last failure was a password. Returns true
// only if another try is open.
bool OperatorManagement::refuse(const QString &question, QLineEdit *retryBox, bool wrongPassword)
{
    ++m_failures;
    const bool retry = Messages::question(this, kTitle, question);
    if (retry) {
        retryBox->clear();
        retryBox->setFocus();
    } else {
        closeBoth();
    }
    if (m_failures >= kMostFailures) {
        if (wrongPassword)
            Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("对不起，您无权修改密码！"));
        closeBoth();
        return false;
    }
    return retry;
}

void OperatorManagement::checkOperator()
{
    guarded(this, [this] {
        const QString name = m_operator->currentText().trimmed();
        const std::optional<Row> row = operators().findByKey(Purview::name, name);
        if (!row) {
            refuse(QStringLiteral("操作员错误，请重新输入！"), m_operator->lineEdit(), false);
            return;
        }
        if (!Password::verify(row->text(Purview::password), m_oldPassword->text())) {
            refuse(QStringLiteral("原密码错误，请重新输入！"), m_oldPassword, true);
            return;
        }
        // Row id rather than name, since names need not be unique. setChecked(true) then locks
        // name and old password, so the form keeps showing the operator who was proven.
        m_checkedOperator = row->rowId();
        setChecked(true);
        m_newPassword->setFocus();
    });
}

void OperatorManagement::changePassword()
{
    // Both boxes are opened in advance: a refused entry locks them again through
    // backToNewPassword, while success leaves them open for the next operator.
    m_operator->setEnabled(true);
    m_oldPassword->setEnabled(true);
    const QString newPassword = m_newPassword->text().trimmed();
    auto backToNewPassword = [this] {
        m_operator->setEnabled(false);
        m_oldPassword->setEnabled(false);
        m_newPassword->setFocus();
    };
    if (newPassword.isEmpty()) {
        Messages::notice(this, kTitle, QStringLiteral("请输入新密码！"));
        backToNewPassword();
        return;
    }
    // Outer spaces are cut from both entries before comparing and hashing, so "abc " and "abc"
    // agree and the hash is made of "abc".
    if (newPassword != m_confirmation->text().trimmed()) {
        Messages::notice(this, kTitle, QStringLiteral("新密码输入有误，请重新输入！"));
        m_newPassword->clear();
        m_confirmation->clear();
        backToNewPassword();
        return;
    }
    guarded(this, [&] {
        // The operator whose password was proven, and no other of the same
        // name or of a name that only begins alike.
        Row changes;
        changes.set(Purview::password, Password::hash(newPassword));
        operators().update(Condition::raw(QStringLiteral("rowid = ?"), {m_checkedOperator}), changes);
        Messages::notice(this, kTitle, QStringLiteral("密码修改成功！"));
        m_oldPassword->clear();
        m_newPassword->clear();
        m_confirmation->clear();
        m_newPassword->setEnabled(false);
        m_confirmation->setEnabled(false);
        // The list may be holding the old row; the pointer is null if the list was not opened or
        // is gone.
        if (m_list)
            m_list->refill();
    });
}

void OperatorManagement::showOperatorList()
{
    guarded(this, [this] {
        // The operator list is the system administrator's alone, except on a
        // fresh installation, whose first operator is created here.
        const bool firstRun = operators().count() == 0;
        // Checked here as well as on the button, because the queued first-run call does not come
        // through the button. Once one operator exists, level 1 is required.
        if (!firstRun && !administratorLoggedIn())
            return;
        if (!m_list) {
            m_list = new OperatorList;
            connect(m_list, &RecordMaintenance::tableChanged, this, &OperatorManagement::reloadOperators);
            // Hiding keeps the list object, so the next call shows the same one again. The frame
            // is tested because closeBoth may already have cleared it.
            connect(m_list, &OperatorList::hideRequested, this, [this] {
                if (m_listFrame)
                    m_listFrame->hide();
            });
            m_listFrame = present(m_list, OperatorList::windowTraits());
        } else {
            m_listFrame->show();
            m_listFrame->raise();
        }
    });
}

void OperatorManagement::closeBoth()
{
    if (m_listFrame) {
        // Deferred deletion lets a handler still running in that window finish; clearing the
        // pointer at once keeps later calls away from the dying frame.
        m_listFrame->deleteLater();
        m_listFrame = nullptr;
    }
    closeScreen();
}

VESTROLO_REGISTER_SCREEN("modifypassword", OperatorManagement)

} // namespace vestrolo
