// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Paper and files over a large house: exporting the 100,000 stays of a
// house to XLSX and CSV (beside reading the rows alone and SQLite stepping
// through the same rows), a grid of 10,000 rows printed to PDF, and opening
// the daily report at 1,000,000 stays for the house's last day, a day in the
// middle of its years and its first days (beside the report's queries alone
// and with the plans SQLite chooses without statistics).
//
// Run: build/bench/bench_output [cache folder]   (default /tmp/vestrolo-bench-paper)
#include "benchkit.h"
#include "house.h"

#include "house/dailyreport.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/resultset.h"
#include "widgets/messages.h"
#include "widgets/output/gridprint.h"
#include "widgets/output/printing.h"
#include "widgets/output/tableexport.h"
#include "widgets/registry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Answers each box with false at once, so a screen that raises one carries on and the run does not
// wait for a person.
class Silent : public MessageBackend {
public:
    bool show(BoxKind, QWidget *, const QString &, const QString &) override { return false; }
};

// The caption is padded by bytes, not characters, so a caption with Chinese text in it moves the
// columns after it.
void line(const char *what, double ms, const QString &more = {})
{
    std::printf("  %-58s %10.1f ms  %s\n", what, ms, qPrintable(more));
    // Into a pipe or a file stdout is buffered; without the flush, times already taken could be
    // lost when a later step ends the program through qFatal.
    std::fflush(stdout);
}

// SQLite alone: every column of every row of a statement, as text.
qint64 stepThrough(sqlite3 *db, const QString &sql)
{
    // Asking for the text makes SQLite convert numbers too, so each value costs a real read. The
    // sum is the bytes plus one for each value that has a text pointer: a row of 'ab', NULL and 12
    // adds 3 + 0 + 3 = 6. The handle stays the caller's; only the statement is released here.
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", text.constData(), sqlite3_errmsg(db));
    qint64 bytes = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            bytes += sqlite3_column_bytes(statement, c) + (sqlite3_column_text(statement, c) ? 1 : 0);
    sqlite3_finalize(statement);
    return bytes;
}

// Column 3 of EXPLAIN QUERY PLAN holds the readable step, and the steps are joined in the order
// SQLite gives them. The statement itself is not run, but its placeholders still need their
// values.
QString planOf(Store &store, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = store.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    return lines.join(QStringLiteral("; "));
}

// Whole kilobytes, rounded down: 2,047 bytes show as 1 kB. The size is read at the call, so call
// it after the file is written.
QString kb(const QString &path) { return QStringLiteral("%1 kB").arg(QFileInfo(path).size() / 1024); }

