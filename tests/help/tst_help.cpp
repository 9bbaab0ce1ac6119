// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help browser and the about box: the tree of contents in the menu's
// order with its pictures, the topic shown for the node clicked (groups keep
// it, except the one named like a topic), what a new house must do first,
// the form of the texts, leaving by "退出" or the close box, and both screens
// opened before any login.
#include "screens/help/helptopics.h"
#include "shell/mainwindow.h"
#include "testhost.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
// One top-level entry of the contents with the captions beneath it, in display order. An empty
// list stands for an entry with nothing to open, as 帮助 is.
struct Node {
    QString group;
    QStringList topics;
};
// The order is part of the expectation: the entry at index g must carry picture g + 1. 系统初始化
// occurs twice, as a group and as a topic of 系统维护, so a caption alone does not name a node. The 24
// topics and 帮助 together come to 25, the number of texts expected further down.
const QList<Node> kContents{
    {u"前台管理"_qs, {u"客房预定"_qs, u"住宿登记"_qs, u"调房登记"_qs, u"追加押金"_qs, u"退宿结帐"_qs}},
    {u"客房管理"_qs, {u"客房查询"_qs, u"房态查看"_qs}},
    {u"查询统计"_qs, {u"预定房查询"_qs, u"住宿查询"_qs, u"退宿查询"_qs, u"宿费提醒"_qs}},
    {u"挂帐管理"_qs, {u"挂帐查询"_qs, u"客人结帐"_qs}},
    {u"基础信息设置"_qs, {u"客房信息"_qs, u"客房类型信息"_qs, u"员工信息"_qs, u"挂帐单位信息"_qs}},
    {u"系统初始化"_qs, {u"本单位定义"_qs, u"业务部门定义"_qs, u"操作员管理"_qs, u"权限设置"_qs}},
    {u"系统维护"_qs, {u"系统初始化"_qs, u"数据备份"_qs, u"数据恢复"_qs}},
    {u"帮助"_qs, {}},
};

// Both sides of a picture comparison are brought to ARGB32, because QImage counts two images of
// different formats as unequal even when their pixels look alike.
QImage pictureOf(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}
// Numbers 1 to 8 belong to the groups and 9 is shared by the topics. A missing resource gives a
// null image, which then fails the comparison with a drawn icon.
QImage picture(int n) { return QImage(QStringLiteral(":/images/help%1.png").arg(n)).convertToFormat(QImage::Format_ARGB32); }
} // namespace

