// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The money journal through the real screens, 1,000 rooms:
// - a check-in save and a check-out save with their journal line beside the
//   same save without one, in turns (a deposit of 0 and a refund of 0 write
//   no line, so the second is today's save as it was before the journal);
// - the 交班 window of a shift of 500 movements, from its opening to the
//   first paint of its figures, in turns with SQLite's C API reading and
//   summing the same rows;
// - the night audit of the in-house stays (about 400 of 1,000 rooms), from
//   the click on 夜 审 to the closing message with its progress window, a
//   new business day each round, in turns with SQLite's C API posting the
//   same nights and journal rows into scratch tables in one transaction.
//
// Run: build/bench/bench_journal [stays ...]   (10,000 / 100,000 / 1,000,000
// unless others are named; the goals are judged at 1,000,000)
#include "benchkit.h"
#include "house.h"
#include "house/journal.h"
#include "house/shift.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/table.h"
#include "store/tables/checkouts.h"
#include "store/tables/journal.h"
#include "store/tables/stays.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Says Yes to every question and reports a notice other than the expected ones.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind == BoxKind::Notice && title != u"操作成功！" && title != u"信息窗口")
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

const QString kOperator = QStringLiteral("张三");

void exec(sqlite3 *db, const QByteArray &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), error);
}

QByteArray name(const QString &table) { return Schema::table(table).qualifiedName().toUtf8(); }

// SQLite alone reading a shift's rows as the window does (the operator's rows
// after a number, in order) and summing them by kind and method. In ms.
double shiftThroughSqliteMs(sqlite3 *db, qint64 after)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray sql = "SELECT \"类别\", \"付款方式\", \"收支\", \"金额\", \"流水号\", \"时间\", \"凭证号码\" FROM "
                           + name(JournalLines::table) + " WHERE \"流水号\" > ? AND \"操作员\" = ? ORDER BY \"流水号\"";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db));
    const QByteArray who = kOperator.toUtf8();
    sqlite3_bind_int64(statement, 1, after);
    sqlite3_bind_text(statement, 2, who.constData(), int(who.size()), SQLITE_STATIC);
    std::map<std::pair<std::string, std::string>, double> sums;
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        sums[{reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
              reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))}] += sqlite3_column_double(statement, 3);
        sqlite3_column_text(statement, 5);
        sqlite3_column_text(statement, 6);
    }
    sqlite3_finalize(statement);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (rows == 0 || sums.empty())
        qFatal("SQLite read no shift");
    return ms;
}

// SQLite alone posting the open stays' nights of `day` and a journal row
// each into scratch tables of the same keys, in one transaction. In ms.
double auditThroughSqliteMs(sqlite3 *db, const QDate &day)
{
    const QByteArray stored = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    QElapsedTimer timer;
    timer.start();
    exec(db, "BEGIN IMMEDIATE");
    exec(db, "INSERT INTO bench_nights SELECT \"凭证号码\" || '" + stored + "', \"凭证号码\", \"房间号\", '" + stored
                 + "', \"房间价格\", \"折扣\", \"房间价格\" * \"折扣\" / 100 FROM " + name(Stays::table)
                 + " WHERE \"是否结帐\" = 0 AND \"住宿日期\" <= '" + stored + "' ORDER BY \"房间号\"");
    exec(db, "INSERT INTO bench_journal (\"日期\", \"凭证号码\", \"金额\") SELECT night, voucher, amount FROM bench_nights "
             "WHERE night = '"
                 + stored + "'");
    exec(db, "COMMIT");
    return double(timer.nsecsElapsed()) / 1e6;
}

