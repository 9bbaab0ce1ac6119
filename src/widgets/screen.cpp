// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/screen.h"

#include "store/sql/changefeed.h"
#include "store/trail/trail.h"
#include "widgets/boxes.h"
#include "widgets/composing.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWindow>

namespace vestrolo {

namespace {
QList<QPointer<Screen>> &openList()
{
    static QList<QPointer<Screen>> list;
    return list;
}
ScreenHost *g_host = nullptr;

// The window a write of this moment comes from, for the trail: the one
// holding the keys (a message box counts as its screen's), else the front
// one of those open.
QString frontScreenCaption()
{
    if (Screen *screen = Screen::of(QApplication::focusWidget()))
        return screen->windowTitle();
    for (qsizetype i = openList().size() - 1; i >= 0; --i)
        if (Screen *screen = openList()[i]; screen && screen->isVisible() && !screen->isClosing())
            return screen->windowTitle();
    return {};
}

// The window that had the focus before the current one.
QPointer<QWindow> g_previousFocus;
QPointer<QWindow> g_currentFocus;
// Without an application object nothing is marked as done, so a later screen can still start the
// tracking.
void trackFocusWindows()
{
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *now) {
        // A repeated report of the same window must not push it into g_previousFocus, or the
        // window before it would be forgotten.
        if (now == g_currentFocus)
            return;
        g_previousFocus = g_currentFocus;
        g_currentFocus = now;
    });
}

// Tab and Enter pass over a box while it is read-only: a box that only
// shows is reached by a click alone, and gets its own focus policy back when
// it opens again.
class ReadOnlyBoxesSkipped : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the events of the whole application, so the type is tested first; false lets each event
    // go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ReadOnlyChange)
            return false;
        auto *box = qobject_cast<QWidget *>(watched);
        bool readOnly = false;
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            readOnly = line->isReadOnly();
        else if (auto *multi = qobject_cast<MultiLineBox *>(watched))
            readOnly = multi->isReadOnly();
        else
            return false;
        static constexpr const char *kOwnPolicy = "vestroloOwnFocusPolicy";
        if (readOnly) {
            // Stored only once: a second change while still read-only would otherwise record
            // ClickFocus as the box's own policy.
            if (!box->property(kOwnPolicy).isValid())
                box->setProperty(kOwnPolicy, int(box->focusPolicy()));
            box->setFocusPolicy(Qt::ClickFocus);
        } else if (const QVariant own = box->property(kOwnPolicy); own.isValid()) {
            box->setFocusPolicy(Qt::FocusPolicy(own.toInt()));
            box->setProperty(kOwnPolicy, QVariant());
        }
        return false;
    }
};

// Runs in the Screen constructor, before a derived constructor's body builds its boxes, so their
// first setReadOnly() is noticed.
void skipReadOnlyBoxes()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new ReadOnlyBoxesSkipped(qApp));
}
} // namespace

bool Screen::activationIsFromAnotherWindow(QWidget *activated)
{
    if (qApp->property(kMessageBoxProperty).toBool())
        return false;
    // The window the focus comes from: the last focus window other than the
    // one being activated (the window system may not yet have told us of
    // the change).
    QWindow *activatedWindow = activated ? activated->windowHandle() : nullptr;
    // When a message box closes over a screen, the current focus window is either still the box or
    // already the screen. The first case takes the current one, the second the previous one; both
    // find the box.
    QWindow *previous = g_currentFocus && g_currentFocus != activatedWindow ? g_currentFocus.data() : g_previousFocus.data();
    if (previous) {
        const Qt::WindowType type = previous->type();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Tool)
            return false;
        if (QWidget *widget = QWidget::find(previous->winId()); widget && widget->property(kMessageBoxProperty).toBool())
            return false;
    }
    return true;
}

Screen::Screen(const QString &formName, const QString &caption, const WindowTraits &traits, QWidget *parent)
    : QWidget(parent), m_traits(traits)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    static const bool traced = (Trail::setWindowSource(frontScreenCaption), true);
    Q_UNUSED(traced);
    openList().append(this);
    trackFocusWindows();
    skipReadOnlyBoxes();
    Composing::install();
    // Ctrl+P and Ctrl+E: what the screen puts on paper or into a file.
    ScreenOutput::of(this);
}