void exports(const QString &cache, const QString &out)
{
    Store &store = openHouse({1000, 100000}, cache);
    // Without sqlite_stat1 the planner has no row statistics and falls back on its built-in
    // estimates.
    store.exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    std::printf("\n1,000 rooms, 100,000 stays: every stay as the lodging query lists them\n");
    const Table stays = store.table(Tables::stays);
    // Null until the first measurement fills it; the row reading and both exports below then work
    // on this same result set.
    std::shared_ptr<ResultSet> all;
    // (Each time is taken before the line that shows it.)
    double ms = medianMs(
        3, [] {}, [&] { all = stays.query(Condition::all(), Order::by(QStringLiteral("凭证号码"))); });
    // The order in which C++ evaluates arguments is not fixed, so with medianMs inside this call
    // all->size() could be read while the pointer is still null.
    line("the result set (全部, by voucher)", ms, QStringLiteral("%1 rows").arg(all->size()));
    line("reading its rows, 2,000 at a time", medianMs(
                                                  3, [] {},
                                                  [&] {
                                                      // With the caption's 2,000 rows a chunk and 100,000
                                                      // stays, first runs from 0 to 98,000, which makes 50
                                                      // reads.
                                                      for (qint64 first = 0; first < all->size(); first += TableExport::kChunk)
                                                          all->rows(first, TableExport::kChunk);
                                                  }));
    line("SQLite alone: every column of every row",
         medianMs(
             3, [] {}, [&] { stepThrough(handleOf(store), QStringLiteral("SELECT * FROM tabdjb ORDER BY \"凭证号码\"")); }));
    const QString xlsx = out + QStringLiteral("/stays.xlsx");
    const QString csv = out + QStringLiteral("/stays.csv");
    // Each round writes the same file again and replaces the outcome, so the rows shown and the
    // check below are those of the last round.
    TableExport::Outcome outcome;
    ms = medianMs(
        3, [] {}, [&] { outcome = TableExport::write(*all, TableExport::Format::Xlsx, xlsx, QStringLiteral("住宿查询")); });
    // The limit is caption text; nothing here compares the time with it.
    line("export to XLSX (limit 5,000 ms)", ms, QStringLiteral("%1 rows, %2").arg(outcome.rows).arg(kb(xlsx)));
    if (!outcome.written)
        qFatal("the XLSX export failed: %s", qPrintable(outcome.error));
    ms = medianMs(
        3, [] {}, [&] { outcome = TableExport::write(*all, TableExport::Format::Csv, csv, {}); });
    line("export to CSV", ms, QStringLiteral("%1 rows, %2").arg(outcome.rows).arg(kb(csv)));

    // Cut by rowid, so the table has at most 10,000 rows, and exactly that many only when each
    // rowid from 1 to 10,000 is present.
    const std::shared_ptr<ResultSet> tenThousand =
        stays.query(Condition::raw(QStringLiteral("rowid <= 10000")), Order::by(QStringLiteral("凭证号码")));
    GridTablePrintable table(tenThousand, QStringLiteral("住宿查询"), QStringLiteral("全部"));
    const QString pdf = out + QStringLiteral("/stays.pdf");
    // One round only, so this figure is a single time and not a median.
    ms = medianMs(
        1, [] {}, [&] { Printing::writePdf(nullptr, table, pdf); });
    line("10,000 stays printed as a table to PDF", ms, kb(pdf));
    std::printf("  peak memory %ld kB\n", peakKb());
    // The store reference must not be used after this; report() opens a house of its own.
    Store::close();
}

