#include "widgets/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>

namespace vestrolo {

namespace {
QList<QPointer<Screen>> &openList()
{
    static QList<QPointer<Screen>> list;
    return list;
}
ScreenHost *g_host = nullptr;
} // namespace

Screen::Screen(const QString &formName, const QString &caption, const WindowTraits &traits, QWidget *parent)
    : QWidget(parent), m_traits(traits)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    openList().append(this);
}

Screen::~Screen()
{
    openList().removeAll(this);
    openList().removeAll(nullptr);
}

QWidget *Screen::frame() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<Screen *>(this);
}

void Screen::closeScreen()
{
    if (m_closing)
        return;
    m_closing = true;
    QWidget *carrier = frame();
    if (carrier != this) {
        // Closing the sub-window closes the screen inside it.
        carrier->setAttribute(Qt::WA_DeleteOnClose);
        carrier->close();
    }
    if (!m_closed)
        close();
}

void Screen::closeEvent(QCloseEvent *event)
{
    // A window without a close box is closed only by its own buttons and
    // the shutdown handler.
    if (!m_traits.closeBox && !m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    m_closed = true;
    QWidget::closeEvent(event);
}

bool Screen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && frame() == this && isVisible()) {
        // Activation that follows one of our message boxes is handled by
        // returnFromMessageBox().
        if (!qApp->property(kMessageBoxProperty).toBool())
            notifyActivated();
    }
    return QWidget::event(event);
}

void Screen::notifyActivated()
{
    if (m_inActivation || m_closing)
        return;
    m_inActivation = true;
    onActivated();
    emit activated();
    m_inActivation = false;
}

void Screen::returnFromMessageBox()
{
    if (m_refreshAfterMessageBoxes)
        notifyActivated();
}

Screen *Screen::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *screen = qobject_cast<Screen *>(w))
            return screen;
    return nullptr;
}

QList<Screen *> Screen::openScreens()
{
    QList<Screen *> screens;
    for (const QPointer<Screen> &s : openList())
        if (s)
            screens << s.data();
    return screens;
}

void Screen::setHost(ScreenHost *host) { g_host = host; }
ScreenHost *Screen::host() { return g_host; }

Screen *Screen::openForm(const QString &formName)
{
    return g_host ? g_host->openForm(formName) : nullptr;
}

QWidget *Screen::present(QWidget *window, const WindowTraits &traits)
{
    if (g_host)
        return g_host->present(window, traits);
    window->show();
    return window;
}

} // namespace vestrolo
