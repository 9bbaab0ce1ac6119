// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The 交班 window as a clerk uses it: the shift's figures on screen, the
// cash counted typed in, 交班 answered, the row stored and the handover
// previewed; and the method of a check-in's deposit chosen with Ctrl+M.
#include "house/checkin.h"
#include "store/sql/store.h"
#include "store/tables/journal.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Each test gets its own host with one guest checked in on a deposit of 400, the only money in the
// shift; the figures below follow from it.
class ShiftHandoverTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

private slots:
    void init()
    {
        host = std::make_unique<TestHost>();
        host->loginAs(1, u"测试员"_qs);
        host->insert(Rooms::table, Row().set(Rooms::number, u"101"_qs).set(Rooms::status, RoomState::free));
        House::CheckInInput in;
        in.voucher = u"2003-07-17ZSD0001"_qs;
        in.date = in.startDate = QDate(2003, 7, 17);
        in.name = u"张三"_qs;
        in.room = u"101"_qs;
        in.kind = SettlementKind::discount;
        in.deposit = Fixed2::fromUnits(400);
        // If the check-in fails, init() fails, and Qt Test then skips the test function.
        QVERIFY(House::checkIn(Store::current(), in).isDone());
    }
    void cleanup() { host.reset(); }

    void theClerkHandsOver()
    {
        Screen *screen = host->open(u"jiaoban"_qs);
        QVERIFY(screen);
        QCOMPARE(find<QLabel>(screen, Shifts::expected)->text(), u"400.00"_qs);
        QCOMPARE(gridColumn(screen, u"lines"_qs), QStringList{u"入住押金"_qs});
        QCOMPARE(find<QLabel>(screen, u"reconciliation"_qs)->text(), u"相符"_qs);
        typeInto(find<QLineEdit>(screen, Shifts::cashFloat), u"100"_qs);
        typeInto(find<QLineEdit>(screen, Shifts::counted), u"495"_qs);
        // The float joins the 400 taken: 400 + 100 = 500 expected, and 495 counted leaves -5.00.
        QCOMPARE(find<QLabel>(screen, Shifts::difference)->text(), u"-5.00"_qs);
        // The yes is prepared before the click, because the question comes up while the click is
        // being handled.
        host->messages().yes();
        click(button(screen, u"交 班"_qs));
        QCOMPARE(host->messages().last(), notice(u"信息窗口"_qs, u"交班完毕，差额-5.00。"_qs));
        const std::vector<Row> shifts = host->rows(Shifts::table);
        QCOMPARE(shifts.size(), size_t(1));
        // The stored row holds the expected cash with the float in it, 500, not the 400 shown when
        // the window opened.
        QCOMPARE(shifts[0].fixed(Shifts::expected), Fixed2::fromUnits(500));
        QCOMPARE(shifts[0].fixed(Shifts::counted), Fixed2::fromUnits(495));
        QCOMPARE(host->output().previews().size(), 1);
        // The next shift begins empty, with the cash counted as its float.
        QCOMPARE(find<QTableWidget>(screen, u"movements"_qs)->rowCount(), 0);
        // With no movements yet, the expected cash is just the new float, 495.
        QCOMPARE(find<QLabel>(screen, Shifts::expected)->text(), u"495.00"_qs);
    }

    void theDepositsMethodIsChosenOnItsBox()
    {
        Screen *screen = host->open(u"zsdj"_qs);
        QVERIFY(screen);
        auto *deposit = find<QLineEdit>(screen, Stays::deposit);
        QAction *method = screen->findChild<QAction *>(u"paymentMethod"_qs);
        QVERIFY(method);
        QCOMPARE(method->text(), u"付款方式：现金（换下一种）"_qs);
        // Qt gives no focus to a disabled widget, so the box is enabled before it is focused.
        deposit->setEnabled(true);
        deposit->setFocus();
        // The action is triggered directly instead of by its key. Each trigger moves one method
        // on, so two lead from 现金 to 微信.
        method->trigger();
        method->trigger();
        QCOMPARE(method->text(), u"付款方式：微信（换下一种）"_qs);
    }
};

QTEST_MAIN(ShiftHandoverTest)
#include "tst_shifthandover.moc"
