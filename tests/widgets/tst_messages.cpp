// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message boxes, which every other test replaces by scripted ones:
// their kinds, captions and answers, and that each opens centred over the
// window that asked.
#include "shell/mainwindow.h"
#include "testhost.h"
#include "widgets/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// The static box calls return only when the box is answered, so showAndAnswer() is the one place
// that opens them and hands back what it saw. The tests compare that copy once the box is gone.
class MessagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Filled while the box is open, for nothing can be asked of the box after its answer.
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QPoint centre;
    };

    // Shows a box as the screen would, looks at it while it is open and
    // answers it with the button of that caption.
    bool showAndAnswer(BoxKind kind, QWidget *asking, const QString &caption, Seen &seen)
    {
        // Looks again every 10 ms until the active modal window is a visible QMessageBox. It is a
        // named std::function because it must queue itself; the reference captures hold since this
        // function waits inside the box call meanwhile.
        std::function<void()> look = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                QTimer::singleShot(10, this, look);
                return;
            }
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                seen.buttons << b->text();
            // The frame, title bar included, is what the eye sees centred; it is measured before
            // the click closes the box.
            seen.centre = box->frameGeometry().center();
            // The caption must match in full, mnemonic included: "是(&Y)", not "是". With no match
            // nothing is clicked and the box stays open.
            for (QAbstractButton *b : box->buttons())
                if (b->text() == caption)
                    click(b);
        };
        // Queued before the box opens, because the calls below block. The timer fires from the
        // box's own event loop.
        QTimer::singleShot(0, this, look);
        switch (kind) {
        case BoxKind::Notice:
            Messages::notice(asking, u"操作成功！"_qs, u"数据保存完毕"_qs);
            // A notice has no answer to give, so false stands for it, as the data rows expect; a
            // plain box does the same.
            return false;
        case BoxKind::Plain:
            Messages::plain(asking, u"数据备份"_qs, u"备份完毕"_qs);
            return false;
        case BoxKind::Question:
            break;
        }
        return Messages::question(asking, u"客房预定"_qs, u"确定要保存吗？"_qs);
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        // Comes after the host is built, so that no backend set during its construction stays in
        // force.
        Messages::setBackend(nullptr); // the real boxes
        host->loginAs(1);
    }
    void cleanup() { host.reset(); }

    void theBoxesAreModalWithTheirKindsAndAnswers_data()
    {
        // The enums travel as int, which QTest knows without registration, and are cast back for
        // use.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("notice") << int(BoxKind::Notice) << u"确定"_qs << false << int(QMessageBox::Warning)
                                << QStringList{u"确定"_qs};
        QTest::newRow("question, Yes") << int(BoxKind::Question) << u"是(&Y)"_qs << true << int(QMessageBox::Question)
                                       << QStringList{u"是(&Y)"_qs, u"否(&N)"_qs};
        QTest::newRow("question, No") << int(BoxKind::Question) << u"否(&N)"_qs << false << int(QMessageBox::Question)
                                      << QStringList{u"是(&Y)"_qs, u"否(&N)"_qs};
        QTest::newRow("plain") << int(BoxKind::Plain) << u"确定"_qs << false << int(QMessageBox::NoIcon)
                               << QStringList{u"确定"_qs};
    }
    void theBoxesAreModalWithTheirKindsAndAnswers()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(bool, answer);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        Screen *screen = host->open(u"kfyd"_qs);
        Seen seen;
        QCOMPARE(showAndAnswer(BoxKind(kind), screen, caption, seen), answer);
        QCOMPARE(int(seen.icon), icon);
        QStringList shown = seen.buttons;
        // Both lists are sorted, since the order in which a box lists its buttons is no part of
        // this test.
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
        QVERIFY(!seen.text.isEmpty());
    }

    void aBoxOpensCentredOverTheWindowThatAsked_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QPoint>("place"); // where the window stands
        QTest::newRow("inside, top left") << u"kfyd"_qs << QPoint(0, 0);
        QTest::newRow("inside, moved") << u"zsdj"_qs << QPoint(100, 80);
        QTest::newRow("a window of its own") << u"admin"_qs << QPoint(40, 60);
    }
    void aBoxOpensCentredOverTheWindowThatAsked()
    {
        QFETCH(QString, form);
        QFETCH(QPoint, place);
        QWidget *main = host->shell().window();
        // Out of any maximised state first, so that the fixed geometry decides the size.
        main->showNormal();
        main->setGeometry(0, 0, 1600, 1000);
        Screen *screen = host->open(form);
        screen->frame()->move(place);
        settle();
        // A frame inside the main window has a position relative to its parent; mapping its corner
        // gives the screen coordinates in which the box's centre is measured.
        const QRect frame(screen->frame()->mapToGlobal(QPoint(0, 0)), screen->frame()->size());
        Seen seen;
        showAndAnswer(BoxKind::Notice, screen, u"确定"_qs, seen);
        // Integer centres may round apart, so the two offsets together may reach 2: one pixel off
        // both ways passes, two across and one down does not.
        QVERIFY2((seen.centre - frame.center()).manhattanLength() <= 2,
                 qPrintable(u"box at %1,%2, window centre %3,%4"_qs.arg(seen.centre.x())
                                .arg(seen.centre.y())
                                .arg(frame.center().x())
                                .arg(frame.center().y())));
    }
};

QTEST_MAIN(MessagesTest)
#include "tst_messages.moc"
