// The condition search over a million stays: every comparison of both rule
// sets on 姓名 and 证件号码, and "All", through the search component's own
// query path, beside SQLite's time for the plain query that finds the same
// rows; then the first page of a result in a grid, and the peak memory.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_search [stays]
// (1,000,000 stays unless another size of the synthetic house is named)
#include "benchkit.h"
#include "house.h"

#include "screens/patterns/conditionsearch.h"
#include "store/resultset.h"
#include "widgets/messages.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDriver>
#include <cstdio>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// No box is ever shown in a benchmark.
class Silent : public MessageBackend {
public:
    bool show(BoxKind, QWidget *, const QString &, const QString &) override { return false; }
};

// SQLite on its own: prepare, bind, step through every row id.
qint64 plainRows(sqlite3 *db, const QString &sql, const QStringList &values)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", text.constData(), sqlite3_errmsg(db));
    std::vector<QByteArray> bound;
    for (int i = 0; i < values.size(); ++i) {
        bound.push_back(values[i].toUtf8());
        sqlite3_bind_text(statement, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_STATIC);
    }
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return rows;
}

struct Case {
    QString field;
    RuleSet rules;
    QString comparison;
    QString value;
    QString plainWhere; // "?" is the typed value
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<Silent>());
    const long startHwm = statusKb("VmHWM:");
    const qint64 stays = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    Store &store = bench::openHouse({1000, stays});
    sqlite3 *db = handleOf(store);
    store.exec(QStringLiteral("SELECT count(*) FROM tabdjb")); // warm the file cache
    const long openedHwm = statusKb("VmHWM:");

    SearchSettings settings;
    settings.table = Tables::stays;
    settings.fields = {QStringLiteral("姓名"), QStringLiteral("证件号码")};
    settings.notFound = QStringLiteral("无符合条件的记录！");
    settings.orderForAll = Order::by(QStringLiteral("凭证号码"));
    ConditionSearch prefix(settings);
    settings.rules = RuleSet::WholeValue;
    ConditionSearch whole(settings);

    const QString name = QStringLiteral("姓名"), id = QStringLiteral("证件号码");
    const QString someone = bench::guestName(123456);
    const auto P = RuleSet::Prefix;
    const auto W = RuleSet::WholeValue;
    const std::vector<Case> cases{
        {name, P, QStringLiteral("like"), QStringLiteral("伟"), QStringLiteral("instr(\"姓名\", ?1) > 0")},
        {name, P, QStringLiteral("="), QStringLiteral("王"), QStringLiteral("\"姓名\" LIKE ?1 || '%'")},
        {name, P, QStringLiteral(">"), QStringLiteral("王"), QStringLiteral("\"姓名\" > ?1 AND \"姓名\" NOT LIKE ?1 || '%'")},
        {name, P, QStringLiteral("<"), QStringLiteral("王"), QStringLiteral("\"姓名\" < ?1")},
        {name, W, QStringLiteral("like"), QStringLiteral("伟"), QStringLiteral("instr(\"姓名\", ?1) > 0")},
        {name, W, QStringLiteral("="), someone, QStringLiteral("\"姓名\" = ?1")},
        {name, W, QStringLiteral(">"), QStringLiteral("王"), QStringLiteral("\"姓名\" > ?1 || '*'")},
        {name, W, QStringLiteral("<"), QStringLiteral("王"), QStringLiteral("\"姓名\" < ?1 || '*'")},
        {id, P, QStringLiteral("like"), QStringLiteral("7919"), QStringLiteral("instr(\"证件号码\", ?1) > 0")},
        {id, P, QStringLiteral("="), QStringLiteral("33010000001"), QStringLiteral("\"证件号码\" LIKE ?1 || '%'")},
        {id, P, QStringLiteral(">"), QStringLiteral("3301000050"),
         QStringLiteral("\"证件号码\" > ?1 AND \"证件号码\" NOT LIKE ?1 || '%'")},
        {id, P, QStringLiteral("<"), QStringLiteral("3301000050"), QStringLiteral("\"证件号码\" < ?1")},
        {id, W, QStringLiteral("="), QStringLiteral("330100000000007919"), QStringLiteral("\"证件号码\" = ?1")},
        {id, W, QStringLiteral(">"), QStringLiteral("3301000050"), QStringLiteral("\"证件号码\" > ?1 || '*'")},
        {id, W, QStringLiteral("<"), QStringLiteral("3301000050"), QStringLiteral("\"证件号码\" < ?1 || '*'")},
    };

    std::printf("condition search over tabdjb, %lld stays (fastest of 3 runs)\n\n", stays);
    std::printf("| field | rules | comparison | value | rows found | search ms | SQLite alone ms | ratio |\n");
    std::printf("|---|---|---|---|---:|---:|---:|---:|\n");
    auto row = [](const QString &field, const char *rules, const QString &comparison, const QString &value,
                  qint64 rows, double ours, double plain) {
        std::printf("| %s | %s | %s | %s | %lld | %.1f | %.1f | %.2f |\n", qPrintable(field), rules,
                    qPrintable(comparison), qPrintable(value), rows, ours, plain, plain > 0 ? ours / plain : 0.0);
    };
    auto prepare = [&](const Case &c) -> ConditionSearch & {
        ConditionSearch &search = c.rules == P ? prefix : whole;
        search.fieldBox()->setCurrentIndex(int(settings.fields.indexOf(c.field)));
        search.comparisonBox()->setCurrentIndex(search.comparisonBox()->findText(c.comparison));
        search.valueBox()->setText(c.value);
        return search;
    };
    // Once untimed, so that no case pays for the caches and the temporary
    // file growing.
    for (const Case &c : cases)
        prepare(c).search();
    std::shared_ptr<ResultSet> largest;
    for (const Case &c : cases) {
        ConditionSearch &search = prepare(c);
        qint64 found = 0;
        const double ours = bench::fastestMs(
            [&] {
                search.search();
                found = search.result()->size();
            },
            3);
        qint64 plainFound = 0;
        const double plain = bench::fastestMs(
            [&] {
                plainFound = plainRows(db, QStringLiteral("SELECT rowid FROM tabdjb WHERE %1 ORDER BY rowid").arg(c.plainWhere),
                                       {c.value});
            },
            3);
        if (c.comparison != u"<" && c.comparison != u">" && plainFound != found)
            std::fprintf(stderr, "rows differ for %s %s: %lld / %lld\n", qPrintable(c.field), qPrintable(c.comparison),
                         found, plainFound);
        row(c.field, c.rules == P ? "prefix" : "whole-value", c.comparison, c.value, found, ours, plain);
        if (!largest || search.result()->size() > largest->size())
            largest = search.result();
    }
    {
        prefix.comparisonBox()->setCurrentIndex(prefix.comparisonBox()->findText(QStringLiteral("All")));
        qint64 found = 0;
        const double ours = bench::fastestMs(
            [&] {
                prefix.search();
                found = prefix.result()->size();
            },
            3);
        const double plain = bench::fastestMs(
            [&] { plainRows(db, QStringLiteral("SELECT rowid FROM tabdjb ORDER BY \"凭证号码\", rowid"), {}); }, 3);
        row(QStringLiteral("(any)"), "-", QStringLiteral("All"), QStringLiteral("by 凭证号码"), found, ours, plain);
        largest = prefix.result();
    }

    const long searchedHwm = statusKb("VmHWM:");

    // The first page of the largest result in a grid, as a screen shows it.
    ResultGrid grid(Schema::table(Tables::stays), QStringLiteral("grid"));
    grid.resize(1000, 500);
    grid.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    grid.setResultSet(largest);
    grid.repaint();
    QApplication::processEvents();
    const double firstPage = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    grid.scrollToBottom();
    grid.repaint();
    QApplication::processEvents();
    const double lastPage = double(timer.nsecsElapsed()) / 1e6;

    std::printf("\n| grid over %lld rows | ms |\n|---|---:|\n", largest->size());
    std::printf("| first page shown | %.1f |\n| last page shown | %.1f |\n", firstPage, lastPage);
    std::printf("\n| memory | kB |\n|---|---:|\n");
    std::printf("| peak RSS (VmHWM) at start | %ld |\n", startHwm);
    std::printf("| peak RSS (VmHWM) with the house open, before any search | %ld |\n", openedHwm);
    std::printf("| peak RSS (VmHWM) after every search | %ld |\n", searchedHwm);
    std::printf("| peak RSS (VmHWM) after the grid too | %ld |\n", statusKb("VmHWM:"));
    std::printf("| RSS now (VmRSS) | %ld |\n", statusKb("VmRSS:"));
    return 0;
}
