// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/messages.h"

#include "store/sql/storeerror.h"
#include "widgets/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <algorithm>

namespace vestrolo {

namespace {

// The button of a box's details area, in the words of the other buttons.
class DetailsButtonWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QMessageBox") != 0)
            return {};
        if (qstrcmp(source, "Show Details...") == 0)
            return QStringLiteral("显示详细信息…");
        if (qstrcmp(source, "Hide Details...") == 0)
            return QStringLiteral("隐藏详细信息…");
        return {};
    }
    bool isEmpty() const override { return false; }
};

// A message box that opens centred over the window that asked (a screen's
// window inside the main window, or a window of its own), kept on the screen.
class CentredBox : public QMessageBox {
public:
    CentredBox(QWidget *parent, QWidget *over) : QMessageBox(parent), m_over(over) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // the box has its final size from here on
        if (!m_over || !m_over->isVisible())
            return;
        const QRect over(m_over->mapToGlobal(QPoint(0, 0)), m_over->size());
        QRect box(QPoint(0, 0), frameGeometry().size());
        box.moveCenter(over.center());
        if (const QScreen *screen = m_over->screen()) {
            const QRect room = screen->availableGeometry();
            box.moveLeft(std::clamp(box.left(), room.left(), std::max(room.left(), room.right() - box.width())));
            box.moveTop(std::clamp(box.top(), room.top(), std::max(room.top(), room.bottom() - box.height())));
        }
        move(box.topLeft());
    }

private:
    QPointer<QWidget> m_over;
};

class ModalBoxes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *parent, const QString &title, const QString &text) override
    {
        return showWithDetails(kind, parent, title, text, QString());
    }
    bool showWithDetails(BoxKind kind, QWidget *parent, const QString &title, const QString &text,
                         const QString &details) override
    {
        static DetailsButtonWords *words = [] {
            // The application owns it: it goes when the application does.
            auto *installed = new DetailsButtonWords(QCoreApplication::instance());
            QCoreApplication::installTranslator(installed);
            // The change of language goes out now, not into the first box's
            // own loop, where it would put back the buttons' English words.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            return installed;
        }();
        (void)words;
        Screen *asking = Screen::of(parent);
        CentredBox box(parent ? parent->window() : nullptr, asking ? asking->frame() : parent ? parent->window() : nullptr);
        if (!details.isEmpty())
            box.setDetailedText(details);
        // A box of no window (at start, before any window of its own) is not
        // to be hidden behind another program's windows.
        if (!parent)
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setProperty(Screen::kMessageBoxProperty, true);
        box.setWindowTitle(title);
        box.setText(text);
        switch (kind) {
        case BoxKind::Notice:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case BoxKind::Question:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
            box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
            break;
        case BoxKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        }
        if (QAbstractButton *ok = box.button(QMessageBox::Ok))
            ok->setText(QStringLiteral("确定"));
        // The window system gives the focus back to the screen a moment after
        // the box is gone; that activation belongs to the box, not to the user.
        // Wide enough for the title to be read in the window's caption (the
        // layout is final only now).
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
            grid->addItem(new QSpacerItem(300, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                          grid->columnCount());
        qApp->setProperty(Screen::kMessageBoxProperty, true);
        const bool yes = box.exec() == QMessageBox::Yes;
        QTimer::singleShot(300, qApp, [] { qApp->setProperty(Screen::kMessageBoxProperty, false); });
        return yes;
    }
};

std::unique_ptr<MessageBackend> &installed()
{
    static std::unique_ptr<MessageBackend> backend = std::make_unique<ModalBoxes>();
    return backend;
}

bool showBox(BoxKind kind, QWidget *parent, const QString &title, const QString &text, const QString &details = {},
             bool returnsToScreen = true)
{
    QPointer<Screen> screen = Screen::of(parent);
    const bool answer = details.isEmpty() ? installed()->show(kind, parent, title, text)
                                          : installed()->showWithDetails(kind, parent, title, text, details);
    // The focus comes back to the screen from the box.
    if (screen && returnsToScreen)
        screen->returnFromMessageBox();
    return answer;
}

} // namespace

void Messages::notice(QWidget *parent, const QString &title, const QString &text)
{
    showBox(BoxKind::Notice, parent, title, text);
}

void Messages::notice(QWidget *parent, const QString &title, const QString &text, const QString &details)
{
    showBox(BoxKind::Notice, parent, title, text, details);
}

void Messages::refusal(QWidget *box, const QString &text)
{
    showBox(BoxKind::Notice, box, QStringLiteral("操作失败！"), text, {}, false);
}

bool Messages::question(QWidget *parent, const QString &title, const QString &text)
{
    return showBox(BoxKind::Question, parent, title, text);
}

void Messages::plain(QWidget *parent, const QString &title, const QString &text) { showBox(BoxKind::Plain, parent, title, text); }

void Messages::setBackend(std::unique_ptr<MessageBackend> backend)
{
    installed() = backend ? std::move(backend) : std::make_unique<ModalBoxes>();
}

MessageBackend *Messages::backend() { return installed().get(); }

bool guarded(QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const StoreError &error) {
        Messages::notice(parent, QStringLiteral("操作失败！"), error.message(), error.details());
    } catch (const std::exception &error) {
        Messages::notice(parent, QStringLiteral("操作失败！"),
                         QStringLiteral("程序错误：%1").arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

} // namespace vestrolo
