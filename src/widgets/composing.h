// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

namespace vestrolo {

// Typing through an input method (fcitx5, ibus): while a text is being
// composed — the preedit shown under the cursor before the clerk picks the
// characters — nothing has been typed yet. A box that recomputes on every
// change must not hear of a composition, only of what it commits. So while
// only the preedit changes, a one-line box (or an editable combo box) keeps
// its change signals back; the commit then reaches it as typing, and a
// composition given up after it replaced a selection announces the box's new
// text when it ends.
//
// One filter serves every box of the application; every screen installs it.
class Composing : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Composing(QObject *parent) : QObject(parent) {}
    // Announces what a composition left in the box, when the box's signals
    // kept back a change that no commit has announced since.
    void settle(bool composing);

    QPointer<QLineEdit> m_edit; // the box of the composition under way
    QString m_announced;        // its text as last announced
    bool m_owed = false;        // a change was kept back
};

} // namespace vestrolo
