// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/paymentmethod.h"

#include "screens/patterns/deskform.h"
#include "store/tables/journal.h"

#include <QAction>

namespace vestrolo {

// Keeps the chosen payment method and one action that steps through the list. Every change goes
// through setMethod(), so the stored value and the menu text stay in step.
PaymentMethodChoice::PaymentMethodChoice(DeskForm *form, const QString &boxName, QObject *parent)
    : QObject(parent), m_next(new QAction(this))
{
    m_next->setObjectName(QStringLiteral("paymentMethod"));
    m_next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(m_next, &QAction::triggered, this, [this] {
        const QStringList methods = PaymentMethod::all();
        // With three methods, index 2 gives 3 % 3 = 0, the first again. A method not in the list
        // has index -1 and also leads to the first.
        setMethod(methods.at((methods.indexOf(m_method) + 1) % methods.size()));
    });
    form->addBoxAction(boxName, m_next);
    reset();
}

void PaymentMethodChoice::setMethod(const QString &method)
{
    m_method = method;
    m_next->setText(QStringLiteral("付款方式：%1（换下一种）").arg(method));
}

void PaymentMethodChoice::reset() { setMethod(PaymentMethod::cash); }

} // namespace vestrolo
