// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The condition search over 10,000 / 100,000 / 1,000,000 stays: every
// comparison of both rule sets on 姓名 and 证件号码, and "All", through the
// search component's own path (the press, the result set), beside the
// sqlite3 tool writing the ids of the same query; then a result of every
// stay as a query screen shows it (from the press to the first page in the
// grid), the WAL while a result stays open and saves go on, and the peak
// memory.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_search [stays ...]
// (10,000, 100,000 and 1,000,000 stays unless others are named; the goals
// are judged at 1,000,000)
#include "benchkit.h"
#include "house.h"

#include "screens/patterns/conditionsearch.h"
#include "store/sql/resultset.h"
#include "store/textrules.h"
#include "widgets/messages.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <cstdio>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

constexpr int kRepeat = 5;

// No box is ever shown in a benchmark.
class Silent : public MessageBackend {
public:
    bool show(BoxKind, QWidget *, const QString &, const QString &) override { return false; }
};

struct Case {
    QString field;
    const char *fieldName; // for the goal's name
    RuleSet rules;
    QString comparison;
    QString value;
};

const char *comparisonName(const QString &c)
{
    return c == u">" ? "gt" : c == u"<" ? "lt" : c == u"=" ? "eq" : c == u"like" ? "like" : "all";
}

double walMb(const Store &store) { return double(QFileInfo(store.databasePath() + QStringLiteral("-wal")).size()) / 1048576.0; }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<Silent>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    const long startHwm = peakKb();

    const QString name = QStringLiteral("姓名"), id = QStringLiteral("证件号码");
    const auto P = RuleSet::Prefix;
    const auto W = RuleSet::WholeValue;
    const QString someone = bench::guestName(1234);
    // ID numbers grow with the house: the split is the beginning of the
    // middle one, so that ">" and "<" each find about half of the stays.
    auto casesFor = [&](const QString &middleId) {
        return std::vector<Case>{
            {name, "name", P, QStringLiteral("like"), QStringLiteral("伟")},
            {name, "name", P, QStringLiteral("="), QStringLiteral("王")},
            {name, "name", P, QStringLiteral(">"), QStringLiteral("王")},
            {name, "name", P, QStringLiteral("<"), QStringLiteral("王")},
            {name, "name", W, QStringLiteral("like"), QStringLiteral("伟")},
            {name, "name", W, QStringLiteral("="), someone},
            {name, "name", W, QStringLiteral(">"), QStringLiteral("王")},
            {name, "name", W, QStringLiteral("<"), QStringLiteral("王")},
            {id, "id", P, QStringLiteral("like"), QStringLiteral("7919")},
            {id, "id", P, QStringLiteral("="), QStringLiteral("33010000001")},
            {id, "id", P, QStringLiteral(">"), middleId},
            {id, "id", P, QStringLiteral("<"), middleId},
            {id, "id", W, QStringLiteral("="), QStringLiteral("330100000000007919")},
            {id, "id", W, QStringLiteral(">"), middleId},
            {id, "id", W, QStringLiteral("<"), middleId},
            {id, "id", P, QStringLiteral("All"), QString()},
        };
    };

    printLoad("the start");
    std::vector<std::pair<QString, std::pair<double, double>>> goals;
    for (const qint64 stays : sizes) {
        Store &store = bench::openHouse({1000, stays});
        store.exec(QStringLiteral("SELECT count(*) FROM tabdjb")); // warm the file cache
        QSqlQuery middle =
            store.exec(QStringLiteral("SELECT \"证件号码\" FROM tabdjb ORDER BY \"证件号码\" LIMIT 1 OFFSET ?"), {stays / 2});
        middle.next();
        const std::vector<Case> cases = casesFor(middle.value(0).toString().left(16));
        middle.finish(); // an open statement would hold its own read of the WAL
        const long openedHwm = peakKb();

        SearchSettings settings;
        settings.table = Tables::stays;
        settings.fields = {name, id};
        settings.notFound = QStringLiteral("无符合条件的记录！");
        settings.orderForAll = Order::by(QStringLiteral("凭证号码"));
        ConditionSearch prefix(settings);
        settings.rules = RuleSet::WholeValue;
        ConditionSearch whole(settings);
        auto prepare = [&](const Case &c) -> ConditionSearch & {
            ConditionSearch &search = c.rules == P ? prefix : whole;
            search.fieldBox()->setCurrentIndex(int(settings.fields.indexOf(c.field)));
            search.comparisonBox()->setCurrentIndex(search.comparisonBox()->findText(c.comparison));
            search.valueBox()->setText(c.value);
            return search;
        };

        std::printf("\ncondition search over tabdjb, %lld stays (%d rounds, the search and the tool in turns: medians in "
                    "ms; the ratio is the median of the rounds' ratios, lowest-highest)\n\n",
                    stays, kRepeat);
        std::printf("| field | rules | comparison | value | rows found | search | sqlite3 tool writing the ids | ratio |\n");
        std::printf("|---|---|---|---|---:|---:|---:|---:|\n");
        for (const Case &c : cases) {
            ConditionSearch &search = prepare(c);
            search.search(); // once untimed: the caches as a second search finds them
            const Comparison comparison = *Comparisons::fromItem(c.comparison);
            const Condition condition = searchCondition(Schema::table(Tables::stays), c.field, comparison, c.rules, c.value);
            const Order order = comparison == Comparison::All ? settings.orderForAll : settings.orderForOthers;
            const QString sql = QStringLiteral("SELECT rowid FROM main.tabdjb%1%2")
                                    .arg(condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql, order.sql());
            // The search and the tool in turns; the tool warms its own
            // caches before each timed run, as the search did above.
            const Paired p = alternatePair(
                kRepeat, [&] { return onceMs([] {}, [&] { search.search(); }); },
                [&] { return sqliteToolMs(store.databasePath(), {{sql, condition.values}}, 1, true); });
            const qint64 found = search.result()->size();
            std::printf("| %s | %s | %s | %s | %lld | %.1f | %.1f | %s |\n", qPrintable(c.field),
                        c.rules == P ? "prefix" : "whole-value", qPrintable(c.comparison), qPrintable(c.value), found,
                        p.measured, p.reference, qPrintable(p.ratioText()));
            if (comparison == Comparison::Greater || comparison == Comparison::Less)
                goals.push_back({QStringLiteral("search-%1-%2-%3-ratio@%4")
                                     .arg(QLatin1String(c.fieldName), QLatin1String(c.rules == P ? "prefix" : "whole"),
                                          QLatin1String(comparisonName(c.comparison)))
                                     .arg(stays),
                                 {p.ratio, 1.2}});
        }
        const long searchedHwm = peakKb();

        // A result of every stay, as a query screen shows it: from the press
        // to the first page painted in the grid.
        ResultGrid grid(Schema::table(Tables::stays), QStringLiteral("grid"));
        prefix.showResultsIn(&grid);
        grid.resize(1000, 500);
        grid.show();
        QApplication::processEvents();
        prepare(cases.back());
        const double firstPage = medianMs(
            kRepeat, [] {},
            [&] {
                prefix.search();
                grid.repaint();
            });
        const double tool =
            sqliteToolMs(store.databasePath(),
                         {{QStringLiteral("SELECT rowid FROM main.tabdjb ORDER BY \"凭证号码\", rowid")},
                          {QStringLiteral("SELECT * FROM main.tabdjb WHERE rowid IN "
                                          "(SELECT rowid FROM main.tabdjb ORDER BY \"凭证号码\", rowid LIMIT 200)")}},
                         kRepeat);
        QElapsedTimer timer;
        timer.start();
        grid.scrollToBottom();
        grid.repaint();
        const double lastPage = double(timer.nsecsElapsed()) / 1e6;

        // Saves while the result stays open: its snapshot holds the WAL
        // until the result goes.
        const double walBefore = walMb(store);
        Table rooms = store.table(Tables::rooms);
        auto saves = [&](int n) {
            for (int i = 0; i < n; ++i) {
                Transaction save(store);
                rooms.update(Condition::whole(rooms.def(), QStringLiteral("房间号"), QString::number(1001 + i % 1000)),
                             Row().set(QStringLiteral("备注"), QStringLiteral("第%1次").arg(i)));
                save.commit();
            }
        };
        saves(2000);
        const double walHeld = walMb(store);
        // The next searches find a guest: small results, copied at once.
        grid.setResultSet(nullptr);
        for (ConditionSearch *search : {&prefix, &whole}) {
            search->fieldBox()->setCurrentIndex(int(settings.fields.indexOf(name)));
            search->comparisonBox()->setCurrentIndex(search->comparisonBox()->findText(QStringLiteral("=")));
            search->valueBox()->setText(someone);
            search->search();
        }
        saves(2000);
        const double walAfter = walMb(store);

        std::printf("\n| every stay as a result (%lld rows) | ms |\n|---|---:|\n", grid.model() ? stays : 0);
        std::printf("| from 查询 to the first page shown | %.1f |\n", firstPage);
        std::printf("| the sqlite3 tool: every id in that order, then the first page's rows | %.1f |\n", tool);
        std::printf("| the last page shown | %.1f |\n", lastPage);
        std::printf("\n| WAL | MB |\n|---|---:|\n");
        std::printf("| before | %.1f |\n| after 2,000 saves while the large result is open | %.1f |\n", walBefore, walHeld);
        std::printf("| after 2,000 more saves once it is gone (small results only) | %.1f |\n", walAfter);
        std::printf("\n| memory | kB |\n|---|---:|\n");
        std::printf("| peak RSS (VmHWM) at start | %ld |\n", startHwm);
        std::printf("| peak RSS (VmHWM) with the house open | %ld |\n", openedHwm);
        std::printf("| peak RSS (VmHWM) after every search | %ld |\n", searchedHwm);
        std::printf("| peak RSS (VmHWM) after the grid too | %ld |\n", peakKb());
        goals.push_back({QStringLiteral("result-first-page-ms@%1").arg(stays), {firstPage, 500}});
        goals.push_back({QStringLiteral("peak-memory-mb@%1").arg(stays), {double(peakKb()) / 1024.0, 100}});
        prefix.showResultsIn(nullptr);
    }
    std::printf("\n");
    printLoad("the end");
    for (const auto &[goalName, figures] : goals) {
        if (!goalName.endsWith(u"@1000000"))
            continue;
        const QString shortName = goalName.left(goalName.indexOf(u'@'));
        const QString what = shortName.endsWith(u"-ratio")
                                 ? QStringLiteral("the search alone, the press to its result set, not painted; beside the "
                                                  "sqlite3 tool writing the ids")
                             : shortName.startsWith(u"result-first-page")
                                 ? QStringLiteral("the search of every stay to its first page painted in the grid")
                                 : QStringLiteral("the process's peak RSS after every search and the grid");
        goal(shortName, figures.first, figures.second, what);
    }
    Store::close();
    return 0;
}
