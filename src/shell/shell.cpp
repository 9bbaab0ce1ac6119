// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/shell.h"

#include "screens/close/auditrun.h"
#include "shell/fitting.h"
#include "shell/mainwindow.h"
#include "shell/menumain.h"
#include "store/runstate.h"
#include "widgets/progresswindow.h"
#include "widgets/registry.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <unordered_map>

namespace vestrolo {

namespace {
// How often a request of the system to end looks again whether the work
// behind a progress window is over.
constexpr int kSystemRequestRetryMs = 200;
// The picture in every sub-window's title, decoded once a run rather than
// for every window opened.
QIcon windowIcon()
{
    const QString path = QStringLiteral(":/images/logo.bmp");
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture)) {
        picture = QPixmap(path);
        QPixmapCache::insert(path, picture);
    }
    return QIcon(picture);
}
} // namespace

Shell::Shell() : Shell(Options{}) {}

void Shell::endApplication()
{
    // Leaves the event loop unconditionally. QCoreApplication::quit() would
    // first ask every window to close again and give up at the first one
    // that refuses, leaving the program running without a way out.
    QCoreApplication::exit(0);
}

Shell::Shell(const Options &options)
    : m_options(options), m_window(std::make_unique<MainWindow>()), m_endApplication(endApplication)
{
    Screen::setHost(this);
}

Shell::~Shell()
{
    QList<QPointer<QWidget>> frames;
    for (Screen *screen : Screen::openScreens())
        frames << screen->frame();
    for (const QPointer<QWidget> &frame : frames)
        delete frame.data();
    if (Screen::host() == this)
        Screen::setHost(nullptr);
}

namespace {
// Fusion, with its standard icons (the title-bar buttons and system menu of
// every sub-window) made once a run instead of read from their files each
// time a window opens.
class Look : public QProxyStyle {
public:
    Look() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(icon, option, widget);
        const bool rightToLeft = widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
        const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
        auto found = m_icons.find(key);
        if (found == m_icons.end())
            found = m_icons.emplace(key, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
        return found->second;
    }

private:
    mutable std::unordered_map<int, QIcon> m_icons;
};
} // namespace

void Shell::applyLook()
{
    QApplication::setStyle(new Look);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
}

void Shell::start()
{
    // 1-2. A clean main window; dates as year.month.day with two digits.
    RunState::instance().resetToStartup();
    // 3. The splash screen, not waited for.
    if (m_options.showSplash)
        openForm(QStringLiteral("main"));
    // 4. Maximised, captioned "Vestrolo".
    m_window->setWindowTitle(QStringLiteral("Vestrolo"));
    m_window->showMaximized();
    // 5. Nobody is logged in: purview 5, every area flag false (done by the reset).
    // 6. The background window `ncover` is the main window's client area.
    // 7. The main menu; its area entries are disabled.
    MenuMain menu;
    menu.openForm = [this](const QString &form) { openForm(form); };
    menu.quit = [this] { myquit(); };
    menu.install(m_window.get());
    // 8. Left edge 0.
    m_window->move(0, m_window->y());
    // 9. Every request to quit runs the shutdown handler.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(m_window.get(), &MainWindow::quitRequested, this, &Shell::myquit);
    connect(m_window->ncover(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (!sub || sub == m_lastActive)
            return;
        m_lastActive = sub;
        if (auto *screen = qobject_cast<Screen *>(sub->widget()))
            screen->notifyActivated();
    });
    m_window->installEventFilter(this);
    // The night audit at the house's audit hour while the program runs.
    new NightAuditClock(m_window.get());
    // Dispatching splash and login windows before the main window shows
    // them on top of it.
    if (QWidget *splash = m_window->findChild<QWidget *>(QStringLiteral("main")))
        splash->raise();
}

bool Shell::eventFilter(QObject *watched, QEvent *event)
{
    // A window went away (closed, hidden or minimised): the one that comes
    // to the front takes the keys, once the window system has settled.
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && watched != m_window.get() && !m_focusPending
        && !m_quitting) {
        m_focusPending = true;
        QTimer::singleShot(0, this, &Shell::focusTheFrontWindow);
    }
    // The main window active again (from another window of its own): the
    // active sub-window's screen becomes active too. The return from a
    // message box is handled by the message service.
    if (watched == m_window.get() && event->type() == QEvent::WindowActivate
        && Screen::activationIsFromAnotherWindow(m_window.get())) {
        if (QMdiSubWindow *sub = m_window->ncover()->activeSubWindow())
            if (auto *screen = qobject_cast<Screen *>(sub->widget()))
                screen->notifyActivated();
    }
    return QObject::eventFilter(watched, event);
}

