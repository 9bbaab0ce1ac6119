// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QComboBox>
#include <functional>
#include <optional>

namespace vestrolo {

// A combo box that Page Down and Page Up step through a table's order,
// stopping at the last and at the first row, and in which Enter asks for a
// look-up of what it shows and then moves on to the next box (unless the
// look-up put the focus elsewhere). By default the steps go through its own
// items, from the item it shows or whose name was typed; a screen whose steps
// run over other rows than the items sets a stepper.
class StepCombo : public QComboBox {
    Q_OBJECT
public:
    // The text after `from` (direction +1) or before it (−1); nullopt to stay.
    using Stepper = std::function<std::optional<QString>(const QString &from, int direction)>;

    StepCombo(const QString &objectName, bool editable, QWidget *parent = nullptr);

    void setStepper(Stepper stepper) { m_stepper = std::move(stepper); }
    // Forgets the place in the items (after the items are rebuilt).
    void resetPosition() { m_position = -1; }
    int position() const { return m_position; }
    // Shows a text without counting as the user's choice.
    void showText(const QString &text);

signals:
    // Page Down or Page Up moved to another row; its text is shown.
    void stepped(const QString &text);
    // Enter was pressed on what the box shows.
    void entered(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(int direction);

    Stepper m_stepper;
    int m_position = -1; // the place among the items, for stepping through them
};

} // namespace vestrolo
