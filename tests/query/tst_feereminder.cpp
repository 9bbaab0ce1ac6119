// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fee reminder: the open stays due on the day in the date box (today at
// opening), every open stay, the empty date refused, a day without stays
// due told; a stay checked in at the desk is reminded on its day.
#include "anotherdesk.h"
#include "querytest.h"
#include "shell/mainwindow.h"
#include "store/runstate.h"

#include <QToolButton>

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Drives the fee reminder screen through its date box and buttons and reads the outcome from the
// grid and the recorded message boxes. init() builds a fresh host with five stays before each test
// and cleanup() drops it. A test must set `screen` before it calls names() or day(), since both
// look their widgets up through it. The expected lists are in voucher order, which differs from
// the order of insertion, so they check sorting as well as selection. The last two tests change
// the stays through the check-in desk and through a second desk on a server.
class FeeReminderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    Screen *screen = nullptr;

    // Sets just what the listings turn on: the voucher for the order, the name to recognise the
    // row, the reminder date and the settled flag for the selection.
    void stay(const QString &voucher, const QString &name, QDate reminder, bool settled)
    {
        host->insert(
            Tables::stays,
            Row().set(u"凭证号码"_qs, voucher).set(u"姓名"_qs, name).set(u"提醒日期"_qs, reminder).set(u"是否结帐"_qs, settled));
    }
    QStringList names() const { return shown(find<ResultGrid>(screen, u"grid"_qs), u"姓名"_qs); }
    QLineEdit *day() const { return find<QLineEdit>(screen, u"提醒日期"_qs); }

    // Must agree with the day the host's clock starts on: the date box is expected to open at
    // 03.07.17 with nothing typed.
    const QDate today{2003, 7, 17};

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(3);
        // Goes in before voucher 0001 of the same day, so a listing in stored order would put 今天甲
        // ahead of 今天丁 and fail.
        stay(u"2003-07-16ZSD0002"_qs, u"今天甲"_qs, today, false);
        stay(u"2003-07-15ZSD0001"_qs, u"昨天乙"_qs, today.addDays(-1), false);
        // Due today but settled: it has to be missing from the day's listing and from that of
        // every open stay.
        stay(u"2003-07-14ZSD0001"_qs, u"已走丙"_qs, today, true);
        stay(u"2003-07-16ZSD0001"_qs, u"今天丁"_qs, today, false);
        stay(u"2003-07-17ZSD0001"_qs, u"明天戊"_qs, today.addDays(1), false);
    }
    void cleanup()
    {
        // The screen came from this host, so the pointer is cleared along with it and cannot carry
        // over into the next test.
        host.reset();
        screen = nullptr;
    }

    void theToolbarOpensItOnTodayWithTheStaysDueToday()
    {
        host->open(u"fdesktop"_qs);
        click(find<QToolButton>(host->shell().window(), u"sftx"_qs));
        settle();
        screen = screenNamed(u"sftx"_qs);
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), u"宿费提醒"_qs);
        QCOMPARE(day()->text(), u"03.07.17"_qs);
        QCOMPARE(names(), (QStringList{u"今天丁"_qs, u"今天甲"_qs}));
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void dueOnADayAndEveryOpenStayByVoucher()
    {
        screen = host->open(u"sftx"_qs);
        typeInto(day(), u"030716"_qs);
        click(button(screen, u"到时提醒"_qs));
        QCOMPARE(names(), QStringList{u"昨天乙"_qs});
        click(button(screen, u"所有被提醒"_qs));
        QCOMPARE(names(), (QStringList{u"昨天乙"_qs, u"今天丁"_qs, u"今天甲"_qs, u"明天戊"_qs}));
        typeInto(day(), u"030717"_qs);
        click(button(screen, u"到时提醒"_qs));
        QCOMPARE(names(), (QStringList{u"今天丁"_qs, u"今天甲"_qs}));
        QVERIFY(host->messages().boxes().isEmpty());
    }

    void anEmptyDateIsRefusedAndLeavesTheGrid()
    {
        screen = host->open(u"sftx"_qs);
        // Brings four rows into the grid where the opening listing has two, so the count of 4
        // below shows that the refusal changed nothing.
        click(button(screen, u"所有被提醒"_qs));
        typeInto(day(), QString());
        click(button(screen, u"到时提醒"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"操作失败！"_qs, u"请输入提醒日期！"_qs)});
        QCOMPARE(QApplication::focusWidget(), day());
        QCOMPARE(names().size(), 4);
    }

    void aDayWithoutStaysDueIsTold()
    {
        screen = host->open(u"sftx"_qs);
        // The latest reminder is for the 18th, so the 20th finds nothing; the grid is emptied
        // besides the notice.
        typeInto(day(), u"030720"_qs);
        click(button(screen, u"到时提醒"_qs));
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"信息窗口"_qs, u"无需要提醒的记录"_qs)});
        QCOMPARE(names(), QStringList());
        // No open stay at all: "所有被提醒" lists nothing and says nothing.
        host->table(Tables::stays).update(Condition::all(), Row().set(u"是否结帐"_qs, true));
        click(button(screen, u"所有被提醒"_qs));
        QCOMPARE(names(), QStringList());
        QCOMPARE(host->messages().boxes().size(), 1);
    }

    void theDateBoxFollowsFourDigitYears()
    {
        // Comes before the screen opens, because the opening text of the box is checked in the
        // long form too.
        RunState::instance().switchToFourDigitYears();
        screen = host->open(u"sftx"_qs);
        QCOMPARE(day()->text(), u"2003.07.17"_qs);
        typeInto(day(), u"20030718"_qs);
        click(button(screen, u"到时提醒"_qs));
        QCOMPARE(names(), QStringList{u"明天戊"_qs});
    }

    void aStayCheckedInAtTheDeskIsRemindedOnItsDay()
    {
        // Leaves the new registration as the only stay, so that front() below is sure to be it.
        host->table(Tables::stays).empty();
        host->insert(
            Tables::roomTypes,
            Row().set(u"类型编号"_qs, u"LX00001"_qs).set(u"客房类型"_qs, u"标准间"_qs).set(u"价格"_qs, Fixed2::fromUnits(120)));
        host->insert(Tables::rooms, Row()
                                        .set(u"房间号"_qs, u"101"_qs)
                                        .set(u"房间类型"_qs, u"标准间"_qs)
                                        .set(u"价格"_qs, Fixed2::fromUnits(120))
                                        .set(u"房态"_qs, u"空闲"_qs));
        Screen *zsdj = host->open(u"zsdj"_qs);
        click(button(zsdj, u"登记"_qs));
        typeInto(find<QLineEdit>(zsdj, u"姓名"_qs), u"王小明"_qs);
        QVERIFY(choose(find<QComboBox>(zsdj, u"房间号"_qs), u"101"_qs));
        typeInto(find<QLineEdit>(zsdj, u"预住天数"_qs), u"2"_qs);
        QVERIFY(choose(find<QComboBox>(zsdj, u"结款方式"_qs), u"折扣"_qs));
        host->messages().yes();
        click(button(zsdj, u"保存"_qs));
        QCOMPARE(host->messages().last(), notice(u"操作成功！"_qs, u"数据保存完毕"_qs));
        // Read back from the stored row, not worked out here, so the test does not depend on how
        // two days' lodging becomes a reminder date.
        const QDate due = host->rows(Tables::stays).front().date(u"提醒日期"_qs);
        QVERIFY(due.isValid());
        click(button(zsdj, u"退出"_qs));

        // The clock moves before the screen opens, because the opening listing is that of the
        // current day.
        host->setNow(QDateTime(due, QTime(8, 0)));
        screen = host->open(u"sftx"_qs);
        QCOMPARE(names(), QStringList{u"王小明"_qs});
    }

    // Stays another desk checks in or out show in the listing on view (on a
    // server), the day listed staying the day listed.
    void theListingFollowsOtherDesks()
    {
        if (!host->onServer())
            QSKIP("only a server has other desks");
        screen = host->open(u"sftx"_qs);
        QCOMPARE(names(), (QStringList{u"今天丁"_qs, u"今天甲"_qs}));
        // Typed but not searched for: the refresh must keep to the 17th. If it read the box, 明天戊
        // would appear instead.
        typeInto(day(), u"03.07.18"_qs);
        QCOMPARE(AnotherDesk::save(*host, {u"INSERT INTO tabdjb (\"凭证号码\", \"姓名\", \"提醒日期\") "
                                           u"VALUES ('2003-07-17ZSD0009', '今天己', '2003-07-17')"_qs,
                                           u"UPDATE tabdjb SET \"是否结帐\" = true WHERE \"凭证号码\" = '2003-07-16ZSD0002'"_qs}),
                 QString());
        // Retries, because the other desk's change reaches the grid some time after its save.
        QTRY_COMPARE(names(), (QStringList{u"今天丁"_qs, u"今天己"_qs}));
        click(button(screen, u"所有被提醒"_qs));
        QCOMPARE(AnotherDesk::save(*host, {u"UPDATE tabdjb SET \"是否结帐\" = true WHERE \"凭证号码\" = '2003-07-17ZSD0009'"_qs}),
                 QString());
        // 今天甲 and 今天己 are both settled by now, which leaves three open stays.
        QTRY_COMPARE(names(), (QStringList{u"昨天乙"_qs, u"今天丁"_qs, u"明天戊"_qs}));
    }
};

QTEST_MAIN(FeeReminderTest)
#include "tst_feereminder.moc"
