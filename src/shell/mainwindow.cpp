// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/mainwindow.h"

#include "widgets/picture.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPixmap>

namespace vestrolo {

MainWindow::MainWindow() : m_ncover(new QMdiArea(this))
{
    setObjectName(QStringLiteral("vestrolo"));
    setWindowTitle(QStringLiteral("Vestrolo"));
    // The background window: beneath every other window for the whole run.
    m_ncover->setObjectName(QStringLiteral("ncover"));
    m_ncover->setBackground(QBrush(sharpPicture(QStringLiteral(":/images/Bgfl031.gif"))));
    m_ncover->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ncover->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing a window brings back the one used before it.
    m_ncover->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_ncover);
    // No menu of the toolkit's own: no toolbar menu on a right click.
    setContextMenuPolicy(Qt::PreventContextMenu);
    resize(1024, 720);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window is a request to quit: the shutdown handler closes
    // every screen first and ends the run. Until it has run, the window stays.
    if (m_closingAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    emit quitRequested();
}

} // namespace vestrolo
