// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The credit ledger at 10,000 / 100,000 / 1,000,000 lines of 200 units over
// ten years, through the real screens: opening the ledger query (the units by
// their last line and the whole ledger in the grid), a query of one unit
// over thirty days and of every unit beginning with a name, opening the
// guest account settlement, a repayment, and a repayment that clears a unit
// (the click on 结帐 to its closing message, each in turns with the sqlite3
// tool's same write), with the windows a clerk keeps open beside it: the
// room status view and the ledger query holding a result. Beside them the sqlite3 tool doing the same work, the
// query plans, and the peak memory of the run.
//
// Run: build/bench/bench_credit [lines ...]   (the three sizes unless others
// are named; the goals are judged at 1,000,000 lines)
#include "benchkit.h"
#include "house.h"
#include "house/ledger.h"
#include "house/repayment.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

constexpr int kUnits = 200;
const QDate kFirstDay(2000, 1, 1);
// Line days run from 0 to 3649, that is 2000-01-01 to 2009-12-28; day 3650, 2009-12-29, is the
// "today" that main() sets.
constexpr int kDays = 3650;

// Answers Yes and reports any box but the settlement's own, noting when the
// settlement's closing message came.
class Boxes : public MessageBackend {
public:
    QElapsedTimer *clock = nullptr;
    double closedAtMs = -1;
    bool show(BoxKind, QWidget *, const QString &title, const QString &text) override
    {
        if (text == u"客人结帐完毕！" && clock)
            closedAtMs = double(clock->nsecsElapsed()) / 1e6;
        // A unit with no line in the last thirty days is reported so.
        if (text != u"客人结帐完毕！" && text != u"无此挂帐单位！")
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

// Counts from one and pads to three digits, so unit 0 is 协作单位001 and unit 199 is 协作单位200. The
// padding makes text order equal number order, and it makes the beginning 协作单位1 match exactly
// units 99 to 198, a hundred names.
QString unitName(qint64 u) { return QStringLiteral("协作单位%1").arg(u + 1, 3, 10, QLatin1Char('0')); }

// A ledger of `lines` lines, line i of unit i % 200 on day i × 10 years / lines.
// Every fourth unit still owes: its lines of the last four years are not
// cleared (2,000 lines at a million, one in 200 of the table's, so that its
// clearing writes a page for nearly every line).
void build(Store &store, qint64 lines)
{
    QSqlQuery insert(store.connection());
    insert.prepare(QStringLiteral("INSERT INTO tabgzmx VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    store.exec(QStringLiteral("BEGIN"));
    for (qint64 i = 0; i < lines; ++i) {
        const qint64 unit = i % kUnits;
        const int day = int(i * kDays / lines);
        const bool open = unit % 4 == 0 && day > kDays - 4 * 365;
        const QVariantList values{
            kFirstDay.addDays(day).toString(QStringLiteral("yyyy-MM-dd")),
            unitName(unit),
            QStringLiteral("住宿时间:00.01.01 住宿天数:2.00"),
            qint64(36000),
            qint64(26000),
            qint64(0),
            qint64(26000 + i % 1000 * 100),
            QStringLiteral("王小明"),
            QStringLiteral("身份证"),
            QStringLiteral("330100000000000000"),
            QStringLiteral("2000-01-01ZSD0001"),
            QStringLiteral("%1:%2:00").arg(8 + i % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("标准间"),
            qint64(18000),
            qint64(open ? 0 : 1)};
        for (int c = 0; c < values.size(); ++c)
            insert.bindValue(c, values[c]);
        if (!insert.exec())
            qFatal("insert failed");
        if (i % 50000 == 49999) {
            store.exec(QStringLiteral("COMMIT"));
            store.exec(QStringLiteral("BEGIN"));
        }
    }
    // No ANALYZE: an installation never gathers statistics, so the plans
    // measured are the ones it gets.
    store.exec(QStringLiteral("COMMIT"));
}

Store &openLedger(qint64 lines)
{
    const QString cached = QStringLiteral("%1/ledger-owing4y-%2").arg(cacheRoot()).arg(lines);
    const QString work = cached + QStringLiteral("-work");
    if (!QFile::exists(cached + QStringLiteral("/roommanage.sqlite"))) {
        std::fprintf(stderr, "building a ledger of %lld lines ...\n", lines);
        QDir(cached).removeRecursively();
        build(Store::open(cached), lines);
        Store::current().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Store::close();
    }
    Store::close();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    for (const QString &name : {QStringLiteral("roommanage.sqlite"), QStringLiteral("bak.sqlite")})
        QFile::copy(cached + u'/' + name, work + u'/' + name);
    return Store::open(work);
}

void showPlans(Store &store)
{
    struct Probe {
        const char *what;
        QString sql;
        QVariantList values;
    };
    const QString unit = unitName(8);
    const QString flag = QStringLiteral("\"是否结清\"");
    const std::vector<Probe> probes{
        {"the next unit",
         QStringLiteral("SELECT \"挂帐单位\" FROM tabgzmx WHERE \"挂帐单位\" > ? ORDER BY \"挂帐单位\" LIMIT 1"),
         {unit}},
        {"the next unit owing",
         QStringLiteral("SELECT \"挂帐单位\" FROM tabgzmx WHERE %1 = ? AND \"挂帐单位\" > ? ORDER BY %1, \"挂帐单位\" LIMIT 1")
             .arg(flag),
         {0, unit}},
        {"a unit's last line",
         QStringLiteral("SELECT rowid, \"日期\" FROM tabgzmx WHERE %1 = ? AND \"挂帐单位\" = ? ORDER BY rowid DESC LIMIT 1")
             .arg(flag),
         {0, unit}},
        {"a unit's latest line",
         QStringLiteral("SELECT rowid FROM tabgzmx WHERE \"挂帐单位\" = ? ORDER BY \"日期\" DESC, \"时间\" DESC, rowid LIMIT 1"),
         {unit}},
        {"an open line of a unit",
         QStringLiteral("SELECT rowid FROM tabgzmx WHERE \"挂帐单位\" = ? AND %1 = 0 LIMIT 1").arg(flag),
         {unit}},
        {"clearing a unit", QStringLiteral("UPDATE tabgzmx SET %1 = 1 WHERE \"挂帐单位\" = ? AND %1 = 0").arg(flag), {unit}},
        {"a unit in a range",
         QStringLiteral(
             "SELECT rowid FROM tabgzmx WHERE \"挂帐单位\" = ? AND \"日期\" >= ? AND \"日期\" <= ? ORDER BY \"挂帐单位\", rowid"),
         {unit, QStringLiteral("2009-01-01"), QStringLiteral("2009-12-31")}},
    };
    std::printf("\nquery plans (at the largest ledger):\n");
    for (const Probe &p : probes) {
        QSqlQuery q = store.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + p.sql, p.values);
        QStringList lines;
        while (q.next())
            lines << q.value(3).toString();
        std::printf("  %-24s %s\n", p.what, qPrintable(lines.join(QStringLiteral(" | "))));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto ownedBoxes = std::make_unique<Boxes>();
    Boxes &boxes = *ownedBoxes;
    Messages::setBackend(std::move(ownedBoxes));
    printLoad("the start");
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    std::vector<std::string> rows;
    std::map<std::string, std::vector<double>> table;
    std::vector<long> memory;
    constexpr int kRepeat = 9;
    auto time = [&](const std::string &row, const std::function<void()> &prepare, const std::function<void()> &work) {
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
        table[row].push_back(medianMs(kRepeat, prepare, work));
    };
    // The sqlite3 tool doing the same work on the same file.
    auto tool = [&](const std::string &row, Store &store, const std::vector<ToolStatement> &work) {
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
        table[row].push_back(sqliteToolMs(store.databasePath(), work, kRepeat));
    };
    std::map<std::string, Paired> settlements; // by goal and size
    auto press = [](QWidget *screen, const QString &caption) {
        button(screen, caption)->click();
        QCoreApplication::processEvents();
    };

    for (qint64 lines : sizes) {
        Store &store = openLedger(lines);
        RunState::instance().resetToStartup();
        RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
        Clock::setFixed(QDateTime(kFirstDay.addDays(kDays), QTime(10, 0)));
        Shell shell(Shell::Options{false});
        shell.setEndApplication([] {});
        shell.start();
        settle();

        // The credit ledger query.
        Screen *query = nullptr;
        time(
            "open 挂帐查询 (units, whole ledger)",
            [&] {
                if (query)
                    query->closeScreen();
                settle();
            },
            [&] {
                query = Screen::openForm(QStringLiteral("gzquery"));
                QCoreApplication::processEvents();
            });
        time(
            "  the units by their last line", [] {}, [&] { Ledger::units(store); });
        tool("    sqlite3 tool: SELECT DISTINCT unit", store, {{QStringLiteral("SELECT DISTINCT \"挂帐单位\" FROM tabgzmx")}});
        time(
            "  the whole ledger as a result set", [] {}, [&] { store.table(Tables::ledger).query(Condition::all()); });
        tool("    sqlite3 tool: the lines counted, the first page read", store,
             {{QStringLiteral("SELECT count(*) FROM tabgzmx")}, {QStringLiteral("SELECT rowid, * FROM tabgzmx LIMIT 200")}});
        auto *unitBox = child<QComboBox>(query, QStringLiteral("挂帐单位"));
        const QString from = kFirstDay.addDays(kDays - 30).toString(QStringLiteral("yyyy-MM-dd"));
        const QString to = kFirstDay.addDays(kDays).toString(QStringLiteral("yyyy-MM-dd"));
        time(
            "查询 one unit, 30 days", [&] { choose(unitBox, 100); }, [&] { press(query, QStringLiteral("查询")); });
        tool("  sqlite3 tool: the same lines", store,
             {{QStringLiteral("SELECT * FROM tabgzmx WHERE \"挂帐单位\" = ? AND \"日期\" >= ? AND \"日期\" <= ? ORDER BY rowid"),
               {unitName(100), from, to}}});
        time(
            "查询 a name's beginning (100 units), 30 days", [&] { unitBox->setEditText(QStringLiteral("协作单位1")); },
            [&] { press(query, QStringLiteral("查询")); });
        tool("  sqlite3 tool: those lines ", store,
             {{QStringLiteral("SELECT * FROM tabgzmx WHERE \"挂帐单位\" >= ? AND \"挂帐单位\" < ? AND \"日期\" >= ? "
                              "AND \"日期\" <= ? ORDER BY \"挂帐单位\", rowid"),
               {QStringLiteral("协作单位1"), QStringLiteral("协作单位2"), from, to}}});
        // The ledger query stays open with every unit's last thirty days, as
        // the room status view does beside it: their readers are what a
        // clerk's settlement meets in the real program.
        unitBox->setEditText(QStringLiteral("协作单位"));
        press(query, QStringLiteral("查询"));
        Screen *roomView = Screen::openForm(QStringLiteral("fangtaiquery"));
        settle();

        // The guest account settlement.
        Screen *settlement = nullptr;
        time(
            "open 客人结帐 (units owing, whole ledger)",
            [&] {
                if (settlement)
                    settlement->closeScreen();
                settle();
            },
            [&] {
                settlement = Screen::openForm(QStringLiteral("kerenjz"));
                QCoreApplication::processEvents();
            });
        time(
            "  the units owing", [] {}, [&] { Ledger::unitsOwing(store); });
        tool("    sqlite3 tool: SELECT DISTINCT unit WHERE open", store,
             {{QStringLiteral("SELECT DISTINCT \"挂帐单位\" FROM tabgzmx WHERE \"是否结清\" = 0")}});
        auto *owing = child<QComboBox>(settlement, QStringLiteral("挂帐单位"));
        auto *amount = child<QLineEdit>(settlement, QStringLiteral("还款金额"));
        auto *payer = child<QLineEdit>(settlement, QStringLiteral("姓名"));
        auto fill = [&](const QString &repayment) {
            choose(owing, 0);
            amount->setText(repayment);
            payer->setText(QStringLiteral("李四"));
        };
        // The settlements, each in turns with the sqlite3 tool doing the
        // same write: the latest line found, the settlement line added (and,
        // clearing, the unit's lines cleared) in one transaction, the new
        // line read back. Each run books against another unit still owing.
        auto toolBooking = [&](int unitIndex, bool clearing) {
            const QString unit = unitName(4 * (unitIndex % 50));
            std::vector<ToolStatement> work{
                {QStringLiteral("BEGIN IMMEDIATE")},
                {QStringLiteral("SELECT * FROM tabgzmx WHERE \"挂帐单位\" = ? AND \"是否结清\" = 0 LIMIT 1"), {unit}},
                {QStringLiteral("SELECT rowid, * FROM tabgzmx WHERE \"挂帐单位\" = ? ORDER BY \"日期\" DESC, \"时间\" DESC, "
                                "rowid LIMIT 1"),
                 {unit}},
                {QStringLiteral(
                     "INSERT INTO tabgzmx SELECT ?, ?, '客人结帐', \"住宿金额\", \"欠款金额\", 100, \"余额累计\" - 100, "
                     "'李四', "
                     "\"证件名称\", \"证件号码\", \"凭证号码\", '10:00:00', \"客房类型\", \"客房价格\", 0 FROM tabgzmx "
                     "WHERE \"挂帐单位\" = ? ORDER BY \"日期\" DESC, \"时间\" DESC, rowid LIMIT 1"),
                 {Clock::today().toString(Qt::ISODate), unit, unit}}};
            if (clearing)
                work.push_back(
                    {QStringLiteral("UPDATE tabgzmx SET \"是否结清\" = 1 WHERE \"挂帐单位\" = ? AND \"是否结清\" = 0"), {unit}});
            work.push_back({QStringLiteral("COMMIT")});
            work.push_back({QStringLiteral("SELECT rowid, * FROM tabgzmx WHERE rowid = (SELECT max(rowid) FROM tabgzmx)")});
            return sqliteToolMs(store.databasePath(), work, 1);
        };
        // The clerk's whole action: the click on 结帐 to the closing message
        // (客人结帐完毕！), the screen then refreshed before the next round.
        auto settleOnce = [&](const QString &repayment) {
            fill(repayment);
            QElapsedTimer clock;
            boxes.clock = &clock;
            boxes.closedAtMs = -1;
            clock.start();
            press(settlement, QStringLiteral("结帐"));
            if (boxes.closedAtMs < 0)
                qFatal("the settlement was not booked");
            return boxes.closedAtMs;
        };
        struct Settling {
            const char *row, *toolRow, *goal;
            QString repayment;
            bool clearing;
        };
        int booked = 0, cleared = 0;
        for (const Settling &s : {Settling{"结帐 a repayment (the click to the closing message)",
                                           "  sqlite3 tool: the same booking, the new line read", "settle-repayment-ms",
                                           QStringLiteral("1"), false},
                                  Settling{"结帐 clearing a unit (the click to the closing message)",
                                           "  sqlite3 tool: the same booking clearing the unit, the new line read",
                                           "settle-clearing-ms", QStringLiteral("999999.99"), true}}) {
            for (const char *row : {s.row, s.toolRow})
                if (std::find(rows.begin(), rows.end(), row) == rows.end())
                    rows.push_back(row);
            // The screen books against the first unit owing; the tool against
            // the others, the clearings from the last one down.
            const Paired p = alternatePair(
                kRepeat, [&] { return settleOnce(s.repayment); },
                [&] { return s.clearing ? toolBooking(49 - cleared++, true) : toolBooking(1 + booked++, false); });
            table[s.row].push_back(p.measured);
            table[s.toolRow].push_back(p.reference);
            settlements[std::string(s.goal) + "@" + std::to_string(lines)] = p;
        }
        int next = 0;
        time(
            "  the booking alone (latest line, new line)", [] {},
            [&] {
                House::repay(store, {unitName(4 * (next++ % 50)), Fixed2::fromHundredths(1), QStringLiteral("李四"),
                                     Clock::today(), QStringLiteral("10:00:00")});
            });
        settlement->closeScreen();
        roomView->closeScreen();
        query->closeScreen();
        settle();
        memory.push_back(peakKb());
        if (lines == sizes.back())
            showPlans(store);
    }

    std::printf("\ncredit ledger, %d units, median of %d runs in ms\n", kUnits, kRepeat);
    for (qint64 n : sizes)
        std::printf("%12lld", n);
    std::printf("  ledger lines\n");
    for (const std::string &row : rows) {
        for (double ms : table[row])
            std::printf("%12.2f", ms);
        std::printf("  %s\n", row.c_str());
    }
    for (long kb : memory)
        std::printf("%12.1f", double(kb) / 1024.0);
    std::printf("  peak memory so far (VmHWM, MB)\n\n");
    std::printf("the settlements beside the sqlite3 tool's same write, in turns (median of the rounds' ratios, "
                "lowest-highest):\n");
    for (const auto &[name, p] : settlements)
        std::printf("  %-32s %8.2f ms beside %8.2f ms: %s\n", name.c_str(), p.measured, p.reference,
                    qPrintable(p.ratioText()));
    std::printf("\n");
    printLoad("the end");
    for (const char *name : {"settle-repayment-ms", "settle-clearing-ms"})
        if (const auto found = settlements.find(std::string(name) + "@1000000"); found != settlements.end())
            goal(QString::fromLatin1(name), found->second.measured, 20,
                 QStringLiteral("the click on 结帐 to its closing message; the sqlite3 tool's same write %1 ms, ratio %2")
                     .arg(found->second.reference, 0, 'f', 2)
                     .arg(found->second.ratioText()));
    Store::close();
    return 0;
}