Screen::~Screen()
{
    // Qt clears the guarded pointers only in the base destructors, so this entry still compares
    // equal to this here.
    openList().removeAll(this);
    openList().removeAll(nullptr);
}

QWidget *Screen::frame() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<Screen *>(this);
}

// m_closing is set first so that closeEvent() accepts a window without a close box, and a second
// call does nothing. Closing the sub-window normally reaches closeEvent(), which sets m_closed;
// close() then runs only if that did not happen. Deletion on close waits for the event loop, so
// the members can still be read.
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
    // A screen inside a sub-window is left out, as its frame() is the sub-window.
    if (event->type() == QEvent::WindowActivate && frame() == this && isVisible()) {
        // Activation that follows one of our message boxes is handled by
        // returnFromMessageBox().
        if (activationIsFromAnotherWindow(this))
            notifyActivated();
    }
    return QWidget::event(event);
}

bool answerEnter(QWidget *window, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier and still counts; Shift+Enter or Ctrl+Enter
    // does not.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(focus)) {
        // A disabled button still uses up the key.
        if (button->isEnabled())
            button->click();
        event->accept();
        return true;
    }
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QComboBox *>(focus)) {
        // On to the next box, exactly as Tab goes.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
        event->accept();
        return true;
    }
    return false;
}

void Screen::keyPressEvent(QKeyEvent *event)
{
    if (m_enterMovesOn && answerEnter(this, event))
        return;
    QWidget::keyPressEvent(event);
}

// onActivated() may itself cause another activation; the flag drops that nested call. Listeners to
// activated() hear of it after the screen's own work is done.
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
    // Callers get a list of their own, so closing a screen while walking it does not disturb the
    // walk.
    QList<Screen *> screens;
    for (const QPointer<Screen> &s : openList())
        if (s)
            screens << s.data();
    return screens;
}

// The host is borrowed, never deleted here, and must live as long as it is set. Without one,
// openForm() gives nullptr and present() simply shows the window, ignoring the traits.
void Screen::setHost(ScreenHost *host) { g_host = host; }
ScreenHost *Screen::host() { return g_host; }

Screen *Screen::openForm(const QString &formName) { return g_host ? g_host->openForm(formName) : nullptr; }

QWidget *Screen::present(QWidget *window, const WindowTraits &traits)
{
    if (g_host)
        return g_host->present(window, traits);
    window->show();
    return window;
}

void Screen::followOtherDesks(const QStringList &tables, const std::function<void()> &refresh)
{
    // With this as context the connection ends with the screen, so refresh may use its members.
    connect(&ChangeFeed::instance(), &ChangeFeed::changedElsewhere, this, [this, tables, refresh](const QStringList &changed) {
        if (!m_closing && ChangeFeed::touches(changed, tables))
            guarded(this, refresh);
    });
}

void refillItems(QComboBox *combo, const QStringList &texts, const QVariantList &data)
{
    const QString current = combo->currentIndex() >= 0 ? combo->currentText() : QString();
    const QVariant currentData = combo->currentData();
    const bool editable = combo->isEditable();
    const QString edited = editable ? combo->currentText() : QString();
    const int cursor = editable ? combo->lineEdit()->cursorPosition() : 0;
    // Blocks the combo's signals until the end, so refilling does not look like a choice by the
    // clerk.
    const QSignalBlocker block(combo);
    combo->clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        combo->addItem(texts[i], i < data.size() ? data[i] : QVariant());
    int index = -1;
    if (!current.isEmpty()) {
        // With data given, the item is found by its data, so a renamed entry stays chosen under
        // its new text.
        index = data.isEmpty() ? combo->findText(current) : combo->findData(currentData);
        if (index < 0) {
            // Gone from the list: the choice stays until the clerk changes it,
            // and the save tells what became of it.
            index = 0;
            // Expects the texts in ascending order: with 10, 20 and 40 listed, a vanished 30 goes
            // in at index 2.
            while (index < combo->count() && combo->itemText(index) < current)
                ++index;
            combo->insertItem(index, current, currentData);
        }
    }
    // Needed also for -1, since adding to an empty list selects its first item. It replaces the
    // typed text too, so that and then the cursor are put back afterwards.
    combo->setCurrentIndex(index);
    if (editable) {
        combo->setEditText(edited);
        combo->lineEdit()->setCursorPosition(cursor);
    }
}

} // namespace vestrolo
