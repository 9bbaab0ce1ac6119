// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trail's cost. A check-in save and a check-out save through the real
// screens, each in turns with the same save made without its entries (the
// program as it was before the trail), on a house of 1,000 rooms and 10,000
// stays on SQLite. Then a trail of many entries (1,000,000 unless another
// size is named): 操作日志 opened to its first paint, the check at start (the
// last 200 entries and the end), the full check of the chain, and the
// trail's size per entry in the database file.
//
// Run: build/bench/bench_trail [entries]
#include "benchkit.h"
#include "house.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/statement.h"
#include "store/sql/table.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"
#include "store/trail/trailcheck.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <cstdio>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind == BoxKind::Notice && title != u"操作成功！" && title != u"操作日志")
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

qint64 pragma(Store &store, const char *name)
{
    QSqlQuery q = store.exec(QStringLiteral("PRAGMA main.%1").arg(QLatin1String(name)));
    q.next();
    return q.value(0).toLongLong();
}

// Entries like a day's work at the desk, chained as the program chains them,
// appended in one transaction after what the trail holds.
void fillTrail(Store &store, qint64 entries)
{
    sqlite3 *db = handleOf(store);
    const TableDef &def = Schema::table(Tables::trail);
    QStringList names, marks;
    for (const ColumnDef &c : def.columns) {
        names << quoted(c.name);
        marks << QStringLiteral("?");
    }
    Transaction transaction(store);
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(def.qualifiedName(Backend::SQLite), names.join(u','), marks.join(u',')));
    QString previous;
    qint64 after = 0;
    {
        Statement tail(db, QStringLiteral("SELECT \"序号\", \"哈希\" FROM vestrolo_trail ORDER BY \"序号\" DESC LIMIT 1"));
        if (tail.step()) {
            after = tail.integer(0);
            previous = tail.text(1);
        }
    }
    Trail::Entry e;
    e.operatorName = QStringLiteral("张三");
    e.desk = QStringLiteral("front-desk-1");
    e.window = QStringLiteral("住宿登记");
    e.table = Tables::stays;
    for (qint64 i = 1; i <= entries; ++i) {
        e.sequence = after + i;
        e.time = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 3).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        e.action = i % 3 ? Trail::Action::inserted : Trail::Action::changed;
        e.rowKey = QStringLiteral("凭证号码=2026-01-01ZSD%1；行号=%2").arg(i % 10000, 4, 10, QChar(u'0')).arg(i);
        e.before = i % 3 ? QString() : QStringLiteral("房态=空闲");
        e.after = i % 3 ? QStringLiteral("凭证号码=2026-01-01ZSD%1\n姓名=%2\n房间号=%3\n房间价格=180.00\n预付金额=400.00")
                              .arg(i % 10000, 4, 10, QChar(u'0'))
                              .arg(guestName(i))
                              .arg(1001 + i % 1000)
                        : QStringLiteral("房态=入住");
        e.previousHash = previous;
        e.hash = Trail::hashOf(e);
        previous = e.hash;
        insert.reset();
        insert.bind({e.sequence, e.time, e.operatorName, e.desk, e.window, e.action, e.table, e.rowKey, e.before, e.after, 1,
                     e.previousHash, e.hash});
        insert.step();
    }
    transaction.commit();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shell::applyLook();
    Messages::setBackend(std::make_unique<AnswerYes>());
    const qint64 entries = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    constexpr int kRounds = 25;
    printLoad("the start");

    Store &store = bench::openHouse({1000, 10000});
    store.table(Tables::stays)
        .insert(Row()
                    .set(QStringLiteral("凭证号码"), QStringLiteral("2026-12-19ZSD0001"))
                    .set(QStringLiteral("房间号"), QStringLiteral("1001"))
                    .set(QStringLiteral("是否结帐"), true));
    RunState::instance().resetToStartup();
    RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("张三"));
    Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    Shell shell(Shell::Options{false});
    shell.setEndApplication([] {});
    shell.start();
    settle();

    // A save with its entries, in turns with the same save without them.
    auto inTurns = [&](const std::function<void()> &prepare, const std::function<void()> &save) {
        return alternatePair(
            kRounds, [&] { return onceMs(prepare, save); },
            [&] {
                Trail::Unrecorded before;
                return onceMs(prepare, save);
            });
    };
    Screen *zsdj = Screen::openForm(QStringLiteral("zsdj"));
    settle();
    auto *room = child<QComboBox>(zsdj, QStringLiteral("房间号"));
    const Paired checkIn = inTurns(
        [&] {
            button(zsdj, QStringLiteral("登记"))->click();
            child<QLineEdit>(zsdj, QStringLiteral("姓名"))->setText(QStringLiteral("测试客人"));
            choose(room, 0);
        },
        [&] { button(zsdj, QStringLiteral("保存"))->click(); });
    zsdj->closeScreen();
    settle();
    Screen *tsjz = Screen::openForm(QStringLiteral("tsjz"));
    settle();
    const Paired checkOut = inTurns(
        [&] {
            button(tsjz, QStringLiteral("结帐"))->click();
            choose(child<QComboBox>(tsjz, QStringLiteral("stays")), 0);
            choose(child<QComboBox>(tsjz, QStringLiteral("结款方式")), 0);
        },
        [&] { button(tsjz, QStringLiteral("保存"))->click(); });
    tsjz->closeScreen();
    settle();
    std::printf("\nsaves through the screens, 1,000 rooms, 10,000 stays, SQLite, %d rounds in turns (ms, median)\n", kRounds);
    std::printf("  %-16s %10s %10s  %s\n", "", "trail", "without", "ratio (lowest-highest)");
    std::printf("  %-16s %10.2f %10.2f  %s\n", "check-in save", checkIn.measured, checkIn.reference, qPrintable(checkIn.ratioText()));
    std::printf("  %-16s %10.2f %10.2f  %s\n", "check-out save", checkOut.measured, checkOut.reference, qPrintable(checkOut.ratioText()));

    // A long trail.
    const qint64 pagesBefore = pragma(store, "page_count");
    QElapsedTimer filling;
    filling.start();
    fillTrail(store, entries);
    const double fillSeconds = filling.elapsed() / 1000.0;
    const qint64 bytesPerEntry = (pragma(store, "page_count") - pagesBefore) * pragma(store, "page_size") / std::max<qint64>(entries, 1);
    Screen *viewer = nullptr;
    const double firstPage = medianMs(
        5,
        [&] {
            if (viewer)
                viewer->closeScreen();
            settle();
        },
        [&] {
            viewer = Screen::openForm(QStringLiteral("czrz"));
            viewer->frame()->repaint();
        });
    viewer->closeScreen();
    settle();
    const double toolFirstPage = sqliteToolMs(
        store.databasePath(),
        {{QStringLiteral("SELECT * FROM vestrolo_trail ORDER BY \"序号\" DESC LIMIT 1000")}});
    const double startCheck = medianMs(5, [] {}, [&] {
        Trail::checkChain(store, Trail::kStartCheckEntries);
        Trail::checkEnd(store);
    });
    Trail::ChainState whole;
    const double fullCheck = onceMs([] {}, [&] { whole = Trail::checkChain(store); });
    std::printf("\na trail of %lld entries (filled in %.1f s)\n", static_cast<long long>(entries), fillSeconds);
    std::printf("  操作日志 opened to its first paint      %10.2f ms  (sqlite3 tool, the latest 1,000 entries: %.0f ms)\n",
                firstPage, toolFirstPage);
    std::printf("  check at start (last 200, the end)     %10.2f ms\n", startCheck);
    std::printf("  full check of the chain                %10.0f ms  (%s)\n", fullCheck, qPrintable(whole.text()));
    std::printf("  size per entry in the file             %10lld bytes (with its two indexes)\n",
                static_cast<long long>(bytesPerEntry));
    printLoad("the end");
    std::printf("\n");
    goal(QStringLiteral("trail-checkin-ratio"), checkIn.ratio, 1.15, QStringLiteral("the check-in save with its entries to the same save without, in turns"));
    goal(QStringLiteral("trail-checkout-ratio"), checkOut.ratio, 1.15, QStringLiteral("the check-out save with its entries to the same save without, in turns"));
    goal(QStringLiteral("trail-viewer-first-page-ms"), firstPage, 100,
         QStringLiteral("操作日志 opened to its first paint at %1 entries").arg(entries));
    goal(QStringLiteral("trail-start-check-ms"), startCheck, 50, QStringLiteral("the check at start at %1 entries").arg(entries));
    return 0;
}