void report(const QString &cache)
{
    Store &house = openHouse({1000, 1000000}, cache);
    house.exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    // Opened again after the drop, because SQLite loads the statistics together with the schema.
    // The queries below go through this reference and no longer through house.
    Store &store = Store::open(house.dataFolder());
    std::printf("\n1,000 rooms, 1,000,000 stays: the daily report\n");
    // ISO dates kept as text sort in date order, so min and max of the text give the first and
    // last day of arrival.
    QSqlQuery span = store.exec(QStringLiteral("SELECT min(\"住宿日期\"), max(\"住宿日期\") FROM tabdjb"));
    span.next();
    const QDate first = QDate::fromString(span.value(0).toString(), Qt::ISODate);
    const QDate last = QDate::fromString(span.value(1).toString(), Qt::ISODate);
    RunState::instance().resetToStartup();
    RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
    // The middle day is the first plus half the span, rounded down: from 2006-01-01 to 2006-01-11
    // is 10 days, giving 2006-01-06. The first day counts as day 1, so the 30th is 29 days later,
    // and the 30 days ending there begin exactly on the house's first day.
    for (const auto &[what, day] : {std::pair{"the house's last day", last},
                                    std::pair{"a day in the middle of its years", first.addDays(first.daysTo(last) / 2)},
                                    std::pair{"its 30th day", first.addDays(29)}}) {
        // Set before the screen is created, so that what it asks of the clock falls on the day
        // being measured.
        Clock::setFixed(QDateTime(day, QTime(9, 0)));
        std::printf(" %s, %s\n", what, qPrintable(day.toString(Qt::ISODate)));
        DailyReport::Figures figures;
        line("opening 营业日报 (limit 1,000 ms)", medianMs(
                                                      5, [] {},
                                                      [&] {
                                                          // Creating, showing and deleting are all inside the
                                                          // timed part, so each of the five rounds pays for a
                                                          // whole new screen.
                                                          Screen *screen =
                                                              ScreenRegistry::instance().create(QStringLiteral("yyrb"));
                                                          screen->show();
                                                          settle();
                                                          delete screen;
                                                      }));
        const double ms = medianMs(
            5, [] {}, [&] { figures = DailyReport::figures(store, day); });
        line("the day's figures alone", ms,
             QStringLiteral("in the house %1, rooms occupied %2, departures %3")
                 .arg(figures.inHouse)
                 .arg(figures.occupied)
                 .arg(figures.departures));
        line("the 30 days' trend alone", medianMs(
                                             5, [] {}, [&] { DailyReport::trend(store, day); }));
        const QString d = day.toString(Qt::ISODate);
        // Both ends count, so 30 days reach back 29: for 2006-01-30 this is 2006-01-01.
        const QString from = day.addDays(-29).toString(Qt::ISODate);
        // Finds stays that overlap the window: left after its first day and arrived by its last.
        // With the window from 2006-01-01, a guest who left on 2006-01-02 is found and one who
        // left on 2006-01-01 is not. An empty arrival sorts before any date and would pass the
        // upper test, hence the test against ''. The dates stand in the text because stepThrough
        // binds no values.
        const QString settled =
            QStringLiteral("SELECT \"房间号\", \"住宿日期\", \"退房日期\" FROM tabtfd WHERE \"退房日期\" > '%1' "
                           "AND \"住宿日期\" > '' AND \"住宿日期\" <= '%2'")
                .arg(from, d);
        line("SQLite alone: the check-outs in the house in those days",
             medianMs(
                 5, [] {}, [&] { stepThrough(handleOf(store), settled); }));
        // The statements differ between the days only in their dates, so the plans are printed for
        // one day.
        if (day == last) {
            std::printf("  plans without statistics:\n");
            std::printf("    in the house:   %s\n", qPrintable(planOf(store, settled, {})));
            std::printf("    arrivals:       %s\n",
                        qPrintable(planOf(store, QStringLiteral("SELECT \"预付金额\" FROM tabdjb WHERE \"住宿日期\" = ?"), {d})));
            std::printf("    open stays:     %s\n",
                        qPrintable(planOf(store,
                                          QStringLiteral("SELECT \"房间号\", \"住宿日期\" FROM tabdjb WHERE \"是否结帐\" = ? "
                                                         "AND \"住宿日期\" > ? AND \"住宿日期\" <= ?"),
                                          {0, QString(), d})));
            std::printf("    the day's check-outs: %s\n",
                        qPrintable(planOf(
                            store, QStringLiteral("SELECT \"结款方式\", \"实际宿费\" FROM tabtfd WHERE \"退房日期\" = ?"), {d})));
            std::printf("    credit:         %s\n",
                        qPrintable(planOf(store, QStringLiteral("SELECT \"还款金额\" FROM tabgzmx WHERE \"日期\" = ?"), {d})));
            std::printf("    reservations:   %s\n",
                        qPrintable(planOf(store, QStringLiteral("SELECT count(*) FROM tabkfyd WHERE \"预住日期\" = ?"), {d})));
        }
    }
    std::printf("  peak memory %ld kB\n", peakKb());
    Store::close();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In place before the first screen opens, so no box can stop the run.
    Messages::setBackend(std::make_unique<Silent>());
    const QString cache = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/vestrolo-bench-paper");
    const QString out = cache + QStringLiteral("/out");
    // Made before exports(), which writes its files straight into this folder.
    QDir().mkpath(out);
    exports(cache, out);
    report(cache);
    return 0;
}
