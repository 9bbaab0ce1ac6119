// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A deposit and its journal line are written in one transaction, so that a
// desk killed at any moment cannot leave one without the other. A child of
// this test checks guests in with deposits, and takes extra deposits, as
// fast as it can until it is killed with SIGKILL; the next start finds each
// stay with exactly the lines of the deposit it holds, no line without its
// stay, the file whole and the journal agreeing with the books.
#include "house/checkin.h"
#include "house/deposit.h"
#include "house/journal.h"
#include "house/reconcile.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/journal.h"
#include "store/tables/rooms.h"
#include "store/tables/stays.h"
#include "testhost.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vestrolo;
using namespace vestrolo::test;

namespace {

constexpr int kRooms = 4000; // more than a desk checks in before it is killed
constexpr qint64 kExtra = 30;

Fixed2 yuan(qint64 units) { return Fixed2::fromUnits(units); }

// The n-th guest's stay, room and deposit (n from 0); every third one also
// pays an extra deposit right after checking in.
QString voucherOf(int n) { return QStringLiteral("2003-07-17ZSD%1").arg(n + 1, 4, 10, QLatin1Char('0')); }
QString roomOf(int n) { return QString::number(10000 + n); }
qint64 depositOf(int n) { return 100 + (n % 4) * 50; }
bool paysExtra(int n) { return n % 3 == 0; }

House::CheckInInput registration(int n)
{
    House::CheckInInput in;
    in.voucher = voucherOf(n);
    in.date = in.startDate = in.reminderDate = in.leaveDate = QDate(2003, 7, 17);
    in.time = in.startTime = QStringLiteral("10:15:00");
    in.operatorName = QStringLiteral("测试员");
    in.name = QStringLiteral("张三");
    in.room = roomOf(n);
    in.price = yuan(180);
    in.kind = SettlementKind::discount;
    in.discount = yuan(100);
    in.deposit = yuan(depositOf(n));
    return in;
}

// The child's work: check-ins, each third with an extra deposit, from the
// first guest not yet in, until the rooms run out. It says when the store
// is open; it cannot fail a test of its own, so a refusal or an error ends it
// with a status the parent reports.
[[noreturn]] void checkInUntilKilled(const DatabaseLocation &location, int firstGuest, int ready)
{
    try {
        Store &store = Store::open(location);
        const char said = 'r';
        if (::write(ready, &said, 1) != 1)
            ::_exit(2);
        for (int n = firstGuest; n < kRooms; ++n) {
            if (!House::checkIn(store, registration(n)).isDone())
                ::_exit(3);
            if (paysExtra(n) && !House::addDeposit(store, {voucherOf(n), yuan(kExtra), yuan(depositOf(n)), {}, {}}).isDone())
                ::_exit(4);
        }
    } catch (...) {
        ::_exit(5);
    }
    ::_exit(0);
}

} // namespace

class JournalKillTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    // Forks a desk that checks guests in from `firstGuest` on, kills it
    // `delayMs` after its store is open, and opens the house again as the
    // next start would. False when the desk ended some other way.
    bool killADeskAfter(int delayMs, int firstGuest)
    {
        Store::close(); // the child opens its own connection
        int ready[2];
        if (::pipe(ready) != 0)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            checkInUntilKilled(host->location(), firstGuest, ready[1]);
        }
        ::close(ready[1]);
        char said = 0;
        const bool opened = child > 0 && ::read(ready[0], &said, 1) == 1;
        ::close(ready[0]);
        if (opened)
            QTest::qSleep(delayMs);
        const bool stillRunning = opened && ::waitpid(child, nullptr, WNOHANG) == 0;
        int status = 0;
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        Store::open(host->location());
        if (!stillRunning) {
            qWarning("the desk ended before it was killed, status %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            return false;
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private slots:
    void init()
    {
        TestHost::Options options;
        options.startShell = false;
        host = std::make_unique<TestHost>(options);
        host->loginAs(1, QStringLiteral("测试员"));
        Transaction transaction(Store::current());
        for (int n = 0; n < kRooms; ++n)
            host->insert(Rooms::table,
                         Row().set(Rooms::number, roomOf(n)).set(Rooms::price, yuan(180)).set(Rooms::status, RoomState::free));
        transaction.commit();
    }
    void cleanup()
    {
        host.reset();
        RunState::instance().resetToStartup();
    }

    // Five kills at moments spread over the first half second of a desk's
    // work, each desk going on where the one before was killed.
    void aKilledDeskLeavesNoDepositWithoutItsLine()
    {
        qsizetype staysBefore = 0;
        for (int round = 0; round < 5; ++round) {
            const int delayMs = 20 + round * 80 + int(QRandomGenerator::global()->bounded(60));
            QVERIFY2(killADeskAfter(delayMs, int(staysBefore)), qPrintable(QStringLiteral("round %1, killed after %2 ms").arg(round).arg(delayMs)));
            Store &store = Store::current();

            QMap<QString, QStringList> linesOf;
            for (const Row &line : House::Journal::rows(store, 0))
                linesOf[line.text(JournalLines::voucher).trimmed()]
                    << line.text(JournalLines::kind).trimmed() + u' ' + line.fixed(JournalLines::amount).toString();
            const std::vector<Row> stays = host->rows(Stays::table);
            QVERIFY2(qsizetype(stays.size()) > staysBefore, "the desk was killed before it checked anyone in");
            staysBefore = qsizetype(stays.size());
            for (const Row &stay : stays) {
                const QString voucher = stay.text(Stays::voucher).trimmed();
                const int n = voucher.right(4).toInt() - 1;
                const Fixed2 held = stay.fixed(Stays::deposit);
                QStringList expected{MovementKind::deposit + u' ' + yuan(depositOf(n)).toString()};
                if (held != yuan(depositOf(n))) {
                    QVERIFY2(paysExtra(n) && held == yuan(depositOf(n) + kExtra), qPrintable(voucher));
                    expected << MovementKind::extra + u' ' + yuan(kExtra).toString();
                }
                QCOMPARE(linesOf.take(voucher), expected);
            }
            QVERIFY2(linesOf.isEmpty(), qPrintable(linesOf.keys().join(u' ')));

            if (!host->onServer()) {
                QSqlQuery check = store.exec(QStringLiteral("PRAGMA integrity_check"));
                QVERIFY(check.next());
                QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            }
            QCOMPARE(House::reconciliationText(House::reconcile(store)), QStringLiteral("相符"));
        }
    }
};

QTEST_MAIN(JournalKillTest)
#include "tst_journalkill.moc"
