// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// help — 帮助
#pragma once

#include "widgets/screen.h"

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrolo {

// The help browser (form `help`, "帮助"): the contents of the whole
// application as a tree of the menu's pads and their screens, and the text
// of the topic last clicked. "退出" asks first; the close box does not.
class HelpBrowser : public Screen {
    Q_OBJECT
public:
    HelpBrowser();
    QTreeWidget *tree() const { return m_tree; }

private:
    void nodeChosen(QTreeWidgetItem *item);
    void askToLeave();

    QTreeWidget *m_tree;
    QPlainTextEdit *m_text;
};

} // namespace vestrolo
