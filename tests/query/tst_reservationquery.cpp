// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reservation query: the record page on the reservations table (stored
// order until the first query, then ID-number order), the list page over the
// result, the whole-value search, the four steps with their limits and
// notices, and the no-result state.
#include "querytest.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Drives the reservation query screen as a clerk would: a test fills the table, opens the screen,
// searches or presses steps, then compares the record page, the list, the four step buttons and
// the message boxes. The expected order of rows is the point of most cases, so names are inserted
// out of ID order, and a wrong order shows up as a wrong name.
class ReservationQueryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // Not owned here. A test has to set it, through host->open() or screenNamed(), before it calls
    // a helper that reads the screen.
    Screen *screen = nullptr;

    // Sets the name and the ID number alone. The order of the calls is the stored order that the
    // tests rely on before the first query.
    void reservation(const QString &name, const QString &id)
    {
        host->insert(Tables::reservations, Row().set(u"姓名"_qs, name).set(u"证件号码"_qs, id));
    }
    // Searches inside the record page, not the whole screen, so a box of the same name elsewhere
    // cannot be read by mistake.
    QString shownName() const { return find<QLineEdit>(find<QWidget>(screen, u"recordpage"_qs), u"姓名"_qs)->text(); }
    // Names in grid order, so a comparison checks which reservations were found and how they are
    // sorted.
    QStringList listed() const { return shown(find<ResultGrid>(screen, u"list"_qs), u"姓名"_qs); }
    QTabWidget *pages() const { return find<QTabWidget>(screen, u"pages"_qs); }
    // Which of "第一个" "上一个" "下一个" "最后一个" are enabled, as "1100".
    QString steps() const
    {
        // One digit for each button, in the order of the names below. A limit at the end of the
        // table reads "1100", because the ways back stay on; at the start it reads "0011".
        QString on;
        for (const QString &name : {u"first"_qs, u"previous"_qs, u"next"_qs, u"last"_qs})
            on += find<QPushButton>(screen, name)->isEnabled() ? u'1' : u'0';
        return on;
    }
    // Goes by the visible caption, while steps() goes by object name, so both have to stay as they
    // are on the screen.
    void press(const QString &caption) { click(button(screen, caption)); }
    // The list page switches all four steps off, and coming back switches all four on, wherever
    // the record page stands and even after a query without a result. A failing check in here
    // leaves this helper but not the calling test, which runs on and is still reported as failed.
    void toListAndBack()
    {
        QVERIFY(chooseTab(pages(), 1));
        QCOMPARE(steps(), u"0000"_qs);
        QVERIFY(chooseTab(pages(), 0));
        QCOMPARE(steps(), u"1111"_qs);
    }

    // The two limit notices differ in window title as well as in text, so both parts are compared.
    const Box firstReached = notice(u"信息窗口"_qs, u"已是第一个记录"_qs);
    const Box lastReached = notice(u"管理窗口"_qs, u"已经是最后一条记录"_qs);

