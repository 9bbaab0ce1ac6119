// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace vestrolo {

class DeskForm;

// How the money of a desk window's coming save is paid: 现金 until the clerk
// picks another on an amount box (right-click, or Ctrl+M while the box has
// the focus, which moves on to the next method), and 现金 again after each
// save done.
class PaymentMethodChoice : public QObject {
    Q_OBJECT
public:
    PaymentMethodChoice(DeskForm *form, const QString &boxName, QObject *parent);

    QString method() const { return m_method; }
    void setMethod(const QString &method);
    void reset();

private:
    QAction *m_next;
    QString m_method;
};

} // namespace vestrolo