// init() gives every test a fresh house with the help screen already open, the tests of the about
// box included. The helpers work on whatever screen h points to at the moment of the call.
class HelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Not owned here, and good only while that screen is open. A test that closes the screen has
    // to set h again before it calls tree(), shown() or clickNode().
    Screen *h = nullptr;

    // Looked up at each call and not kept, so it follows h when a test opens the screen a second
    // time.
    QTreeWidget *tree() { return find<QTreeWidget>(h, u"topics"_qs); }
    // The widget hands its lines back separated by a bare \n, whatever line ends the text came
    // with. Comparisons with the raw texts therefore go through display().
    QString shown() { return find<QPlainTextEdit>(h, u"topicText"_qs)->toPlainText(); }
    // The node with that caption: a group, or a topic under the group given.
    QTreeWidgetItem *node(const QString &caption, const QString &group = {})
    {
        // With no group given, top-level captions alone are compared: 系统初始化 finds the group. With
        // 系统维护 as the group, the same caption finds the topic below it. A caption that is not
        // there gives null.
        for (int g = 0; g < tree()->topLevelItemCount(); ++g) {
            QTreeWidgetItem *top = tree()->topLevelItem(g);
            if (group.isEmpty() && top->text(0) == caption)
                return top;
            if (top->text(0) == group)
                for (int t = 0; t < top->childCount(); ++t)
                    if (top->child(t)->text(0) == caption)
                        return top->child(t);
        }
        return nullptr;
    }
    // Clicks a node as a person does, opening its group first by its plus box.
    void clickNode(const QString &caption, const QString &group = {})
    {
        QTreeWidgetItem *item = node(caption, group);
        // A failed check in a helper leaves the helper and not the test. The failure is recorded,
        // but the calling test runs on with the old topic still shown.
        QVERIFY(item);
        // A topic in a collapsed group has no place on the screen to click, so the group has to be
        // open before the topic's rectangle is asked for.
        if (QTreeWidgetItem *parent = item->parent(); parent && !parent->isExpanded()) {
            tree()->scrollToItem(parent);
            // Rectangles are in viewport coordinates and move with scrolling, so they are read
            // after scrollToItem() and not before.
            const QRect row = tree()->visualItemRect(parent);
            // The plus box is drawn in the indentation left of the row. With an indentation of 20
            // pixels a top-level row begins at x = 20, and the click lands at x = 10. A click on
            // the caption would select the group instead of opening it by its box.
            QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                              QPoint(row.left() - tree()->indentation() / 2, row.center().y()));
            QVERIFY(parent->isExpanded());
        }
        tree()->scrollToItem(item); // as a person scrolls to a node out of sight
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    }
    // Turns a raw text into the form shown() returns. It works on a copy, since replace() changes
    // the string it is called on.
    static QString display(const QString &text) { return QString(text).replace(u"\r\n"_qs, u"\n"_qs); }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3);
        h = host->open(u"help"_qs);
        // A failure in init() keeps the test itself from running, so the tests may use h without
        // checking it.
        QVERIFY(h);
    }
    void cleanup()
    {
        // A question that came up without a prepared answer fails the test here. It has to be
        // asked before reset(), which takes the recorded messages away with the host.
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void theTreeHoldsThePadsAndTheirScreensCollapsed()
    {
        QCOMPARE(h->windowTitle(), u"帮助"_qs);
        QCOMPARE(shown(), QString());
        // Checked before the loop, which takes items by the index of kContents and would get null
        // for a missing one.
        QCOMPARE(tree()->topLevelItemCount(), int(kContents.size()));
        for (int g = 0; g < kContents.size(); ++g) {
            QTreeWidgetItem *group = tree()->topLevelItem(g);
            QCOMPARE(group->text(0), kContents[g].group);
            QVERIFY(!group->isExpanded());
            // The first group, 前台管理, must show help1.png and the last, 帮助, help8.png.
            QCOMPARE(pictureOf(group->icon(0)), picture(g + 1));
            QStringList topics;
            for (int t = 0; t < group->childCount(); ++t) {
                topics << group->child(t)->text(0);
                const QIcon icon = group->child(t)->icon(0);
                QCOMPARE(pictureOf(icon), picture(9));
                // Unless told otherwise, Qt tints an icon's picture for the selected state. The
                // topic's icon must supply its own plain picture for that state too, so that the
                // row looks the same when clicked.
                QCOMPARE(pictureOf(icon, QIcon::Selected), picture(9));
            }
            // Comparing the whole list catches a missing, an extra and a misplaced topic alike.
            QCOMPARE(topics, kContents[g].topics);
        }
    }

    void everyTopicTellsHowToReachItsScreen()
    {
        for (const Node &group : kContents) {
            for (const QString &topic : group.topics) {
                clickNode(topic, group.group);
                const QString first = shown().section(u'\n', 0, 0);
                // The first step has to name both the menu and the entry in it. For 客房预定 it must
                // begin with 1、 and contain “前台管理”菜单 as well as “客房预定”.
                QVERIFY2(first.startsWith(u"1、"_qs) && first.contains(u"“"_qs + group.group + u"”菜单"_qs)
                             && first.contains(u"“"_qs + topic + u"”"_qs),
                         qPrintable(topic + u": "_qs + first));
            }
        }
    }

    void groupsKeepTheTopicShownExceptTheOneNamedLikeATopic()
    {
        clickNode(u"住宿登记"_qs, u"前台管理"_qs);
        const QString checkIn = shown();
        // Proves that a real text was loaded. Without it the comparisons below could pass with two
        // empty panes.
        QVERIFY(checkIn.contains(u"凭证号码"_qs));
        clickNode(u"前台管理"_qs);
        QCOMPARE(shown(), checkIn);
        clickNode(u"挂帐管理"_qs);
        QCOMPARE(shown(), checkIn);

        // This is the group, yet it shows a text, because a topic of the same caption exists under
        // 系统维护.
        clickNode(u"系统初始化"_qs);
        const QString initialisation = shown();
        QVERIFY(initialisation.contains(u"清空所有数据"_qs));
        // Another topic is shown in between, so that the next click has to load the text again and
        // cannot pass by leaving the pane as it was.
        clickNode(u"权限设置"_qs, u"系统初始化"_qs);
        QVERIFY(shown() != initialisation);
        clickNode(u"系统初始化"_qs, u"系统维护"_qs);
        QCOMPARE(shown(), initialisation);

        // 帮助 stands at the top level like a group but has a text of its own, two lines long.
        clickNode(u"帮助"_qs);
        QCOMPARE(shown().split(u'\n').size(), 2);
        QCOMPARE(shown(), display(HelpTopics::text(u"帮助"_qs)));
    }

    // What a new house must do first is told where a newcomer looks: a new
    // room takes guests only once set free, and the bill's heading is the
    // unit named under 本单位定义.
    void theFirstStepsOfANewHouseAreTold()
    {
        // The phrases are literal pieces of the help texts, so a rewording there has to be
        // repeated here. Note that the group comes first in the table, while clickNode() takes the
        // caption first.
        const struct {
            QString group, topic, told;
        } cases[] = {
            {u"前台管理"_qs, u"住宿登记"_qs, u"新添加的客房要先在“客房信息”中把房态设为“空闲”"_qs},
            {u"基础信息设置"_qs, u"客房信息"_qs, u"新客房的房态为空，选“空闲”后才能登记入住"_qs},
            {u"前台管理"_qs, u"退宿结帐"_qs, u"结帐单的标题是“本单位定义”中的单位名称"_qs},
            {u"系统初始化"_qs, u"本单位定义"_qs, u"单位名称是结帐单、住宿登记单、挂帐单位对帐单和营业日报的标题"_qs},
        };
        for (const auto &c : cases) {
            clickNode(c.topic, c.group);
            QVERIFY2(shown().contains(c.told), qPrintable(c.topic + u": "_qs + shown()));
        }
    }

    void everyTextIsANumberedListWithCarriageReturns()
    {
        const QStringList captions = HelpTopics::captions();
        // Adding or removing a help topic changes this number and, for a topic in the tree,
        // kContents as well.
        QCOMPARE(captions.size(), 25);
        int withNotes = 0;
        for (const QString &caption : captions) {
            const QString text = HelpTopics::text(caption);
            // Finds a \r without a \n after it or a \n without a \r before it. A text such as
            // "a\r\nb" passes, while "a\nb" fails.
            QVERIFY2(!text.contains(QRegularExpression(u"\r(?!\n)|(?<!\r)\n"_qs)), qPrintable(caption));
            const QStringList lines = text.split(u"\r\n"_qs);
            const qsizetype notes = lines.indexOf(u"注："_qs);
            const QStringList steps = notes < 0 ? lines : lines.mid(0, notes);
            QVERIFY2(lines.size() >= 2 && lines.size() <= 13, qPrintable(caption));
            for (qsizetype i = 0; i < steps.size(); ++i)
                QVERIFY2(steps[i].startsWith(QString::number(i + 1) + u'、'), qPrintable(caption + u": "_qs + steps[i]));
            if (notes >= 0) {
                ++withNotes;
                // The heading 注： must have at least one line after it.
                QVERIFY2(notes + 1 < lines.size(), qPrintable(caption));
            }
        }
        QCOMPARE(withNotes, 8);
    }

    void exitAsksFirstAndTheCloseBoxDoesNot()
    {
        clickNode(u"客人结帐"_qs, u"挂帐管理"_qs);
        const QString topic = shown();
        // The answer is prepared before the click, because the question is asked and answered
        // while the click is being handled.
        host->messages().no();
        click(button(h, u"退出"_qs));
        settle();
        // Exactly one question has been recorded. After the answer no, the same screen object must
        // still be there with its topic unchanged.
        QCOMPARE(host->messages().boxes(), (QList<Box>{question(u"帮助"_qs, u"真的想要退出吗？"_qs)}));
        QCOMPARE(screenNamed(u"help"_qs), h);
        QCOMPARE(shown(), topic);

        host->messages().yes();
        click(button(h, u"退出"_qs));
        settle();
        QVERIFY(!screenNamed(u"help"_qs));

        h = host->open(u"help"_qs);
        // The two questions asked so far are still recorded and would spoil the check that closing
        // the frame asks nothing.
        host->messages().clear();
        h->frame()->close();
        settle();
        QVERIFY(!screenNamed(u"help"_qs));
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void theAboutBoxNamesTheApplicationAndItsVersion()
    {
        Screen *about = host->open(u"about"_qs);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), u"关于Vestrolo"_qs);
        QVERIFY(qobject_cast<QMdiSubWindow *>(about->frame()));
        // The frame is an ordinary window inside the main window, but one that cannot be
        // maximized.
        QVERIFY(!(about->frame()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(find<QLabel>(about, u"appName"_qs)->text(), u"Vestrolo"_qs);
        QCOMPARE(find<QLabel>(about, u"version"_qs)->text(), u"版本号：v3.0"_qs);
        // The line below says which database this desk works on.
        const QString database = find<QLabel>(about, u"database"_qs)->text();
        // On a server the beginning and the database name are checked and the rest is left open.
        // With SQLite the whole line is fixed, and the folder is written with the platform's own
        // separators.
        if (host->onServer()) {
            QVERIFY2(database.startsWith(u"数据库：PostgreSQL"_qs) && database.contains(host->serverDatabase()),
                     qPrintable(database));
        } else {
            QCOMPARE(database, u"数据库：SQLite，位于 "_qs + QDir::toNativeSeparators(host->dataFolder()));
        }
        click(button(about, u"确定"_qs));
        settle();
        QVERIFY(!screenNamed(u"about"_qs));
    }

    // Enter and Return close the box as its default button 确定 does, wherever
    // the focus is in it.
    void enterClosesTheAboutBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("focusOnButton");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << false;
        QTest::newRow("Return on 确定") << int(Qt::Key_Return) << true;
    }
    void enterClosesTheAboutBox()
    {
        QFETCH(int, key);
        QFETCH(bool, focusOnButton);
        Screen *about = host->open(u"about"_qs);
        QPushButton *ok = button(about, u"确定"_qs);
        QVERIFY(ok->isDefault());
        // Without this the focus stays wherever opening the box has put it, which is the case the
        // first two rows try.
        if (focusOnButton)
            ok->setFocus(Qt::TabFocusReason);
        QWidget *focus = QApplication::focusWidget();
        // The help screen is open as well, so the key is sent only once the focus is known to lie
        // in the about box or on its frame.
        QVERIFY(focus && (focus == about->frame() || about->frame()->isAncestorOf(focus)));
        // A real Enter key of the keypad comes with the keypad modifier, and Return without it.
        QTest::keyClick(focus, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        settle();
        QVERIFY(!screenNamed(u"about"_qs));
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void bothOpenBeforeAnyLoginFromTheHelpPad()
    {
        h->closeScreen();
        settle();
        // The old house is gone before the new one is built. A plain assignment would construct
        // the second while the first still stood.
        host.reset();
        host = std::make_unique<TestHost>(); // nobody logged in
        MainWindow *window = host->shell().window();
        // The key goes to the main window, since no screen is open yet in this house.
        QTest::keyClick(window, Qt::Key_F1);
        settle();
        QVERIFY(screenNamed(u"help"_qs));
        auto *about = window->findChild<QAction *>(u"about"_qs);
        QVERIFY(about && about->isEnabled());
        about->trigger();
        settle();
        QVERIFY(screenNamed(u"about"_qs));
        // The screen h pointed to was closed above, so h is moved to the one now open.
        h = screenNamed(u"help"_qs);
    }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
