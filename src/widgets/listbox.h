// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QComboBox>

namespace vestrolo {

// A drop-down list for a column. A stored value that is not among its items
// (a room type deleted since) is shown as it is and given back unless the
// user chooses another item.
class ListBox : public QComboBox {
    Q_OBJECT
public:
    explicit ListBox(const QString &column, QWidget *parent = nullptr);
    void setItems(const QStringList &items); // keeps the value
    void setValue(const QString &value);
    QString value() const;

private:
    QString m_value;
};

} // namespace vestrolo
