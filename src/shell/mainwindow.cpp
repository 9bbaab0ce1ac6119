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
    setCentralWidget(m_ncover);
    // No menu of the toolkit's own: no toolbar menu on a right click.
    setContextMenuPolicy(Qt::PreventContextMenu);
    resize(1024, 720);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The shutdown handler ends the run; the window stays until it does.
    event->ignore();
    emit quitRequested();
}

} // namespace vestrolo
