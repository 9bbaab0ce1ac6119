// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace vestrolo {

class DeskForm;

// 从客史填入 on a front-desk form: on the right-click menu of the name and ID
// boxes, and on F3 while either has the focus. It finds the guest the boxes
// point to in the register (House::guestForBoxes) and fills the boxes the
// register knows; a value the register lacks leaves its box as it is.
namespace GuestFill {

// The form's boxes, by name, that a guest of the register fills.
struct Boxes {
    QString name;
    QString idKind;
    QString idNumber;
    QString address;
    QString phone;
    QString employer;
};

inline const QString kCaption = QStringLiteral("从客史填入");

// Puts the action on the form; `filled` runs after a guest was filled in.
QAction *attach(QWidget *screen, DeskForm *form, const Boxes &boxes, std::function<void()> filled = {});

} // namespace GuestFill

} // namespace vestrolo
