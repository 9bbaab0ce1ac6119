// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Typing through an input method: a text being composed (the preedit shown
// under the cursor) is not typed yet, so the boxes that recompute on every
// change wait for its commit; a composition given up leaves what the box
// shows; a half-composed search value is never searched for.
#include "querytest.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
Fixed2 f(const char16_t *text) { return *Fixed2::parse(QString::fromUtf16(text)); }

// An input method's events go to the widget that has the keyboard focus: the
// box, or the combo box whose line it is.
void sendToFocus(QInputMethodEvent &event) { QApplication::sendEvent(QApplication::focusWidget(), &event); }
// Starts composing over the selection, or changes what is being composed.
void compose(const QString &preedit)
{
    QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1)});
    sendToFocus(event);
}
// Ends the composition with the characters chosen.
void commit(const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    sendToFocus(event);
}
// Ends the composition with nothing chosen (Escape in the input method).
void giveUp()
{
    QInputMethodEvent event;
    sendToFocus(event);
}
// Focuses a box and selects what it holds, as a clerk does to type anew.
void selectAllIn(QWidget *box)
{
    box->window()->activateWindow();
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::MouseFocusReason);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->lineEdit()->selectAll();
    else
        static_cast<QLineEdit *>(box)->selectAll();
}
} // namespace

class ComposingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    QString boxText(Screen *screen, const QString &box) { return find<QLineEdit>(screen, box)->text(); }

    // Opens a front-desk screen and brings it to where the box under test
    // holds a value that another box is computed from.
    Screen *prepared(const QString &form)
    {
        Screen *screen = host->open(form);
        if (form == u"kfyd") {
            click(button(screen, u"登记"_qs));
            choose(find<QComboBox>(screen, u"客房类型"_qs), u"标准间"_qs);
            typeInto(find<QLineEdit>(screen, u"预住天数"_qs), u"2"_qs);
        } else if (form == u"zsdj") {
            click(button(screen, u"登记"_qs));
            typeInto(find<QComboBox>(screen, u"房间号"_qs), u"101"_qs);
            typeInto(find<QLineEdit>(screen, u"预住天数"_qs), u"2"_qs);
            choose(find<QComboBox>(screen, u"结款方式"_qs), u"折扣"_qs);
        } else if (form == u"tsjz") {
            click(button(screen, u"结帐"_qs));
            choose(find<QComboBox>(screen, u"stays"_qs), u"2003-07-15ZSD0001"_qs);
        }
        return screen;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>(TestHost::Options{.now = QDateTime(QDate(2003, 7, 17), QTime(11, 0, 0))});
        host->loginAs(3, u"张三"_qs);
        host->insert(Tables::roomTypes,
                     Row().set(u"类型编号"_qs, u"LX00001"_qs).set(u"客房类型"_qs, u"标准间"_qs).set(u"价格"_qs, f(u"150")));
        for (const auto &[number, price, status] :
             {std::tuple{u"101"_qs, u"150", u"空闲"_qs}, {u"201"_qs, u"120", u"空闲"_qs}, {u"301"_qs, u"100", u"入住"_qs}})
            host->insert(Tables::rooms, Row()
                                            .set(u"房间号"_qs, number)
                                            .set(u"房间类型"_qs, u"标准间"_qs)
                                            .set(u"价格"_qs, f(price))
                                            .set(u"房态"_qs, status));
        host->insert(Tables::stays, Row()
                                        .set(u"凭证号码"_qs, u"2003-07-15ZSD0001"_qs)
                                        .set(u"姓名"_qs, u"李四"_qs)
                                        .set(u"房间号"_qs, u"301"_qs)
                                        .set(u"客房类型"_qs, u"标准间"_qs)
                                        .set(u"房间价格"_qs, f(u"100"))
                                        .set(u"住宿日期"_qs, QDate(2003, 7, 15))
                                        .set(u"住宿时间"_qs, u"09:00:00"_qs)
                                        .set(u"结款方式"_qs, u"折扣"_qs)
                                        .set(u"折扣"_qs, f(u"100"))
                                        .set(u"是否结帐"_qs, false));
    }
    void cleanup()
    {
        QCOMPARE(host->messages().unansweredQuestions(), 0);
        host.reset();
    }

    void aCompositionIsTypedOnlyWhenItIsCommitted_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("derived");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("reservation days") << u"kfyd"_qs << u"预住天数"_qs << u"san"_qs << u"3"_qs << u"预付金额"_qs
                                          << u"300.00"_qs << u"450.00"_qs;
        QTest::newRow("check-in room number")
            << u"zsdj"_qs << u"房间号"_qs << u"er"_qs << u"201"_qs << u"房间价格"_qs << u"150.00"_qs << u"120.00"_qs;
        QTest::newRow("check-in days") << u"zsdj"_qs << u"预住天数"_qs << u"san"_qs << u"3"_qs << u"实际宿费"_qs << u"300.00"_qs
                                       << u"450.00"_qs;
        QTest::newRow("check-in discount") << u"zsdj"_qs << u"折扣"_qs << u"bashi"_qs << u"80"_qs << u"应收宿费"_qs
                                           << u"300.00"_qs << u"240.00"_qs;
        QTest::newRow("check-out discount") << u"tsjz"_qs << u"折扣"_qs << u"wushi"_qs << u"50"_qs << u"应收宿费"_qs
                                            << u"200.00"_qs << u"100.00"_qs;
    }
    void aCompositionIsTypedOnlyWhenItIsCommitted()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, composed);
        QFETCH(QString, committed);
        QFETCH(QString, derived);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Screen *screen = prepared(form);
        QCOMPARE(boxText(screen, derived), before);

        // The composition replaces the selection on screen, but nothing is
        // computed from it, however long it grows.
        QWidget *target = screen->findChild<QWidget *>(box);
        selectAllIn(target);
        compose(composed.left(1));
        compose(composed);
        QCOMPARE(boxText(screen, derived), before);
        QVERIFY(host->messages().boxes().isEmpty());

        commit(committed);
        QCOMPARE(qobject_cast<QComboBox *>(target) ? qobject_cast<QComboBox *>(target)->currentText()
                                                   : static_cast<QLineEdit *>(target)->text(),
                 committed);
        QCOMPARE(boxText(screen, derived), after);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void aCompositionGivenUpLeavesWhatTheBoxShows()
    {
        Screen *screen = prepared(u"zsdj"_qs);
        auto *discount = find<QLineEdit>(screen, u"折扣"_qs);
        selectAllIn(discount);
        compose(u"ba"_qs);
        QCOMPARE(boxText(screen, u"应收宿费"_qs), u"300.00"_qs);
        // Escape in the input method: the selection it replaced is gone, and
        // the bill follows the empty box.
        giveUp();
        QCOMPARE(discount->text(), QString());
        QCOMPARE(boxText(screen, u"应收宿费"_qs), u"0.00"_qs);
        // Composing again right away types as usual.
        compose(u"jiushi"_qs);
        commit(u"90"_qs);
        QCOMPARE(boxText(screen, u"应收宿费"_qs), u"270.00"_qs);
    }

    // A commit that the box refuses takes its composition off the screen
    // with it: the box looks as it does once nothing is being composed, the
    // refused characters said aloud where the box says so.
    void aRefusedCommitLeavesNoCompositionDrawn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("refusals");
        QTest::newRow("a character the amount mask refuses") << u"折扣"_qs << u"80"_qs << u"八"_qs << u"80"_qs << 1;
        QTest::newRow("digits beyond the mask") << u"预住天数"_qs << u"12"_qs << u"345"_qs << u"12"_qs << 1;
        QTest::newRow("a full text box") << u"姓名"_qs << QString() << u"李"_qs << QString() << 0;
    }
    void aRefusedCommitLeavesNoCompositionDrawn()
    {
        QFETCH(QString, box);
        QFETCH(QString, held);
        QFETCH(QString, committed);
        QFETCH(QString, kept);
        QFETCH(int, refusals);
        Screen *screen = prepared(u"zsdj"_qs);
        auto *edit = find<QLineEdit>(screen, box);
        if (held.isEmpty()) // filled to the most characters it admits
            held = kept = QString(edit->maxLength(), u'王');
        typeInto(edit, held);
        QCOMPARE(edit->text(), held);
        edit->end(false);
        host->messages().clear();

        compose(u"ba"_qs);
        commit(committed);
        QCOMPARE(edit->text(), kept);
        QCOMPARE(host->messages().boxes().size(), refusals);
        // What is drawn now is what the box draws with no composition at all.
        const QImage shown = edit->grab().toImage();
        giveUp();
        QCOMPARE(edit->text(), kept);
        QCOMPARE(shown, edit->grab().toImage());
    }

    void aHalfComposedSearchValueIsNotSearchedFor()
    {
        Screen *screen = host->open(u"kfquery"_qs);
        QVERIFY(choose(find<QComboBox>(screen, u"field"_qs), u"房态"_qs));
        QVERIFY(choose(find<QComboBox>(screen, u"comparison"_qs), u"="_qs));
        selectAllIn(find<QLineEdit>(screen, u"value"_qs));
        compose(u"kongxian"_qs);
        click(button(screen, u"查询"_qs));
        const QList<Box> refused{notice(u"操作失败！"_qs, u"请输入查询条件！"_qs)};
        QCOMPARE(host->messages().boxes(), refused);

        selectAllIn(find<QLineEdit>(screen, u"value"_qs));
        compose(u"kongxian"_qs);
        commit(u"空闲"_qs);
        click(button(screen, u"查询"_qs));
        QCOMPARE(shown(find<ResultGrid>(screen, u"grid"_qs), u"房间号"_qs), (QStringList{u"101"_qs, u"201"_qs}));
        QCOMPARE(host->messages().boxes(), refused);
    }
};

QTEST_MAIN(ComposingTest)
#include "tst_composing.moc"
