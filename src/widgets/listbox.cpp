// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/listbox.h"

namespace vestrolo {

// Shows a column's value in a combo box even when no item matches it. setValue selects the
// matching item or puts the value into the placeholder text, and value reads it back from the
// selection or, without one, from m_value.
ListBox::ListBox(const QString &column, QWidget *parent) : QComboBox(parent)
{
    setObjectName(column);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // A value outside the items reads like any other value.
    QPalette look = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        look.setColor(group, QPalette::PlaceholderText, look.color(group, QPalette::ButtonText));
    setPalette(look);
    setCurrentIndex(-1);
}

void ListBox::setItems(const QStringList &items)
{
    // Read before clear() drops the selection: afterwards value() would fall back on m_value and
    // lose a choice the user made since setValue.
    const QString kept = value();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setValue(kept);
}

void ListBox::setValue(const QString &value)
{
    const QSignalBlocker block(this);
    const int at = findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(value.isEmpty() ? -1 : at);
    m_value = value;
    setPlaceholderText(at < 0 ? value : QString());
}

QString ListBox::value() const { return currentIndex() >= 0 ? currentText() : m_value; }

} // namespace vestrolo
