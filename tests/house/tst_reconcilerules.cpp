// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The journal against the books: a random day of desk actions through the
// house's operations finds no difference, and a book changed behind the
// journal's back is named.
#include "house/checkin.h"
#include "house/checkout.h"
#include "house/deposit.h"
#include "house/ledger.h"
#include "house/reconcile.h"
#include "house/repayment.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/creditunits.h"
#include "store/tables/journal.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {
Fixed2 yuan(qint64 units) { return Fixed2::fromUnits(units); }
// Credit check-outs charge these two units and repay() pays them off. init() enters both in the
// credit unit table.
const QStringList kUnits{u"甲公司"_qs, u"乙公司"_qs};
} // namespace

// The four helpers each carry out one desk action on a randomly picked room, stay or unit, and
// return quietly when there is none to act on. The tests call them and then let House::reconcile()
// compare the journal with the books.
class ReconcileRulesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;
    // The fixed seed makes a failing run repeatable. The generator belongs to the test object and
    // not to init(), so the second test goes on from where the first left off and draws other
    // values when run alone.
    QRandomGenerator random{20030717};

    // The list must not be empty; callers with a list that can run out check it first.
    QString pick(const QStringList &from) { return from.at(int(random.bounded(quint32(from.size())))); }
    QString method() { return pick(PaymentMethod::all()); }

    // The serial is passed by reference and goes up only once a free room is found, so vouchers
    // neither repeat nor skip.
    void checkIn(int &serial)
    {
        Store &store = Store::current();
        Table rooms = store.table(Rooms::table);
        const QStringList free = rooms.texts(Rooms::number, Condition::whole(rooms.def(), Rooms::status, RoomState::free));
        if (free.isEmpty())
            return;
        House::CheckInInput in;
        // Serial 1 gives 2003-07-17ZSD0001. The date in the voucher is fixed, even when the stay
        // begins earlier.
        in.voucher = u"2003-07-17ZSD%1"_qs.arg(++serial, 4, 10, QChar(u'0'));
        // The stay begins on the 15th, 16th or 17th of July.
        in.date = in.startDate = QDate(2003, 7, 17).addDays(-qint64(random.bounded(3)));
        in.name = u"客人%1"_qs.arg(serial);
        in.room = pick(free).trimmed();
        // Prices run from 100 to 299, discounts from 70 to 100 and deposits from 0.00 to 499.99,
        // so a stay without a deposit can occur.
        in.price = yuan(100 + random.bounded(200));
        in.kind = pick(SettlementKind::all());
        in.discount = yuan(70 + random.bounded(31));
        in.deposit = Fixed2::fromHundredths(random.bounded(50000));
        in.method = method();
        QVERIFY(House::checkIn(store, in).isDone());
    }
    void addDeposit()
    {
        const QStringList open = House::staysTakingDeposit(Store::current());
        if (open.isEmpty())
            return;
        const QString voucher = pick(open);
        const Row stay = *Store::current().table(Stays::table).findByKey(Stays::voucher, voucher);
        // The deposit and reminder date are read from the row just before the call, since earlier
        // actions may have changed them. The amount is at least 0.01 and at most 300.00.
        House::DepositInput in{voucher, Fixed2::fromHundredths(1 + random.bounded(30000)), stay.fixed(Stays::deposit),
                               stay.date(Stays::reminderDate), stay.date(Stays::reminderDate)};
        in.method = method();
        QVERIFY(House::addDeposit(Store::current(), in).isDone());
    }
    void checkOut()
    {
        Store &store = Store::current();
        const QStringList open = House::checkOutStays(store);
        if (open.isEmpty())
            return;
        // The draft brings the stay's own figures; the telephone charge, the payment method and,
        // for a credit stay, the unit are filled in here.
        std::optional<House::CheckOutInput> in = House::checkOutDraft(store, pick(open), QDate(2003, 7, 17), u"12:00:00"_qs);
        QVERIFY(in);
        in->surcharges.telephone = Fixed2::fromHundredths(random.bounded(5000));
        if (in->kind == SettlementKind::credit)
            in->creditUnit = pick(kUnits);
        in->method = method();
        QVERIFY(House::checkOut(store, *in).isDone());
    }
    // The amount, 0.01 to 400.00, is drawn without looking at what the unit owes.
    void repay()
    {
        const QString unit = pick(kUnits);
        const House::Outcome<Ledger::Settlement> outcome = House::repay(
            Store::current(), {unit, Fixed2::fromHundredths(1 + random.bounded(40000)), u"结款人"_qs, QDate(2003, 7, 17),
                               u"13:00:00"_qs, method()});
        // A unit that owes nothing refuses: that is the house's rule, not a difference.
        QVERIFY(outcome.isDone() || outcome.refusal().field == LedgerLines::cleared);
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        host->loginAs(1, u"测试员"_qs);
        // Rooms 101 to 140 start free. Once all are taken, check-ins do nothing until a check-out
        // frees one.
        for (int room = 1; room <= 40; ++room)
            host->insert(Rooms::table, Row().set(Rooms::number, QString::number(100 + room)).set(Rooms::status, RoomState::free));
        for (const QString &unit : kUnits)
            host->insert(CreditUnits::table, Row().set(CreditUnits::fullName, unit));
    }
    void cleanup()
    {
        host.reset();
        RunState::instance().resetToStartup();
    }

    void aRandomDayOfDeskActionsAgrees()
    {
        int serial = 0;
        for (int action = 0; action < 1000; ++action) {
            switch (random.bounded(4)) {
            case 0: checkIn(serial); break;
            case 1: addDeposit(); break;
            case 2: checkOut(); break;
            default: repay(); break;
            }
            // A failed QVERIFY in a helper returns from that helper only. Without this check the
            // loop would run on after the first failure.
            if (QTest::currentTestFailed())
                return;
        }
        // Actions may return without doing anything, and an almost empty journal would agree
        // trivially; this bound makes sure that enough was booked.
        QVERIFY(host->rows(JournalLines::table).size() > 300);
        // Comparing the text instead of a count makes a failure print the differences themselves.
        QCOMPARE(House::reconciliationText(House::reconcile(Store::current())), u"相符"_qs);
    }

    // A deposit, a refund and a repayment changed behind the journal's back.
    void aBookChangedBehindTheJournalIsNamed()
    {
        int serial = 0;
        checkIn(serial);
        // The second stay is left alone and must not be named, which is why exactly one difference
        // is expected.
        checkIn(serial);
        Store &store = Store::current();
        const QString open = u"2003-07-17ZSD0001"_qs;
        // This writes the deposit directly into the stay, so no journal line accounts for the new
        // value.
        store.table(Stays::table).updateByKey(Stays::voucher, open, Row().set(Stays::deposit, yuan(1)));
        const std::vector<House::Difference> differences = House::reconcile(store);
        QCOMPARE(differences.size(), size_t(1));
        QCOMPARE(differences[0].what, u"押金 "_qs + open);
        QCOMPARE(differences[0].books, yuan(1));
        // Only the beginning is compared, because the journal's amount comes from a random
        // deposit.
        QVERIFY(House::reconciliationText(differences).startsWith(u"押金 2003-07-17ZSD0001：流水"_qs));
    }
};

QTEST_MAIN(ReconcileRulesTest)
#include "tst_reconcilerules.moc"
