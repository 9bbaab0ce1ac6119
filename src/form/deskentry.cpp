/*
 * Runs the button row of an entry screen, which is either idle, with the inputs locked and start
 * and exit enabled, or in an entry, with the inputs open and save and cancel enabled. What an
 * entry does is left to the callbacks in m_config; beginEntry(), saveEntry() and cancelEntry()
 * call them and turn the result into the next state. setButtons() changes m_state and the buttons
 * together, and goIdle() locks the inputs as well. The constructor sets no state, so the owning
 * screen calls goIdle() once its inputs exist.
 */
#include "form/deskentry.h"

#include "widgets/messages.h"
#include "widgets/screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>

namespace vestrolo {

DeskEntry::DeskEntry(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("deskentry"));
    m_start = new QPushButton(m_config.startCaption);
    m_save = new QPushButton(QStringLiteral("保存"));
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_exit = new QPushButton(QStringLiteral("退出"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QPushButton *b : {m_start, m_save, m_cancel, m_exit}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        layout->addWidget(b);
    }
    layout->addStretch();
    connect(m_start, &QPushButton::clicked, this, &DeskEntry::beginEntry);
    connect(m_save, &QPushButton::clicked, this, &DeskEntry::saveEntry);
    connect(m_cancel, &QPushButton::clicked, this, &DeskEntry::cancelEntry);
    connect(m_exit, &QPushButton::clicked, this, [this] {
        if (Screen *screen = Screen::of(this))
            screen->closeScreen();
    });
}

// A locked line edit can still be clicked to select and copy its text, but Tab passes it by.
// Inputs that are neither line edits nor plain text edits, such as combo boxes, are disabled
// instead.
void DeskEntry::setOpen(QWidget *input, bool open)
{
    if (auto *line = qobject_cast<QLineEdit *>(input)) {
        line->setReadOnly(!open);
        line->setFocusPolicy(open ? Qt::StrongFocus : Qt::ClickFocus);
        // The locked look follows the read-only property.
        line->style()->unpolish(line);
        line->style()->polish(line);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(input)) {
        plain->setReadOnly(!open);
    } else {
        input->setEnabled(open);
    }
}

void DeskEntry::styleLockedBoxes(QWidget *screen)
{
    screen->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background-color: palette(window); }"));
}

void DeskEntry::setButtons(State state)
{
    m_state = state;
    const bool idle = state == State::Idle;
    m_start->setEnabled(idle);
    m_exit->setEnabled(idle);
    m_save->setEnabled(!idle);
    m_cancel->setEnabled(!idle);
    if (m_config.stateChanged)
        m_config.stateChanged(state);
}

void DeskEntry::goIdle()
{
    for (QWidget *input : m_config.inputs)
        setOpen(input, false);
    setButtons(State::Idle);
}

// The inputs open before the start callback runs, so it can fill them and set the focus. If it
// returns false or fails, goIdle() locks them again.
void DeskEntry::beginEntry()
{
    for (QWidget *input : m_config.inputs)
        setOpen(input, true);
    setButtons(State::Entry);
    bool entered = true;
    if (m_config.start && !guarded(this, [&] { entered = m_config.start(); }))
        entered = false;
    if (!entered)
        goIdle();
}

void DeskEntry::saveEntry()
{
    if (m_state != State::Entry)
        return;
    // This stands when the clerk answers no and there is no declined callback.
    Outcome outcome = Outcome::KeepEntry;
    if (Messages::question(this, m_config.title, QStringLiteral("确定要保存吗？"))) {
        // A save that fails half way has written nothing; the entry goes on.
        if (m_config.save && !guarded(this, [&] { outcome = m_config.save(); }))
            outcome = Outcome::KeepEntry;
    } else if (m_config.declined) {
        guarded(this, [&] { outcome = m_config.declined(); });
    }
    apply(outcome);
}

void DeskEntry::cancelEntry()
{
    if (m_state != State::Entry)
        return;
    if (m_config.confirmCancel && !m_config.confirmCancel())
        return;
    // The entry ends even if this callback fails.
    if (m_config.cancelled)
        guarded(this, [&] { m_config.cancelled(); });
    goIdle();
}

void DeskEntry::apply(Outcome outcome)
{
    switch (outcome) {
    case Outcome::KeepEntry:
        break;
    case Outcome::Idle:
        goIdle();
        break;
    // The buttons go back to idle while the inputs stay as they are.
    case Outcome::IdleButtons:
        setButtons(State::Idle);
        break;
    }
}

WindowTraits DeskEntry::windowTraits()
{
    WindowTraits traits;
    traits.maximizeBox = false;
    return traits;
}

QComboBox *DeskEntry::dropDown(const QString &objectName, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(items);
    // Adding items to an empty box selects the first one; -1 leaves the choice to the clerk.
    box->setCurrentIndex(-1);
    return box;
}

} // namespace vestrolo
