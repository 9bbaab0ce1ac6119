// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The 夜审 window as a clerk uses it: the audit by hand with its progress
// window, and the audit hour set on it, after which the program closes each
// business day by itself once.
#include "house/checkin.h"
#include "screens/close/auditrun.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "store/tables/journal.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
const QDate kDay(2003, 7, 17);

// Counts the progress windows shown.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == u"progress")
            ++shown;
        return false;
    }
};
} // namespace

class NightAuditTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    QStringList nights()
    {
        QStringList posted;
        for (const Row &row : host->rows(Nights::table))
            posted << row.text(Nights::key).trimmed();
        return posted;
    }

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(1, u"测试员"_qs);
        host->insert(Rooms::table, Row().set(Rooms::number, u"101"_qs).set(Rooms::status, RoomState::free));
        House::CheckInInput in;
        in.voucher = u"2003-07-17ZSD0001"_qs;
        in.date = in.startDate = kDay;
        in.name = u"张三"_qs;
        in.room = u"101"_qs;
        in.kind = SettlementKind::discount;
        in.price = Fixed2::fromUnits(180);
        in.deposit = Fixed2::fromUnits(400);
        QVERIFY(House::checkIn(Store::current(), in).isDone());
    }
    void cleanup() { host.reset(); }

    void theClerkAuditsByHand()
    {
        Screen *screen = host->open(u"yeshen"_qs);
        QVERIFY(screen);
        QCOMPARE(find<QLabel>(screen, BusinessDays::day)->text(), u"2003.07.17"_qs);
        ProgressWatch progress;
        host->messages().yes();
        click(button(screen, u"夜 审"_qs));
        QCOMPARE(host->messages().last(), notice(u"信息窗口"_qs, u"夜审完毕，营业日已关帐。"_qs));
        QCOMPARE(nights(), QStringList{u"2003-07-17ZSD0001|20030717"_qs});
        QCOMPARE(find<QLabel>(screen, BusinessDays::day)->text(), u"2003.07.17（已夜审）"_qs);
        QCOMPARE(progress.shown, 1);
        QVERIFY(!qApp->activeModalWidget()); // the progress window gone with the audit
    }

    void theAuditHourClosesEachDayOnce()
    {
        Screen *screen = host->open(u"yeshen"_qs);
        QVERIFY(screen);
        click(find<QCheckBox>(screen, u"auditByItself"_qs));
        find<QTimeEdit>(screen, u"auditHour"_qs)->setTime(QTime(3, 0));
        click(button(screen, u"保存设置"_qs));
        QCOMPARE(host->messages().last(), notice(u"信息窗口"_qs, u"每天03:00自动夜审。"_qs));
        QCOMPARE(House::auditHour(Store::current()), QTime(3, 0));

        NightAuditClock clock(screen);
        // Before 03:00 the night before the guest's is due: closed with no night.
        Clock::setFixed(QDateTime(kDay.addDays(1), QTime(2, 59)));
        clock.check();
        QCOMPARE(nights(), QStringList());
        QCOMPARE(host->rows(BusinessDays::table).size(), size_t(1));
        Clock::setFixed(QDateTime(kDay.addDays(1), QTime(3, 1)));
        clock.check();
        QCOMPARE(nights(), QStringList{u"2003-07-17ZSD0001|20030717"_qs});
        // The open window follows the day the clock closed.
        QCOMPARE(find<QLabel>(screen, BusinessDays::day)->text(), u"2003.07.18"_qs);
        QVERIFY(find<QPlainTextEdit>(screen, u"report"_qs)->toPlainText().contains(u"营业日期：2003.07.18（未关帐）"_qs));
        clock.check(); // the same business day again: nothing more
        QCOMPARE(host->rows(BusinessDays::table).size(), size_t(2));
        // Two days later the day missed is closed first, then the next.
        Clock::setFixed(QDateTime(kDay.addDays(3), QTime(4, 0)));
        clock.check();
        clock.check();
        QCOMPARE(nights(), (QStringList{u"2003-07-17ZSD0001|20030717"_qs, u"2003-07-17ZSD0001|20030718"_qs,
                                        u"2003-07-17ZSD0001|20030719"_qs}));
    }
};

QTEST_MAIN(NightAuditTest)
#include "tst_nightaudit.moc"