namespace {
// Gives the keys to a window's control: the one that had them last, else
// the first one Tab reaches.
void focusInside(QWidget *window)
{
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->isVisible() && window->isAncestorOf(focus))
        return;
    QWidget *last = window->focusWidget();
    if (last && last != window && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    window->setFocus(Qt::ActiveWindowFocusReason);
}
} // namespace

void Shell::focusTheFrontWindow()
{
    m_focusPending = false;
    if (m_quitting || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    QWidget *front = QApplication::activeWindow();
    if (!front || !front->isVisible()) {
        // The window system gave the keys to no window of ours: the main
        // window has them.
        front = m_window.get();
        front->activateWindow();
    }
    if (front != m_window.get()) {
        focusInside(front);
        return;
    }
    QMdiArea *area = m_window->ncover();
    QMdiSubWindow *sub = area->activeSubWindow();
    if (!sub || !sub->isVisible() || sub->isMinimized()) {
        sub = nullptr;
        // The front-most window still shown inside the main window.
        const QList<QMdiSubWindow *> stacked = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stacked.crbegin(); it != stacked.crend() && !sub; ++it)
            if ((*it)->isVisible() && !(*it)->isMinimized())
                sub = *it;
        if (sub)
            area->setActiveSubWindow(sub);
    }
    if (sub && sub->widget())
        focusInside(sub->widget());
}

Screen *Shell::openForm(const QString &formName)
{
    if (m_quitting)
        return nullptr;
    Screen *screen = ScreenRegistry::instance().create(formName);
    if (!screen)
        return nullptr;
    if (screen->traits().shown)
        present(screen, screen->traits());
    else
        screen->setParent(m_window.get(), Qt::Window);
    return screen;
}

QWidget *Shell::mainWindow() { return m_window.get(); }

QWidget *Shell::present(QWidget *widget, const WindowTraits &traits)
{
    // A sub-window draws its close button whenever it has a system menu, so
    // a window without a close box has no system menu either.
    Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (traits.closeBox)
        buttons |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    if (traits.minimizeBox)
        buttons |= Qt::WindowMinimizeButtonHint;
    if (traits.maximizeBox)
        buttons |= Qt::WindowMaximizeButtonHint;
    if (traits.stayOnTop)
        buttons |= Qt::WindowStaysOnTopHint;

    if (traits.insideMain) {
        auto *sub = new QMdiSubWindow;
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWidget(widget);
        sub->setWindowFlags(Qt::SubWindow | buttons);
        if (!traits.closeBox)
            sub->setSystemMenu(nullptr);
        sub->setWindowTitle(widget->windowTitle());
        sub->setWindowIcon(windowIcon());
        connect(widget, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        m_window->ncover()->addSubWindow(sub);
        // Adding the sub-window gives it a system menu again.
        sub->setWindowFlags(Qt::SubWindow | buttons);
        sub->adjustSize();
        fitInto(sub, m_window->ncover()->viewport()->size());
        if (traits.fixedSize)
            sub->setFixedSize(sub->size());
        if (traits.centred) {
            const QSize area = m_window->ncover()->viewport()->size();
            sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
        }
        sub->installEventFilter(this);
        sub->show();
        m_window->ncover()->setActiveSubWindow(sub);
        widget->setFocus();
        return sub;
    }

    widget->setParent(m_window.get(), Qt::Window | buttons);
    widget->adjustSize();
    {
        // The window system's title bar takes its share of the screen too.
        const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
        const int titleBar = widget->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        fitInto(widget, screen->availableGeometry().size() - QSize(0, titleBar));
    }
    if (traits.fixedSize)
        widget->setFixedSize(widget->size());
    if (traits.centred) {
        const QRect available = (widget->screen() ? widget->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        widget->move(available.center() - QPoint(widget->width() / 2, widget->height() / 2));
    }
    widget->installEventFilter(this);
    widget->show();
    widget->raise();
    widget->activateWindow();
    return widget;
}

void Shell::myquit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    // The list of open forms is taken before the first one closes, because
    // closing a form changes it.
    QList<QPointer<Screen>> snapshot;
    for (Screen *screen : Screen::openScreens())
        snapshot << screen;
    for (const QPointer<Screen> &screen : snapshot)
        if (screen && !screen->isClosing())
            screen->closeScreen();
    m_quit = true;
    m_window->allowClosing();
    m_endApplication();
}

void Shell::endOnSystemRequest()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<ProgressWindow *>(window) && window->isVisible()) {
            QTimer::singleShot(kSystemRequestRetryMs, this, &Shell::endOnSystemRequest);
            return;
        }
    myquit();
}

} // namespace vestrolo
