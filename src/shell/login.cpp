// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/login.h"

#include "store/password.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/purview.h"
#include "store/trail/trail.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/picture.h"
#include "widgets/registry.h"
#include "widgets/stepcombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vestrolo {

namespace {
// Checks a typed name and password against the operator table and, on a match, hands the level and
// area flags to RunState, opens the desktop toolbar and closes itself. confirm() drives this: a
// wrong name or password goes through noteFailure() and then refuse(), which counts the attempts
// and decides whether the screen stays. RunState must be filled before `fdesktop` opens, because
// that screen reads the rights only in its constructor.
const QString kTitle = QStringLiteral("系统登录");

// With `insideMain` false, Shell::present makes this a window of its own instead of a sub-window
// of the background area.
WindowTraits loginTraits()
{
    WindowTraits traits;
    traits.insideMain = false;
    traits.maximizeBox = false;
    return traits;
}
} // namespace

Login::Login() : Screen(QStringLiteral("admin"), kTitle, loginTraits())
{
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(sharpPicture(QStringLiteral(":/images/logo.bmp")));

    // Page Down and Page Up step through the operators in table order.
    m_operator = new StepCombo(Purview::name, true);
    m_operator->setMinimumWidth(180);
    m_operator->lineEdit()->setMaxLength(Schema::width(Purview::table, Purview::name));
    // Runs before the password box exists, so reloadOperators() must touch nothing but the
    // operator box.
    reloadOperators();

    m_password = new PasswordBox(Purview::password);

    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &Login::confirm);
    // Enter moves from the name to the password and confirms from there.
    connect(m_operator, &StepCombo::entered, m_password, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &Login::confirm);
    setEnterMovesOn(false);
    connect(exit, &QPushButton::clicked, this, &Login::leave);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("操作员：")), 0, 0);
    form->addWidget(m_operator, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密码：")), 1, 0);
    form->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    form->addLayout(buttons, 2, 0, 1, 2);
    form->setVerticalSpacing(12);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addWidget(logo, 0, Qt::AlignTop);
    layout->addLayout(form);
    m_operator->setFocus();
}

// Rebuilds the list without losing a half-typed name: the text is saved first, since clearing the
// box empties it, and put back at the end.
void Login::reloadOperators()
{
    guarded(this, [this] {
        const QString typed = m_operator->currentText();
        const QSignalBlocker block(m_operator);
        m_operator->clear();
        m_operator->addItems(Store::current().table(Purview::table).texts(Purview::name));
        // Filling an empty combo box selects its first item. Index -1 undoes that but also blanks
        // the edit line, so the typed text has to be restored after it.
        m_operator->setCurrentIndex(-1);
        m_operator->setEditText(typed);
        m_operator->resetPosition();
    });
}

void Login::onActivated() { reloadOperators(); }

void Login::confirm()
{
    guarded(this, [this] {
        // Spaces around the name are dropped, but the password is taken exactly as typed.
        const QString name = m_operator->currentText().trimmed();
        const QString password = m_password->text();
        Table operators = Store::current().table(Purview::table);
        if (operators.count() == 0) {
            // First run: the operator screen creates the system administrator.
            // The login waits behind it and lists him when it comes back.
            if (Screen *setup = openForm(QStringLiteral("modifypassword"))) {
                // Hidden, not closed, so that this screen is still there to answer when the
                // operator screen is destroyed. Should the login go first, having it as the
                // context drops the connection.
                hide();
                connect(setup, &QObject::destroyed, this, [this] {
                    reloadOperators();
                    show();
                    raise();
                    activateWindow();
                    m_operator->setFocus();
                });
            }
            return;
        }
        const std::optional<Row> row = operators.findByKey(Purview::name, name);
        if (!row) {
            noteFailure(name);
            refuse(QStringLiteral("操作员错误，请重新输入！"), m_operator->lineEdit());
            return;
        }
        const QString stored = row->text(Purview::password);
        if (!Password::verify(stored, password)) {
            noteFailure(name);
            refuse(QStringLiteral("密码错误，请重新输入！"), m_password);
            return;
        }
        // Possible only here, where the typed password is known to match and can be hashed anew.
        // The row id limits the update to this operator.
        if (Password::needsRehash(stored)) {
            Row stronger;
            stronger.set(Purview::password, Password::hash(password));
            operators.update(Condition::raw(QStringLiteral("rowid = ?"), {row->rowId()}), stronger);
        }
        // Flags are passed on by position: flags[0] belongs to the first name in areaFlagNames(),
        // so both must keep the same order.
        std::array<bool, 7> flags{};
        for (int i = 0; i < 7; ++i)
            flags[size_t(i)] = row->logical(RunState::areaFlagNames()[i]);
        RunState::instance().login(row->text(Purview::level).trimmed().toInt(), flags, row->text(Purview::name).trimmed());
        Trail::record(Store::current(), Trail::entry(Trail::Action::login, Purview::table, name));
        m_password->clear();
        openForm(QStringLiteral("fdesktop"));
        closeScreen();
    });
}

// Called before refuse() asks its question, so the attempt is recorded whatever the answer is.
void Login::noteFailure(const QString &name)
{
    Trail::Entry failed = Trail::entry(Trail::Action::loginFailed, Purview::table, name);
    failed.operatorName = name;
    Trail::record(Store::current(), failed);
}

// Wrong names and wrong passwords share one count, and only the box at fault is cleared. With a
// limit of 3, two wrong names and one wrong password close the screen, even if the third question
// is answered with Yes.
void Login::refuse(const QString &question, QLineEdit *retryBox)
{
    ++m_failures;
    if (Messages::question(this, kTitle, question)) {
        retryBox->clear();
        retryBox->setFocus();
    } else {
        Messages::notice(this, kTitle, QStringLiteral("不要乱来！"));
        closeScreen();
        return;
    }
    if (m_failures >= kMostFailures)
        closeScreen();
}

// Answering No leaves the typed text and the count of failures as they were.
void Login::leave()
{
    if (Messages::question(this, kTitle, QStringLiteral("真的想要退出吗？")))
        closeScreen();
}

VESTROLO_REGISTER_SCREEN("admin", Login)

} // namespace vestrolo
