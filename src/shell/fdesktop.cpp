// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/fdesktop.h"

#include "store/runstate.h"
#include "store/tables/purview.h"
#include "widgets/picture.h"
#include "widgets/registry.h"

#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

namespace vestrolo {

namespace {
// Fills a toolbar on the main window from a fixed table of buttons, each of which opens a form by
// name or asks the host to quit. The screen itself has `shown` false, so Shell::openForm only
// parents it to the main window and never presents it; the toolbar is what the operator sees. The
// rights are read from RunState while the constructor runs, so the login must have filled RunState
// before this form is opened.
WindowTraits desktopTraits()
{
    WindowTraits traits;
    traits.insideMain = false;
    traits.shown = false;
    return traits;
}

// `picture` is a file name under :/images/, and an empty `opens` marks the button that quits.
struct Button {
    const char16_t *name;
    const char16_t *caption;
    const char16_t *picture;
    const char16_t *opens;
    QString area; // the operator's rights column it needs; empty: always enabled
};
} // namespace

Desktop::Desktop() : Screen(QStringLiteral("fdesktop"), QStringLiteral("Vestrolo"), desktopTraits())
{
    // Without a host, or with a main window of another type, this is null: the toolbar then has no
    // parent and is not docked.
    auto *window = qobject_cast<QMainWindow *>(host() ? host()->mainWindow() : nullptr);
    m_toolbar = new QToolBar(QStringLiteral("Vestrolo"), window);
    m_toolbar->setObjectName(QStringLiteral("desktoptoolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setAllowedAreas(Qt::TopToolBarArea);
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->toggleViewAction()->setEnabled(false);

    const Button buttons[] = {
        {u"kfyd", u"客房预定", u"be draw.ico", u"kfyd", Purview::desk},
        {u"zsdj", u"住宿登记", u"htmldoc.ico", u"zsdj", Purview::desk},
        {u"tsjz", u"退宿结帐", u"money.ico", u"tsjz", Purview::desk},
        {u"zscx", u"住宿查询", u"be magni.ico", u"zsquery", Purview::queries},
        {u"kfcx", u"客房查询", u"be heap.ico", u"kfquery", Purview::rooms},
        {u"ftck", u"房态查看", u"stash closed.ico", u"fangtaiquery", Purview::rooms},
        {u"sftx", u"宿费提醒", u"clock.ico", u"sftx", Purview::queries},
        {u"kfinfo", u"客房信息", u"be libbe.ico", u"kfmanage", Purview::records},
        {u"quit", u"退出", u"apps sto.ico", u"", {}},
    };
    // Purview 5 means nobody is logged in, so the test for at most 4 below keeps the form buttons
    // off then, whatever the flags say. Level 2 with the desk flag set gets the first three
    // buttons.
    const RunState &state = RunState::instance();
    for (const Button &b : buttons) {
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(QString::fromUtf16(b.name));
        button->setText(QString::fromUtf16(b.caption));
        button->setToolTip(QString::fromUtf16(b.caption));
        button->setIcon(QIcon(QStringLiteral(":/images/") + QString::fromUtf16(b.picture)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        const QString &area = b.area;
        const QString opens = QString::fromUtf16(b.opens);
        if (opens.isEmpty()) {
            connect(button, &QToolButton::clicked, this, [] {
                if (host())
                    host()->requestQuit();
            });
        } else {
            // Enabled once, now: rights change only at the next login.
            button->setEnabled(state.purview() <= 4 && state.flag(area));
            connect(button, &QToolButton::clicked, this, [opens] { openForm(opens); });
        }
        m_toolbar->addWidget(button);
    }
    auto *title = new QLabel(m_toolbar);
    title->setObjectName(QStringLiteral("title"));
    title->setPixmap(sharpPicture(QStringLiteral(":/images/title.bmp")));
    m_toolbar->addWidget(title);
    if (window)
        window->addToolBar(Qt::TopToolBarArea, m_toolbar);
}

// The main window owns the toolbar too and may have deleted it already; the QPointer is null then,
// and deleting null does nothing.
Desktop::~Desktop() { delete m_toolbar.data(); }

VESTROLO_REGISTER_SCREEN("fdesktop", Desktop)

} // namespace vestrolo
