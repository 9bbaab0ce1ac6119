// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The money journal as the house keeps it, without a window: each movement
// written with the save that moved it and never without it, the opening
// rows of a house that had guests before, a method corrected by two rows
// more, and the shift handover's figures against a shift worked out by hand.
#include "house/checkin.h"
#include "house/checkout.h"
#include "house/deposit.h"
#include "house/journal.h"
#include "house/reconcile.h"
#include "house/repayment.h"
#include "house/shift.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

Fixed2 yuan(qint64 units) { return Fixed2::fromUnits(units); }

House::CheckInInput registration(const QString &voucher, const QString &room, qint64 deposit, const QString &method = {})
{
    House::CheckInInput in;
    in.voucher = voucher;
    in.date = in.startDate = in.reminderDate = in.leaveDate = QDate(2003, 7, 17);
    in.time = in.startTime = u"10:15:00"_qs;
    in.operatorName = u"测试员"_qs;
    in.name = u"张三"_qs;
    in.room = room;
    in.price = yuan(180);
    in.kind = SettlementKind::discount;
    in.discount = yuan(100);
    in.deposit = yuan(deposit);
    in.method = method;
    return in;
}

House::CheckOutInput checkout(const QString &stayVoucher, const QString &kind, qint64 deposit)
{
    House::CheckOutInput in;
    in.stayVoucher = stayVoucher;
    in.voucher = u"T"_qs + stayVoucher;
    in.name = u"张三"_qs;
    in.price = yuan(180);
    in.startDate = in.leaveDate = QDate(2003, 7, 17);
    in.kind = kind;
    in.discount = yuan(100);
    in.deposit = yuan(deposit);
    if (kind == SettlementKind::credit)
        in.creditUnit = u"某公司"_qs;
    return in;
}

} // namespace

class JournalRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    void addRoom(const QString &number)
    {
        host->insert(Rooms::table, Row().set(Rooms::number, number).set(Rooms::price, yuan(180)).set(Rooms::status, RoomState::free));
    }
    std::vector<Row> journal() { return House::Journal::rows(Store::current(), 0); }
    QStringList summary()
    {
        QStringList lines;
        for (const Row &row : journal())
            lines << QStringList{row.text(JournalLines::kind).trimmed(), row.text(JournalLines::voucher).trimmed(),
                                 row.text(JournalLines::unit).trimmed(), row.fixed(JournalLines::amount).toString(),
                                 row.text(JournalLines::direction).trimmed(), row.text(JournalLines::method).trimmed()}
                         .join(u' ');
        return lines;
    }
    void checkIn(const QString &voucher, const QString &room, qint64 deposit, const QString &method = {})
    {
        QVERIFY(House::checkIn(Store::current(), registration(voucher, room, deposit, method)).isDone());
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        host->loginAs(1, u"测试员"_qs);
        for (const QString &room : {u"101"_qs, u"102"_qs, u"103"_qs})
            addRoom(room);
    }
    void cleanup()
    {
        host.reset();
        RunState::instance().resetToStartup();
    }

    void eachSaveWritesItsMovement()
    {
        Store &store = Store::current();
        checkIn(u"2003-07-17ZSD0001"_qs, u"101"_qs, 400, u"微信"_qs);
        checkIn(u"2003-07-17ZSD0002"_qs, u"102"_qs, 0);
        checkIn(u"2003-07-17ZSD0003"_qs, u"103"_qs, 100);
        House::DepositInput extra{u"2003-07-17ZSD0001"_qs, yuan(200), yuan(400), QDate(2003, 7, 17), QDate(2003, 7, 19)};
        extra.method = u"银行卡"_qs;
        QVERIFY(House::addDeposit(store, extra).isDone());
        // A refund of 600 − 180, a stay charged to a unit (no money at the
        // desk) and 补收 of 180 − 100.
        QVERIFY(House::checkOut(store, checkout(u"2003-07-17ZSD0001"_qs, SettlementKind::discount, 600)).isDone());
        QVERIFY(House::checkOut(store, checkout(u"2003-07-17ZSD0002"_qs, SettlementKind::credit, 0)).isDone());
        QVERIFY(House::checkOut(store, checkout(u"2003-07-17ZSD0003"_qs, SettlementKind::discount, 100)).isDone());
        House::RepaymentInput repayment{u"某公司"_qs, yuan(50), u"李四"_qs, QDate(2003, 7, 17), u"11:00:00"_qs};
        repayment.method = u"支付宝"_qs;
        QVERIFY(House::repay(store, repayment).isDone());

        QCOMPARE(summary(), (QStringList{
                                u"入住押金 2003-07-17ZSD0001  400.00 收入 微信"_qs,
                                u"入住押金 2003-07-17ZSD0003  100.00 收入 现金"_qs,
                                u"追加押金 2003-07-17ZSD0001  200.00 收入 银行卡"_qs,
                                u"退款 2003-07-17ZSD0001  420.00 支出 现金"_qs,
                                u"补收 2003-07-17ZSD0003  80.00 收入 现金"_qs,
                                u"还款  某公司 50.00 收入 支付宝"_qs,
                            }));
        const Row first = journal().front();
        QCOMPARE(first.integer(JournalLines::number), 1);
        QCOMPARE(first.text(JournalLines::operatorName).trimmed(), u"测试员"_qs);
        QCOMPARE(first.date(JournalLines::date), QDate(2003, 7, 17));
        QCOMPARE(first.text(JournalLines::time).trimmed(), u"10:15:00"_qs);
        QCOMPARE(first.text(JournalLines::desk).trimmed(), House::Journal::thisDesk());
        QCOMPARE(House::reconciliationText(House::reconcile(store)), u"相符"_qs);
    }

    // A refused save writes no journal row.
    void aRefusedSaveWritesNoMovement()
    {
        Store &store = Store::current();
        checkIn(u"2003-07-17ZSD0001"_qs, u"101"_qs, 400);
        QVERIFY(House::checkOut(store, checkout(u"2003-07-17ZSD0001"_qs, SettlementKind::discount, 400)).isDone());
        const QStringList before = summary();
        // The room is taken, the stay settled twice, a deposit for a settled
        // stay, a unit with nothing owing.
        QVERIFY(!House::checkIn(store, registration(u"2003-07-17ZSD0001"_qs, u"102"_qs, 100)).isDone());
        QVERIFY(!House::checkOut(store, checkout(u"2003-07-17ZSD0001"_qs, SettlementKind::discount, 400)).isDone());
        QVERIFY(!House::addDeposit(store, {u"2003-07-17ZSD0001"_qs, yuan(50), yuan(400), {}, {}}).isDone());
        QVERIFY(!House::repay(store, {u"某公司"_qs, yuan(50), u"李四"_qs, QDate(2003, 7, 17), u"11:00:00"_qs}).isDone());
        QCOMPARE(summary(), before);
    }

    // The movement and the save are one transaction: when the save's own
    // write fails after the journal row went in, the row goes too, and when
    // the journal's row fails, the stay is not registered. No moment lies
    // between them that a killed program could leave behind.
    void theMovementAndItsSaveAreOneTransaction_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the stay") << Stays::table;
        QTest::newRow("the journal") << JournalLines::table;
    }
    void theMovementAndItsSaveAreOneTransaction()
    {
        QFETCH(QString, failing);
        host->refuse(failing, u"INSERT"_qs, u"disk full"_qs);
        QVERIFY_THROWS_EXCEPTION(StoreError, House::checkIn(Store::current(), registration(u"2003-07-17ZSD0001"_qs, u"101"_qs, 400)));
        host->stopRefusing(failing);
        QVERIFY(journal().empty());
        QVERIFY(host->rows(Stays::table).empty());
        QCOMPARE(host->table(Rooms::table).findByKey(Rooms::number, u"101"_qs)->text(Rooms::status).trimmed(), RoomState::free);
    }

    // A house that had guests before the journal: the first movement is
    // preceded by one opening row per open deposit, and the books agree.
    void openDepositsAreCarriedIn()
    {
        host->insert(Stays::table, Row().set(Stays::voucher, u"2003-07-16ZSD0001"_qs).set(Stays::room, u"101"_qs)
                                       .set(Stays::deposit, yuan(300)).set(Stays::settled, false));
        host->insert(Stays::table, Row().set(Stays::voucher, u"2003-07-16ZSD0002"_qs).set(Stays::deposit, yuan(0))
                                       .set(Stays::settled, false));
        host->insert(Stays::table, Row().set(Stays::voucher, u"2003-07-15ZSD0001"_qs).set(Stays::deposit, yuan(90))
                                       .set(Stays::settled, true));
        QVERIFY(House::addDeposit(Store::current(), {u"2003-07-16ZSD0001"_qs, yuan(50), yuan(300), {}, {}}).isDone());
        QCOMPARE(summary(), (QStringList{u"期初押金 2003-07-16ZSD0001  300.00 收入 现金"_qs,
                                         u"追加押金 2003-07-16ZSD0001  50.00 收入 现金"_qs}));
        QCOMPARE(House::reconciliationText(House::reconcile(Store::current())), u"相符"_qs);
    }

    // A method corrected on the shift: two rows more, the old one kept; the
    // shift's cash follows. A row outside the shift, a night, or the method
    // it has already is refused.
    void aMethodIsCorrectedByTwoRowsMore()
    {
        Store &store = Store::current();
        checkIn(u"2003-07-17ZSD0001"_qs, u"101"_qs, 400);
        QVERIFY(House::Journal::correctMethod(store, 1, u"微信"_qs, 0).isDone());
        QCOMPARE(summary(), (QStringList{u"入住押金 2003-07-17ZSD0001  400.00 收入 现金"_qs,
                                         u"入住押金 2003-07-17ZSD0001  -400.00 收入 现金"_qs,
                                         u"入住押金 2003-07-17ZSD0001  400.00 收入 微信"_qs}));
        QCOMPARE(journal().back().integer(JournalLines::corrects), 1);
        const House::ShiftFigures shift = House::openShift(store, u"测试员"_qs, QDate(2003, 7, 17));
        QCOMPARE(shift.cashIn, Fixed2());
        QCOMPARE(shift.lines.size(), size_t(1));
        QCOMPARE(shift.lines[0].method, u"微信"_qs);
        QCOMPARE(shift.lines[0].count, 1);

        const auto refused = [&](qint64 number, const QString &method, qint64 after) {
            const House::Outcome<House::Done> outcome = House::Journal::correctMethod(store, number, method, after);
            return outcome.isDone() ? QString() : outcome.refusal().text;
        };
        QCOMPARE(refused(1, u"微信"_qs, 0), u"流水1的付款方式已经是微信！"_qs);
        QCOMPARE(refused(1, u"现金"_qs, 1), u"流水1不是本班的收付款，不能更正付款方式！"_qs);
        QCOMPARE(refused(2, u"现金"_qs, 0), u"流水2不是本班的收付款，不能更正付款方式！"_qs);
        QCOMPARE(refused(9, u"现金"_qs, 0), u"流水9不是本班的收付款，不能更正付款方式！"_qs);
        QCOMPARE(journal().size(), size_t(3));
        QCOMPARE(House::reconciliationText(House::reconcile(store)), u"相符"_qs);
    }

    // The handover against a shift worked out by hand: 测试员 takes 400 cash
    // and 200 by card, pays back 420 cash… the other clerk's 100 is not his.
    void theHandoverAddsUpTheShift()
    {
        Store &store = Store::current();
        checkIn(u"2003-07-17ZSD0001"_qs, u"101"_qs, 400);
        House::DepositInput extra{u"2003-07-17ZSD0001"_qs, yuan(200), yuan(400), QDate(2003, 7, 17), QDate(2003, 7, 19)};
        extra.method = u"银行卡"_qs;
        QVERIFY(House::addDeposit(store, extra).isDone());
        QVERIFY(House::checkOut(store, checkout(u"2003-07-17ZSD0001"_qs, SettlementKind::discount, 600)).isDone());
        host->loginAs(2, u"王五"_qs);
        checkIn(u"2003-07-17ZSD0002"_qs, u"102"_qs, 100);
        host->loginAs(1, u"测试员"_qs);

        const House::Outcome<House::HandedOver> first =
            House::handOver(store, {u"测试员"_qs, QDate(2003, 7, 17), yuan(500), yuan(470), u"王五"_qs});
        QVERIFY(first.isDone());
        const House::ShiftFigures &figures = first.done().figures;
        QCOMPARE(figures.movements.size(), size_t(3));
        QCOMPARE(figures.cashIn, yuan(400));
        QCOMPARE(figures.cashOut, yuan(420));
        const Row &row = first.done().shift;
        QCOMPARE(row.fixed(Shifts::expected), yuan(480)); // 500 + 400 − 420
        QCOMPARE(row.fixed(Shifts::difference), yuan(-10));
        QStringList lines;
        for (const House::ShiftLine &line : figures.lines)
            lines << u"%1 %2 %3 %4"_qs.arg(line.kind, line.method).arg(line.count).arg(line.amount.toString());
        QCOMPARE(lines, (QStringList{u"入住押金 现金 1 400.00"_qs, u"追加押金 银行卡 1 200.00"_qs, u"退款 现金 1 420.00"_qs}));
        QCOMPARE(host->rows(Shifts::table).size(), size_t(1));
        QCOMPARE(House::lastCounted(store), yuan(470));

        // The next shift begins after the handover, the one handed over reads back the same.
        checkIn(u"2003-07-17ZSD0003"_qs, u"103"_qs, 50);
        const House::ShiftFigures next = House::openShift(store, u"测试员"_qs, QDate(2003, 7, 17));
        QCOMPARE(next.movements.size(), size_t(1));
        QCOMPARE(next.cashIn, yuan(50));
        const House::ShiftFigures again = House::shiftOf(store, House::shiftsHandedOver(store, u"测试员"_qs).front());
        QCOMPARE(again.cashOut, yuan(420));
        QCOMPARE(again.movements.size(), size_t(3));
        QVERIFY(House::shiftsHandedOver(store, u"王五"_qs).empty());
        QCOMPARE(House::shiftsHandedOver(store, {}).size(), size_t(1));
    }

    // Before a first handover the shift is the day's: yesterday's movements are not in it.
    void aFirstShiftBeginsWithTheDay()
    {
        Store &store = Store::current();
        host->setNow(QDateTime(QDate(2003, 7, 16), QTime(22, 0)));
        checkIn(u"2003-07-16ZSD0001"_qs, u"101"_qs, 300);
        host->setNow(QDateTime(QDate(2003, 7, 17), QTime(8, 0)));
        checkIn(u"2003-07-17ZSD0001"_qs, u"102"_qs, 100);
        const House::ShiftFigures shift = House::openShift(store, u"测试员"_qs, QDate(2003, 7, 17));
        QCOMPARE(shift.after, 1);
        QCOMPARE(shift.cashIn, yuan(100));
        QCOMPARE(shift.startTime, u"00:00:00"_qs);
    }
};

QTEST_MAIN(JournalRulesTest)
#include "tst_journalrules.moc"
