// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/fixed2.h"
#include "widgets/screen.h"
#include "widgets/stepcombo.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace vestrolo {

// The command buttons of every front-desk screen: a start button ("登记", on
// the check-out screen "结帐"), "保存", "取消" and "退出", with the screen's
// two states. Idle: the inputs are locked and only the start button and
// "退出" work. Entry: the inputs are open and only "保存" and "取消" work.
// The boxes are the screen's own; the screen says which ones the entry opens
// and what happens at each step, and states its own deviations through the
// hooks and outcomes below.
class DeskEntry : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Entry };

    // Where a save (or a declined save) leaves the screen.
    enum class Outcome {
        KeepEntry,   // the entry goes on (refused input, No to the question)
        Idle,        // inputs locked, idle buttons
        IdleButtons, // idle buttons, the inputs left as they are
    };

    struct Config {
        QString title; // the screen's caption: the title of its questions
        QString startCaption = QStringLiteral("登记");
        QList<QWidget *> inputs; // opened by the start button, locked in the idle state
        // Fills the boxes for a new entry once the inputs are open; false
        // refuses the entry (the screen has said why) and stays idle.
        std::function<bool()> start;
        // After Yes to "确定要保存吗？".
        std::function<Outcome()> save;
        // After No to it (the entry goes on unless the screen says otherwise).
        std::function<Outcome()> declined;
        // Asked before cancelling; false keeps the entry. None: no question.
        std::function<bool()> confirmCancel;
        // After the entry is cancelled, before the idle state.
        std::function<void()> cancelled;
        // Every change of state, for the boxes whose lock follows other rules.
        std::function<void(State)> stateChanged;
    };

    explicit DeskEntry(Config config, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *exitButton() const { return m_exit; }

    // Puts the screen into the idle state (on opening).
    void goIdle();

    // Opens or locks an input the way the pattern does: text boxes become
    // read-only (their text stays readable), lists and other controls are
    // disabled.
    static void setOpen(QWidget *input, bool open);
    // Gives a screen's locked boxes their look (grey, as a locked box is).
    static void styleLockedBoxes(QWidget *screen);

    // --- the pieces every front-desk screen is built of ---------------------
    // Its window: inside the main window, centred, with a close box; the
    // form keeps its size.
    static WindowTraits windowTraits();
    // Lays a front-desk screen out: what the caller adds to the layout
    // (its form of labelled boxes, then these buttons) from top to bottom.
    static QVBoxLayout *screenLayout(QWidget *screen);
    // A drop-down list of fixed items (no typing) with nothing chosen.
    static QComboBox *dropDown(const QString &objectName, const QStringList &items);
    // A box that only shows: never typed into, reached by a click alone.
    template <typename Box>
    static Box *locked(Box *box)
    {
        box->setReadOnly(true);
        return box;
    }

private:
    void beginEntry();
    void saveEntry();
    void cancelEntry();
    void apply(Outcome outcome);
    void setButtons(State state);

    Config m_config;
    State m_state = State::Idle;
    QPushButton *m_start;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QPushButton *m_exit;
};

// The room type box of the reservation and the check-in: the types of
// `tabkflx` in stored order, typing allowed. Choosing a type, or Enter on the
// type shown, gives that type's list price; Page Down and Page Up step
// through the types and show one without giving its price.
class RoomTypeBox : public StepCombo {
    Q_OBJECT
public:
    // The box of `table`.`客房类型`, as wide as that column.
    explicit RoomTypeBox(const QString &table, QWidget *parent = nullptr);
    // Reads the types again; nothing is shown then.
    void reload();

signals:
    void priceChosen(vestrolo::Fixed2 price);

private:
    void give(int index);
    void enteredOnShown();

    std::vector<std::pair<QString, Fixed2>> m_types; // name and list price, in stored order
};

} // namespace vestrolo
