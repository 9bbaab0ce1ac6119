// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Actions put on a front-desk form's boxes: on the box's right-click menu
// after its own editing actions, and on their key while the box has the
// focus, never while another box has it.
#include "screens/patterns/deskform.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class DeskFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

private slots:
    void init() { host = std::make_unique<TestHost>(TestHost::Options{.startShell = false}); }
    void cleanup() { host.reset(); }

    void anActionOnABoxIsOnItsMenuAndItsKey()
    {
        QWidget window;
        auto *form =
            new DeskForm(Tables::stays, {{Stays::name, u"姓名"_qs}, {Stays::deposit, u"预付金额"_qs, DeskBox::Amount, 1}});
        auto *layout = new QVBoxLayout(&window);
        layout->addLayout(form);
        int fills = 0;
        QAction fill(u"从客史填入"_qs);
        fill.setShortcut(QKeySequence(u"F4"_qs));
        connect(&fill, &QAction::triggered, [&] { ++fills; });
        form->addBoxAction(Stays::name, &fill);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const QString &name : {Stays::name, Stays::deposit}) {
            QWidget *box = form->box(name);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(box, &event);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
            QStringList texts;
            for (QAction *action : menu->actions())
                if (!action->isSeparator())
                    texts << action->text();
            // The box's own editing actions stay, ours comes last; the other
            // box keeps its plain menu.
            QVERIFY(texts.size() > 1);
            QCOMPARE(texts.last() == u"从客史填入"_qs, name == Stays::name);
            if (name == Stays::name) {
                menu->actions().last()->trigger();
                QCOMPARE(fills, 1);
            }
            menu->close();
        }

        form->box(Stays::deposit)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(fills, 1);
        form->box(Stays::name)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(fills, 2);
    }
};

QTEST_MAIN(DeskFormTest)
#include "tst_deskform.moc"
