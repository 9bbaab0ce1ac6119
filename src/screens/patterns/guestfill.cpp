// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/guestfill.h"

#include "house/guests.h"
#include "screens/patterns/deskform.h"
#include "store/sql/store.h"
#include "store/tables/stays.h"
#include "widgets/messages.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>

namespace vestrolo {

// Creates the F3 action that fills a desk form from the guest register and hangs it on the name
// and ID number boxes. Each trigger checks that the name box is open for typing, looks the guest
// up from the current box texts, and either tells the user that nobody was found or copies the
// values over. The screen owns the action.
QAction *GuestFill::attach(QWidget *screen, DeskForm *form, const Boxes &boxes, std::function<void()> filled)
{
    auto *action = new QAction(kCaption, screen);
    action->setObjectName(QStringLiteral("guestFill"));
    action->setShortcut(QKeySequence(Qt::Key_F3));
    action->setShortcutVisibleInContextMenu(true);
    form->addBoxAction(boxes.name, action);
    form->addBoxAction(boxes.idNumber, action);
    // The lambda keeps its own copies of boxes and filled, since it runs long after attach() has
    // returned; form is a plain pointer and must live as long as the action can fire.
    QObject::connect(action, &QAction::triggered, screen, [screen, form, boxes, filled] {
        // Outside an entry the boxes only show what was saved.
        if (const auto *name = qobject_cast<QLineEdit *>(form->box(boxes.name)); name && name->isReadOnly())
            return;
        std::optional<House::GuestRecord> found;
        if (!guarded(screen, [&] {
                found = House::guestForBoxes(Store::current(), form->text(boxes.name), form->text(boxes.idKind),
                                             form->text(boxes.idNumber));
            }))
            return;
        if (!found) {
            Messages::notice(screen, kCaption, QStringLiteral("客史档案中没有这位客人！"));
            return;
        }
        const auto fill = [form](const QString &box, const QString &value) {
            if (!value.isEmpty())
                form->setText(box, value);
        };
        fill(boxes.name, found->name);
        // The check-in's list has its own five kinds: another kind stays unchosen.
        if (idKinds().contains(found->idKind))
            form->setText(boxes.idKind, found->idKind);
        fill(boxes.idNumber, found->idNumber);
        fill(boxes.address, found->address);
        fill(boxes.phone, found->phone);
        fill(boxes.employer, found->employer);
        // The callback is optional, and calling an empty std::function would throw.
        if (filled)
            filled();
    });
    return action;
}

} // namespace vestrolo