private slots:
    // Qt Test runs this before every test function and again for every data row, so no reservation
    // or message carries over.
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3);
    }
    // The screen pointer is dropped together with the host, so a later test cannot reach a screen
    // of the previous one.
    void cleanup()
    {
        host.reset();
        screen = nullptr;
    }

    // The one test that goes through the menu; the others open the screen by name. It also pins
    // the captions, the preset search field and the text shown in each box.
    void theMenuOpensItOnTheFirstReservationAsStored()
    {
        // This row has the higher ID number, 330103 against 330101, yet is stored first. Seeing it
        // on opening therefore proves stored order and not ID order.
        host->insert(Tables::reservations, Row()
                                               .set(u"姓名"_qs, u"张三丰"_qs)
                                               .set(u"证件名称"_qs, u"身份证"_qs)
                                               .set(u"证件号码"_qs, u"330103"_qs)
                                               .set(u"联系电话"_qs, u"13800001111"_qs)
                                               .set(u"详细地址"_qs, u"杭州市文三路100号"_qs)
                                               .set(u"工作单位"_qs, u"某某公司"_qs)
                                               .set(u"客房类型"_qs, u"标准间"_qs)
                                               .set(u"房间价格"_qs, Fixed2::fromUnits(120))
                                               .set(u"预住日期"_qs, QDate(2003, 7, 20))
                                               .set(u"预住天数"_qs, Fixed2::fromUnits(3))
                                               .set(u"预付金额"_qs, Fixed2::fromUnits(360))
                                               .set(u"备注"_qs, u"靠窗"_qs)
                                               .set(u"日期"_qs, QDate(2003, 7, 17))
                                               .set(u"操作员"_qs, u"测试员"_qs)
                                               .set(u"时间"_qs, u"10:15:00"_qs));
        reservation(u"李四"_qs, u"330101"_qs);
        QMenu *pad = host->shell().window()->findChild<QMenu *>(u"查询统计"_qs);
        // The menu has to be on screen and laid out before actionGeometry() gives a place to
        // click.
        pad->popup(QPoint(0, 0));
        settle();
        // Finds the entry by object name. If none matched, nothing would be clicked, and the check
        // on the screen pointer stops the test before it is used.
        for (QAction *a : pad->actions())
            if (a->objectName() == u"kfydquery")
                QTest::mouseClick(pad, Qt::LeftButton, {}, pad->actionGeometry(a).center());
        settle();
        screen = screenNamed(u"kfydquery"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"客房预定查询"_qs);
        QCOMPARE(pages()->tabText(0), u"客房预定信息"_qs);
        QCOMPARE(pages()->tabText(1), u"客房预定信息列表"_qs);
        QCOMPARE(pages()->currentIndex(), 0);
        QCOMPARE(find<QComboBox>(screen, u"field"_qs)->currentText(), u"姓名"_qs);
        QCOMPARE(find<QLineEdit>(screen, u"value"_qs)->maxLength(), 20);
        // Every box of the record page, read-only, beside its label.
        const QWidget *page = find<QWidget>(screen, u"recordpage"_qs);
        // Values as displayed, not as stored: 2003-07-17 appears as 03.07.17 with a two-digit
        // year, and Fixed2 columns have two decimals, so 120 appears as 120.00 and even the 3 days
        // as 3.00.
        const QList<std::pair<QString, QString>> expected{
            {u"日期"_qs, u"03.07.17"_qs},     {u"时间"_qs, u"10:15:00"_qs},
            {u"操作员"_qs, u"测试员"_qs},     {u"姓名"_qs, u"张三丰"_qs},
            {u"证件名称"_qs, u"身份证"_qs},   {u"证件号码"_qs, u"330103"_qs},
            {u"工作单位"_qs, u"某某公司"_qs}, {u"详细地址"_qs, u"杭州市文三路100号"_qs},
            {u"客房类型"_qs, u"标准间"_qs},   {u"房间价格"_qs, u"120.00"_qs},
            {u"预住日期"_qs, u"03.07.20"_qs}, {u"预住天数"_qs, u"3.00"_qs},
            {u"预付金额"_qs, u"360.00"_qs},   {u"联系电话"_qs, u"13800001111"_qs},
            {u"备注"_qs, u"靠窗"_qs}};
        for (const auto &[column, text] : expected) {
            // Looked up directly so that a missing box fails with its column name in the message.
            auto *box = page->findChild<QLineEdit *>(column);
            QVERIFY2(box, qPrintable(column));
            QCOMPARE(box->text(), text);
            QVERIFY(box->isReadOnly());
            bool labelled = false;
            // A label counts if its buddy is this very box and its text is the column name
            // followed by a full-width colon. One such label is enough.
            for (QLabel *label : page->findChildren<QLabel *>())
                labelled = labelled || (label->buddy() == box && label->text() == column + u"：");
            QVERIFY2(labelled, qPrintable(column));
        }
        // All four are on although the first row is shown: opening the screen does not look for
        // limits, a step does.
        QCOMPARE(steps(), u"1111"_qs);
        QCOMPARE(listed(), (QStringList{u"张三丰"_qs, u"李四"_qs}));
        toListAndBack();
    }

    // The same button leads to different rows before and after a query, because the query changes
    // the order being stepped through.
    void stepsGoInStoredOrderUntilTheFirstQuery()
    {
        reservation(u"张三丰"_qs, u"330103"_qs);
        reservation(u"李四"_qs, u"330101"_qs);
        reservation(u"王五"_qs, u"330102"_qs);
        screen = host->open(u"kfydquery"_qs);
        // From 330103 to 330101, the next row as stored. In ID order 330103 would be the last row
        // and there would be nowhere to go.
        press(u"下一个"_qs);
        QCOMPARE(shownName(), u"李四"_qs);
        // 王五 has the middle ID number but was stored last. Jumping to the end turns the two
        // forward steps off at once, with no notice.
        press(u"最后一个"_qs);
        QCOMPARE(shownName(), u"王五"_qs);
        QCOMPARE(steps(), u"1100"_qs);
        // "All" sorts by ID number, 330101, 330102, 330103, shows the first of them and puts the
        // focus on "第一个".
        searchFor(screen, {}, u"All"_qs, {});
        QCOMPARE(listed(), (QStringList{u"李四"_qs, u"王五"_qs, u"张三丰"_qs}));
        QCOMPARE(shownName(), u"李四"_qs);
        QCOMPARE(QApplication::focusWidget(), button(screen, u"第一个"_qs));
        press(u"下一个"_qs);
        QCOMPARE(shownName(), u"王五"_qs);
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void wholeValueComparisonsListInIdOrder_data()
    {
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("= whole name") << u"="_qs << u"张三"_qs << QStringList{u"张三"_qs};
        // "<" takes in the typed name itself but not 张三丰. Together with the ">" row below, it
        // divides the five reservations into one and four, with no overlap.
        QTest::newRow("< equal counts as before") << u"<"_qs << u"张三"_qs << QStringList{u"张三"_qs};
        // Stored order would put 张三丰 first here; ID order puts it third, after 330101 and 330102.
        QTest::newRow("> a longer name counts as after")
            << u">"_qs << u"张三"_qs << QStringList{u"李四"_qs, u"王五"_qs, u"张三丰"_qs, u"赵六"_qs};
        // The text may stand anywhere in the name: in the middle of 张三丰 and at the end of 张三.
        QTest::newRow("like") << u"like"_qs << u"三"_qs << QStringList{u"张三丰"_qs, u"张三"_qs};
    }
    void wholeValueComparisonsListInIdOrder()
    {
        QFETCH(QString, comparison);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        reservation(u"张三丰"_qs, u"330103"_qs);
        reservation(u"李四"_qs, u"330101"_qs);
        reservation(u"张三"_qs, u"330104"_qs);
        reservation(u"王五"_qs, u"330102"_qs);
        reservation(u"赵六"_qs, u"330105"_qs);
        screen = host->open(u"kfydquery"_qs);
        searchFor(screen, {}, comparison, typed);
        QCOMPARE(listed(), found);
        // The record page follows the first row of the result. front() needs a non-empty list, so
        // a search without a result has its own test and no data row here.
        QCOMPARE(shownName(), found.front());
        QVERIFY(host->messages().boxes().isEmpty());
    }

    // A query fixes where stepping starts, not how far it goes: the list holds the result, while
    // the steps walk the whole table in ID order, 李四, 王五, 张三丰, 张三, 赵六.
    void stepsRunOnPastTheReservationsFoundToTheEndsOfTheTable()
    {
        reservation(u"张三丰"_qs, u"330103"_qs);
        reservation(u"李四"_qs, u"330101"_qs);
        reservation(u"张三"_qs, u"330104"_qs);
        reservation(u"王五"_qs, u"330102"_qs);
        reservation(u"赵六"_qs, u"330105"_qs);
        screen = host->open(u"kfydquery"_qs);
        // Finds 330104, the fourth of five, so there are rows to step to on both sides of a
        // one-row result.
        searchFor(screen, u"证件号码"_qs, u"="_qs, u"330104"_qs);
        QCOMPARE(listed(), QStringList{u"张三"_qs});
        QCOMPARE(shownName(), u"张三"_qs);
        QCOMPARE(steps(), u"1111"_qs);

        press(u"下一个"_qs); // not among those found
        QCOMPARE(shownName(), u"赵六"_qs);
        QCOMPARE(steps(), u"1111"_qs);
        // The step before had already arrived at the last row and left all four on. This one
        // cannot move, so it gives the notice, stays on 赵六 and turns the forward steps off.
        press(u"下一个"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{lastReached});
        QCOMPARE(shownName(), u"赵六"_qs);
        QCOMPARE(steps(), u"1100"_qs);
        // A step that moves switches all four on again.
        press(u"上一个"_qs);
        QCOMPARE(shownName(), u"张三"_qs);
        QCOMPARE(steps(), u"1111"_qs);
        // A jump to the end of a range turns off the steps beyond it at once, unlike arriving
        // there one step at a time.
        press(u"第一个"_qs);
        QCOMPARE(shownName(), u"李四"_qs);
        QCOMPARE(steps(), u"0011"_qs);
        // On to 王五, back to 李四 without a notice, and then one step too many, which brings the
        // second notice.
        press(u"下一个"_qs);
        press(u"上一个"_qs);
        press(u"上一个"_qs);
        QCOMPARE(host->messages().boxes(), (QList<Box>{lastReached, firstReached}));
        QCOMPARE(shownName(), u"李四"_qs);
        QCOMPARE(steps(), u"0011"_qs);
        press(u"最后一个"_qs);
        QCOMPARE(shownName(), u"赵六"_qs);
        QCOMPARE(steps(), u"1100"_qs);
    }

    // After a query without a result the steps are off. A visit to the list page switches them on,
    // but pressing one still moves nowhere, and the old row stays on the record page.
    void aQueryThatFindsNothingLeavesNothingToStepThrough()
    {
        reservation(u"张三丰"_qs, u"330103"_qs);
        reservation(u"李四"_qs, u"330101"_qs);
        screen = host->open(u"kfydquery"_qs);
        searchFor(screen, {}, u"="_qs, u"张"_qs); // a surname alone is not the name
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"无记录！"_qs)});
        QCOMPARE(listed(), QStringList());
        // The row shown before the query stays, although the list is empty.
        QCOMPARE(shownName(), u"张三丰"_qs);
        QCOMPARE(steps(), u"0000"_qs);

        toListAndBack();
        // "第一个" and "最后一个" fail silently in this state, while "上一个" and "下一个" give their limit
        // notices. The complete list of boxes further down depends on that.
        press(u"第一个"_qs);
        QCOMPARE(steps(), u"0000"_qs);
        toListAndBack();
        press(u"上一个"_qs);
        toListAndBack();
        press(u"下一个"_qs);
        QCOMPARE(steps(), u"0000"_qs);
        QCOMPARE(shownName(), u"张三丰"_qs);
        // A query stopped by the completeness check keeps the state.
        searchFor(screen, {}, {}, QString(u""_qs));
        toListAndBack();
        press(u"最后一个"_qs);
        QCOMPARE(shownName(), u"张三丰"_qs);
        // Boxes add up over the whole test and are compared in order: the empty result, the two
        // limit notices, then the refused query.
        QCOMPARE(host->messages().boxes(), (QList<Box>{notice(u"信息窗口"_qs, u"无记录！"_qs), firstReached, lastReached,
                                                       notice(u"操作失败！"_qs, u"请输入查询条件！"_qs)}));

        // A query with a result ends the state, and the steps move again, now in ID order: 330101,
        // then 330103.
        searchFor(screen, {}, u"All"_qs, {});
        QCOMPARE(shownName(), u"李四"_qs);
        QCOMPARE(steps(), u"1111"_qs);
        press(u"下一个"_qs);
        QCOMPARE(shownName(), u"张三丰"_qs);
    }

    void withNoReservationThereIsNothingToShow()
    {
        screen = host->open(u"kfydquery"_qs);
        QCOMPARE(shownName(), QString());
        // "All" on an empty table gives no notice, unlike a comparison that matches nothing.
        searchFor(screen, {}, u"All"_qs, {});
        QVERIFY(host->messages().boxes().isEmpty());
        QCOMPARE(listed(), QStringList());
        QCOMPARE(shownName(), QString());
        // With no row at all the step gives the end notice and turns all four off, not just the
        // forward pair.
        press(u"下一个"_qs);
        QCOMPARE(host->messages().boxes(), QList<Box>{lastReached});
        QCOMPARE(steps(), u"0000"_qs);

        // The reservations emptied under an open screen: the row shown is gone.
        reservation(u"李四"_qs, u"330101"_qs);
        searchFor(screen, {}, u"All"_qs, {});
        QCOMPARE(shownName(), u"李四"_qs);
        // Emptied directly in the table, without telling the screen. The next step then finds no
        // row, gives the end notice a second time and clears the record page.
        host->table(Tables::reservations).empty();
        press(u"下一个"_qs);
        QCOMPARE(host->messages().boxes(), (QList<Box>{lastReached, lastReached}));
        QCOMPARE(shownName(), QString());
        QCOMPARE(steps(), u"0000"_qs);
    }

    void theRecordPageShowsTheReservationFoundEvenWhenIdNumbersRepeat()
    {
        // Reservations taken without an ID number share the empty one.
        reservation(u"甲"_qs, QString());
        reservation(u"乙"_qs, QString());
        reservation(u"丙"_qs, u"330101"_qs);
        screen = host->open(u"kfydquery"_qs);
        // 甲 and 乙 share one ID number, so finding the row again by its number would show 甲. The
        // page has to stay on the very row found.
        searchFor(screen, {}, u"="_qs, u"乙"_qs);
        QCOMPARE(listed(), QStringList{u"乙"_qs});
        QCOMPARE(shownName(), u"乙"_qs);
        // Stepping goes on from 乙 and not from 甲, which would lead to 乙 again. "第一个" then shows
        // that 甲 precedes it.
        press(u"下一个"_qs);
        QCOMPARE(shownName(), u"丙"_qs);
        press(u"第一个"_qs);
        QCOMPARE(shownName(), u"甲"_qs);
    }
};

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// a .cpp.
QTEST_MAIN(ReservationQueryTest)
#include "tst_reservationquery.moc"