// The journal rows written meanwhile.
qint64 linesDuring(Store &store, const std::function<void()> &work)
{
    const qint64 before = House::Journal::lastNumber(store);
    work();
    return House::Journal::lastNumber(store) - before;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shell::applyLook();
    Messages::setBackend(std::make_unique<AnswerYes>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    constexpr int kRounds = 11;
    constexpr int kSaveRounds = 41; // a save is a few ms: more rounds steady its ratio
    constexpr int kShiftMovements = 500;
    printLoad("the start");
    struct Figures {
        Paired checkIn, checkOut, shift, audit;
        qint64 linesIn = 0, linesOut = 0, nightsPosted = 0;
    };
    std::map<qint64, Figures> figures;

    for (qint64 stays : sizes) {
        Figures &f = figures[stays];
        Store &store = bench::openHouse({1000, stays});
        // As bench_desk: yesterday's last registration restarts the vouchers.
        store.table(Tables::stays)
            .insert(Row()
                        .set(Stays::voucher, QStringLiteral("2026-12-19ZSD0001"))
                        .set(Stays::room, QStringLiteral("1001"))
                        .set(Stays::settled, true));
        QDate today(2026, 12, 20);
        Clock::setFixed(QDateTime(today, QTime(10, 0)));
        Shell shell(Shell::Options{false});
        shell.setEndApplication([] {});
        shell.start();
        settle();
        // The shell's start leaves nobody logged in; the journal signs with the operator.
        RunState::instance().login(1, {true, true, true, true, true, true, true}, kOperator);
        sqlite3 *db = handleOf(store);

        // Check-in: a deposit of 200 writes a line, a deposit of 0 none.
        Screen *zsdj = Screen::openForm(QStringLiteral("zsdj"));
        settle();
        auto checkIn = [&](const Fixed2 &deposit) {
            return onceMs(
                [&] {
                    button(zsdj, QStringLiteral("登记"))->click();
                    child<QLineEdit>(zsdj, Stays::name)->setText(QStringLiteral("测试客人"));
                    choose(child<QComboBox>(zsdj, Stays::room), 0);
                    child<FixedBox>(zsdj, Stays::deposit)->setValue(deposit);
                },
                [&] { button(zsdj, QStringLiteral("保存"))->click(); });
        };
        // The first line ever carries the open deposits in: not timed.
        checkIn(Fixed2::fromUnits(200));
        f.linesIn = linesDuring(store, [&] {
            f.checkIn = alternatePair(
                kSaveRounds, [&] { return checkIn(Fixed2::fromUnits(200)); }, [&] { return checkIn(Fixed2()); });
        });
        zsdj->closeScreen();
        settle();

        // Check-out of the stays just checked in: the deposit as held gives a
        // refund, the deposit typed as the bill's total none.
        Screen *tsjz = Screen::openForm(QStringLiteral("tsjz"));
        settle();
        auto checkOut = [&](bool withRefund) {
            return onceMs(
                [&] {
                    button(tsjz, QStringLiteral("结帐"))->click();
                    // The latest stay: one of those just checked in.
                    auto *stayList = child<QComboBox>(tsjz, QStringLiteral("stays"));
                    choose(stayList, stayList->count() - 1);
                    auto *kind = child<QComboBox>(tsjz, Checkouts::kind);
                    choose(kind, int(SettlementKind::all().indexOf(SettlementKind::discount)));
                    auto *deposit = child<FixedBox>(tsjz, Checkouts::deposit);
                    const Fixed2 paid = withRefund ? Fixed2::fromUnits(900) : child<FixedBox>(tsjz, Checkouts::total)->value();
                    deposit->setValue(paid);
                    emit deposit->valueEdited(paid);
                    if (child<FixedBox>(tsjz, Checkouts::refund)->value().isZero() == withRefund)
                        qFatal("the check-out's refund is not as the bench needs");
                },
                [&] { button(tsjz, QStringLiteral("保存"))->click(); });
        };
        f.linesOut = linesDuring(store, [&] {
            f.checkOut = alternatePair(kSaveRounds, [&] { return checkOut(true); }, [&] { return checkOut(false); });
        });
        tsjz->closeScreen();
        settle();

        // A shift of 500 movements after a handover, written as the
        // operations write them.
        if (!House::handOver(store, {kOperator, today, Fixed2(), Fixed2(), {}}).isDone())
            qFatal("the handover was refused");
        const House::ShiftFigures open = House::openShift(store, kOperator, today);
        store.retrying([&] {
            Transaction transaction(store);
            const QStringList methods = PaymentMethod::all();
            for (int i = 0; i < kShiftMovements; ++i)
                House::Journal::record(store, {i % 3 ? MovementKind::extra : MovementKind::refund,
                                               QStringLiteral("2026-12-20ZSD%1").arg(i % 40 + 1, 4, 10, QLatin1Char('0')),
                                               {}, Fixed2::fromUnits(100 + i),
                                               i % 3 ? Direction::in : Direction::out, methods[i % methods.size()]});
            transaction.commit();
        });
        if (House::openShift(store, kOperator, today).movements.size() != size_t(kShiftMovements))
            qFatal("the shift holds %d movements, not %d", int(House::openShift(store, kOperator, today).movements.size()), kShiftMovements);
        Screen *shift = nullptr;
        f.shift = alternatePair(
            kRounds,
            [&] {
                return onceMs(
                    [&] {
                        if (shift)
                            shift->closeScreen();
                        settle();
                    },
                    [&] {
                        shift = Screen::openForm(QStringLiteral("jiaoban"));
                        shift->window()->repaint();
                    });
            },
            [&] { return shiftThroughSqliteMs(db, open.after); });
        if (child<QTableWidget>(shift, QStringLiteral("movements"))->rowCount() != kShiftMovements)
            qFatal("the shift window shows another number of movements");
        shift->closeScreen();
        settle();

        // The night audit, a new business day each round.
        exec(db, "CREATE TABLE bench_nights (key TEXT PRIMARY KEY, voucher TEXT, room TEXT, night TEXT, price, discount, amount)");
        exec(db, "CREATE TABLE bench_journal (\"流水号\" INTEGER PRIMARY KEY, \"日期\" TEXT, \"凭证号码\" TEXT, \"金额\")");
        Screen *audit = nullptr;
        int round = 0;
        const qint64 nightsBefore = store.table(Nights::table).count();
        f.audit = alternatePair(
            kRounds,
            [&] {
                return onceMs(
                    [&] {
                        if (audit)
                            audit->closeScreen();
                        settle();
                        Clock::setFixed(QDateTime(today.addDays(round++), QTime(23, 0)));
                        audit = Screen::openForm(QStringLiteral("yeshen"));
                        settle();
                    },
                    [&] { button(audit, QStringLiteral("夜 审"))->click(); });
            },
            [&] { return auditThroughSqliteMs(db, today.addDays(1000 + round)); });
        f.nightsPosted = (store.table(Nights::table).count() - nightsBefore) / kRounds;
        audit->closeScreen();
        settle();
        Store::close();
    }

    std::printf("\nthe money journal, 1,000 rooms, in turns (%d rounds of each save, %d of the windows): measured / "
                "reference ms, ratio (lowest-highest)\n",
                kSaveRounds, kRounds);
    for (const auto &[stays, f] : figures) {
        std::printf("%lld stays\n", stays);
        std::printf("  check-in save with its line / without   %8.2f %8.2f  %s  (journal lines written: %lld)\n",
                    f.checkIn.measured, f.checkIn.reference, qPrintable(f.checkIn.ratioText()), f.linesIn);
        std::printf("  check-out save with its line / without  %8.2f %8.2f  %s  (journal lines written: %lld)\n",
                    f.checkOut.measured, f.checkOut.reference, qPrintable(f.checkOut.ratioText()), f.linesOut);
        std::printf("  交班 of %d movements / SQLite C API    %8.2f %8.3f  %s\n", kShiftMovements, f.shift.measured,
                    f.shift.reference, qPrintable(f.shift.ratioText()));
        std::printf("  夜审 of %lld nights / SQLite C API      %8.2f %8.3f  %s\n", f.nightsPosted, f.audit.measured,
                    f.audit.reference, qPrintable(f.audit.ratioText()));
    }
    std::printf("\n");
    printLoad("the end");
    if (figures.count(1000000)) {
        const Figures &f = figures[1000000];
        goal(QStringLiteral("night-audit-ms"), f.audit.measured, 1000,
             QStringLiteral("夜审 of 1,000 rooms from the click to the closing message, with its progress window"));
        goal(QStringLiteral("shift-handover-ms"), f.shift.measured, 100,
             QStringLiteral("the 交班 window of 500 movements from its opening to the first paint of its figures"));
        goal(QStringLiteral("journal-checkin-ratio"), f.checkIn.ratio, 1.10,
             QStringLiteral("a check-in save with its journal line beside the same save without one"));
        goal(QStringLiteral("journal-checkout-ratio"), f.checkOut.ratio, 1.10,
             QStringLiteral("a check-out save with its journal line beside the same save without one"));
    }
    return 0;
}
