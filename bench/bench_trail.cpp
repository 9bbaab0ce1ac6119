// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trail's cost. A check-in save and a check-out save through the real
// screens, each in turns with the same save made without its entries (the
// program as it was before the trail), on a house of 1,000 rooms and 10,000
// stays. Then a trail of many entries (1,000,000 unless another size is
// named): 操作日志 opened to its first paint, the check at start (the last
// 200 entries and the end), the full check of the chain, and the trail's
// size per entry in the database. On SQLite, and on PostgreSQL too when
// VESTROLO_BENCH_POSTGRES names a server (a libpq connection string; the
// benchmark makes a database of its own there and drops it at the end).
//
// Run: build/bench/bench_trail [entries]
#include "benchkit.h"
#include "house.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/statement.h"
#include "store/sql/storeerror.h"
#include "store/sql/table.h"
#include "store/tables/trail.h"
#include "store/trail/trail.h"
#include "store/trail/trailcheck.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Answers every box with yes, so that a save pressed through a screen never waits for somebody at
// the keyboard.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        // A notice with another title goes to stderr, since it may mean that the save being timed
        // did not go through. Boxes of other kinds are answered without a word.
        if (kind == BoxKind::Notice && title != u"操作成功！" && title != u"操作日志")
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

// The entry numbered `sequence` of a day's work at the desk, chained after
// `previous`.
Trail::Entry dayEntry(qint64 sequence, qint64 i, const QString &previous)
{
    // `sequence` continues the numbering of the stored trail, while `i` counts from 1 within one
    // fill and alone decides the contents, so two fills of the same size differ only in numbers
    // and hashes.
    Trail::Entry e;
    e.operatorName = QStringLiteral("张三");
    e.desk = QStringLiteral("front-desk-1");
    e.window = QStringLiteral("住宿登记");
    e.table = Tables::stays;
    e.sequence = sequence;
    // Entries lie three seconds apart: entry 1,000,000 falls 3,000,000 s after the start, on
    // 2026-02-04 at 17:20.
    e.time = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 3).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // Every third entry is a change with a short before and after; the two between are inserts
    // with an empty before and five fields after. The tests of `i % 3` below must agree with this
    // one.
    e.action = i % 3 ? Trail::Action::inserted : Trail::Action::changed;
    // The number repeats after 10,000 entries, but the row number keeps the keys apart: i = 12345
    // gives ZSD2345 and 行号=12345.
    e.rowKey = QStringLiteral("凭证号码=2026-01-01ZSD%1；行号=%2").arg(i % 10000, 4, 10, QChar(u'0')).arg(i);
    e.before = i % 3 ? QString() : QStringLiteral("房态=空闲");
    e.after = i % 3 ? QStringLiteral("凭证号码=2026-01-01ZSD%1\n姓名=%2\n房间号=%3\n房间价格=180.00\n预付金额=400.00")
                          .arg(i % 10000, 4, 10, QChar(u'0'))
                          .arg(guestName(i))
                          .arg(1001 + i % 1000)
                    : QStringLiteral("房态=入住");
    // The hash comes last, because it is taken over the entry as filled so far. A field set after
    // it would no longer match the hash when the chain is checked.
    e.previousHash = previous;
    e.hash = Trail::hashOf(e);
    return e;
}

// Turns an entry into the values to bind, in the form the backend stores. Values meet columns by
// position alone, so the list must follow the column order of the trail's table; a column added
// there needs its value at the same place here.
QVariantList storedValues(Backend backend, const Trail::Entry &e)
{
    const TableDef &def = Schema::table(Tables::trail);
    const QVariantList given{e.sequence, e.time,  e.operatorName, e.desk, e.window,       e.action, e.table,
                             e.rowKey,   e.before, e.after,       true,   e.previousHash, e.hash};
    QVariantList stored;
    for (qsizetype i = 0; i < given.size(); ++i)
        stored << Dialect::toStored(backend, def.columns[size_t(i)], given[i]);
    return stored;
}

// Entries like a day's work at the desk, chained as the program chains them,
// appended after what the trail holds: on SQLite one statement a row, on a
// server a thousand rows a statement, 50,000 a transaction.
void fillTrail(Store &store, qint64 entries)
{
    const TableDef &def = Schema::table(Tables::trail);
    const Backend backend = store.backend();
    QStringList names, marks;
    for (const ColumnDef &c : def.columns) {
        names << quoted(c.name);
        marks << QStringLiteral("?");
    }
    // The statement is kept in two parts so that the group of marks can be repeated: once for
    // SQLite, once per row of a batch on a server. Names and marks come from the same column list
    // that storedValues walks.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(def.qualifiedName(backend), names.join(u','));
    const QString row = u'(' + marks.join(u',') + u')';
    // With an empty trail these stay as they are: the first entry gets number 1 and an empty
    // previous hash.
    QString previous;
    qint64 after = 0;
    {
        // The block ends this query before the first insert, so no read stays open during the
        // fill. The hash is trimmed so that padding around the stored text does not get into the
        // next entry's previous hash.
        QSqlQuery tail = store.exec(QStringLiteral("SELECT \"序号\", \"哈希\" FROM vestrolo_trail ORDER BY \"序号\" DESC LIMIT 1"));
        if (tail.next()) {
            after = tail.value(0).toLongLong();
            previous = tail.value(1).toString().trimmed();
        }
    }
    constexpr qint64 kBatch = 1000;
    constexpr qint64 kTransaction = 50000;
    // Stays null on a server, which is also how the loop below picks its way of inserting.
    std::unique_ptr<Statement> one;
    if (backend == Backend::SQLite)
        one = std::make_unique<Statement>(handleOf(store), insert + row);
    QVariantList batch;
    std::unique_ptr<Transaction> transaction;
    for (qint64 i = 1; i <= entries; ++i) {
        if (!transaction)
            transaction = std::make_unique<Transaction>(store);
        const Trail::Entry e = dayEntry(after + i, i, previous);
        previous = e.hash;
        if (one) {
            // SQLite takes new values only after a statement that has been stepped is reset.
            one->reset();
            one->bind(storedValues(backend, e));
            one->step();
        } else {
            batch << storedValues(backend, e);
            // The batch is one flat list, so it is full at 1,000 times the column count. The last
            // entry sends whatever is left: 2,500 entries go as 1,000, 1,000 and 500 rows.
            if (batch.size() == kBatch * qsizetype(def.columns.size()) || i == entries) {
                QStringList rows;
                for (qsizetype r = 0; r < batch.size() / qsizetype(def.columns.size()); ++r)
                    rows << row;
                store.exec(insert + rows.join(u','), batch);
                batch.clear();
            }
        }
        // A transaction's size is a multiple of a batch's, so the batch is empty at every commit.
        // 120,000 entries are committed at 50,000, 100,000 and 120,000.
        if (i % kTransaction == 0 || i == entries) {
            transaction->commit();
            transaction.reset();
        }
    }
}

// On SQLite this is the size of the whole database, on a server that of the trail's table with its
// indexes. Only the difference of two calls is comparable, and only if nothing but the trail grew
// between them.
qint64 trailBytes(Store &store)
{
    QSqlQuery q = store.backend() == Backend::SQLite
                      ? store.exec(QStringLiteral("SELECT (SELECT page_count FROM pragma_page_count()) * (SELECT page_size FROM pragma_page_size())"))
                      : store.exec(QStringLiteral("SELECT pg_total_relation_size('vestrolo_trail')"));
    q.next();
    return q.value(0).toLongLong();
}

// The SQLite house's rows copied into the server's database as they are
// (the program's own writes there, not recorded one by one).
void copyHouse(Store &house, const DatabaseLocation &server)
{
    // All rows are held in memory, because the house is closed before the server's store is
    // opened; `house` must not be used after that.
    std::vector<std::pair<QString, std::vector<Row>>> rows;
    for (const TableDef &def : Schema::tables())
        if (def.name != Tables::trail && def.schemaName == QStringLiteral("main"))
            rows.emplace_back(def.name, house.table(def.name).select());
    Store::close();
    // This store is left open on return, and main measures it as the current one.
    Store &store = Store::open(server);
    // Must live until the copying is done, or the inserts below would add entries of their own to
    // the trail.
    Trail::Unrecorded copying;
    Transaction transaction(store);
    for (const auto &[name, held] : rows) {
        Table table = store.table(name);
        store.exec(QStringLiteral("DELETE FROM %1").arg(quoted(name)));
        for (const Row &r : held)
            table.insert(r);
    }
    transaction.commit();
}

// Runs one statement on a connection outside the store, since PostgreSQL cannot drop the database
// a session is connected to. Any failure ends the program.
void administer(const QString &connection, const QString &sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("administration"));
        db.setConnectOptions(connection);
        if (!db.open())
            qFatal("cannot reach the server: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Qt wants the connection's handle and queries gone before its name is removed, hence the
    // block above.
    QSqlDatabase::removeDatabase(QStringLiteral("administration"));
}

// The figures of one backend, in milliseconds unless the name says otherwise. A negative
// toolFirstPage means that the tool was not run, and report leaves it out.
struct Figures {
    Paired checkIn, checkOut;
    double fillSeconds = 0, firstPage = 0, toolFirstPage = -1, startCheck = 0, fullCheck = 0;
    qint64 bytesPerEntry = 0;
    Trail::ChainState whole;
};

// Every figure on the store open now, through the screens of a shell of its own.
Figures measure(Store &store, qint64 entries)
{
    constexpr int kRounds = 25;
    Figures f;
    store.table(Tables::stays)
        .insert(Row()
                    .set(QStringLiteral("凭证号码"), QStringLiteral("2026-12-19ZSD0001"))
                    .set(QStringLiteral("房间号"), QStringLiteral("1001"))
                    .set(QStringLiteral("是否结帐"), true));
    RunState::instance().resetToStartup();
    RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("张三"));
    // With the clock standing still, both saves of a pair see the same date and time.
    Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    Shell shell(Shell::Options{false});
    shell.setEndApplication([] {});
    shell.start();
    settle();

    // A save with its entries, in turns with the same save without them.
    auto inTurns = [&](const std::function<void()> &prepare, const std::function<void()> &save) {
        // Both sides get the same two steps, and only the lifetime of Unrecorded differs, so the
        // ratio is the cost of the entries: 11 ms against 10 ms would be 1.10, within the goal of
        // 1.15.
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
    // The screen stays open through all rounds, so each one starts a new check-in and fills the
    // fields again before its save.
    f.checkIn = inTurns(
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
    f.checkOut = inTurns(
        [&] {
            button(tsjz, QStringLiteral("结帐"))->click();
            choose(child<QComboBox>(tsjz, QStringLiteral("stays")), 0);
            choose(child<QComboBox>(tsjz, QStringLiteral("结款方式")), 0);
        },
        [&] { button(tsjz, QStringLiteral("保存"))->click(); });
    tsjz->closeScreen();
    settle();

    // A long trail.
    const qint64 bytesBefore = trailBytes(store);
    QElapsedTimer filling;
    filling.start();
    // Comes after the timed saves, so those ran on a short trail, while the viewer and the checks
    // below meet the long one.
    fillTrail(store, entries);
    f.fillSeconds = filling.elapsed() / 1000.0;
    // After so many inserts PostgreSQL would otherwise plan the reads below on outdated
    // statistics.
    if (store.backend() != Backend::SQLite)
        store.exec(QStringLiteral("ANALYZE vestrolo_trail"));
    // The lower bound of 1 avoids a division by zero when no entries are asked for.
    f.bytesPerEntry = (trailBytes(store) - bytesBefore) / std::max<qint64>(entries, 1);
    Screen *viewer = nullptr;
    f.firstPage = medianMs(
        5,
        [&] {
            // The viewer of the round before is closed here, outside the step that opens the next;
            // the first round has none, and the last one is closed after the loop.
            if (viewer)
                viewer->closeScreen();
            settle();
        },
        [&] {
            viewer = Screen::openForm(QStringLiteral("czrz"));
            // repaint() paints at once, where update() would only queue the painting and leave it
            // out of the time.
            viewer->frame()->repaint();
        });
    viewer->closeScreen();
    settle();
    if (store.backend() == Backend::SQLite)
        f.toolFirstPage = sqliteToolMs(store.databasePath(),
                                       {{QStringLiteral("SELECT * FROM vestrolo_trail ORDER BY \"序号\" DESC LIMIT 1000")}});
    f.startCheck = medianMs(5, [] {}, [&] {
        Trail::checkChain(store, Trail::kStartCheckEntries);
        Trail::checkEnd(store);
    });
    // Run once, as it walks the whole chain; the state it returns is printed beside the time.
    f.fullCheck = onceMs([] {}, [&] { f.whole = Trail::checkChain(store); });
    return f;
}

// The prefix keeps the goals of the two backends apart, as in trail-checkin-ratio and
// trail-pg-checkin-ratio. The limits are the same for both and do not grow with the number of
// entries.
void report(const char *database, const QString &prefix, const Figures &f, qint64 entries)
{
    std::printf("\n%s: saves through the screens, 1,000 rooms, 10,000 stays, in turns (ms, median)\n", database);
    std::printf("  %-16s %10s %10s  %s\n", "", "trail", "without", "ratio (lowest-highest)");
    std::printf("  %-16s %10.2f %10.2f  %s\n", "check-in save", f.checkIn.measured, f.checkIn.reference, qPrintable(f.checkIn.ratioText()));
    std::printf("  %-16s %10.2f %10.2f  %s\n", "check-out save", f.checkOut.measured, f.checkOut.reference,
                qPrintable(f.checkOut.ratioText()));
    std::printf("%s: a trail of %lld entries (filled in %.1f s)\n", database, static_cast<long long>(entries), f.fillSeconds);
    std::printf("  操作日志 opened to its first paint      %10.2f ms", f.firstPage);
    if (f.toolFirstPage >= 0)
        std::printf("  (sqlite3 tool, the latest 1,000 entries: %.0f ms)", f.toolFirstPage);
    std::printf("\n  check at start (last 200, the end)     %10.2f ms\n", f.startCheck);
    std::printf("  full check of the chain                %10.0f ms  (%s)\n", f.fullCheck, qPrintable(f.whole.text()));
    std::printf("  size per entry                         %10lld bytes (with its two indexes)\n",
                static_cast<long long>(f.bytesPerEntry));
    // qFatal aborts without writing out buffered text, so a failure on the server later cannot
    // take these figures with it.
    std::fflush(stdout);
    goal(prefix + QStringLiteral("checkin-ratio"), f.checkIn.ratio, 1.15,
         QStringLiteral("the check-in save with its entries to the same save without, in turns"));
    goal(prefix + QStringLiteral("checkout-ratio"), f.checkOut.ratio, 1.15,
         QStringLiteral("the check-out save with its entries to the same save without, in turns"));
    goal(prefix + QStringLiteral("viewer-first-page-ms"), f.firstPage, 100,
         QStringLiteral("操作日志 opened to its first paint at %1 entries").arg(entries));
    goal(prefix + QStringLiteral("start-check-ms"), f.startCheck, 50, QStringLiteral("the check at start at %1 entries").arg(entries));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is made, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shell::applyLook();
    Messages::setBackend(std::make_unique<AnswerYes>());
    // An argument that is not a number gives 0, and then nothing is filled in.
    const qint64 entries = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    printLoad("the start");

    report("SQLite", QStringLiteral("trail-"), measure(bench::openHouse({1000, 10000}), entries), entries);

    const QString connection = qEnvironmentVariable("VESTROLO_BENCH_POSTGRES");
    if (connection.isEmpty()) {
        std::printf("\nno server named (VESTROLO_BENCH_POSTGRES): PostgreSQL not measured\n");
    } else {
        const QString database = QStringLiteral("vestrolo_bench_trail");
        // Clears what an aborted run may have left, since qFatal below ends the program before the
        // last drop. FORCE ends sessions still connected to it.
        administer(connection, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        // PostgreSQL allows an encoding and locale other than the template's only with template0.
        // The C collation compares bytes, as SQLite does by default.
        administer(connection,
                   QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(database));
        // Declared outside the try block so that the folder outlasts the store, which is closed
        // below before the folder is removed.
        QTemporaryDir local;
        try {
            copyHouse(bench::openHouse({1000, 10000}),
                      DatabaseLocation::server(connection, local.filePath(QStringLiteral("database")), database));
            report("PostgreSQL", QStringLiteral("trail-pg-"), measure(Store::current(), entries), entries);
        } catch (const StoreError &error) {
            qFatal("%s %s", qPrintable(error.message()), qPrintable(error.details()));
        }
        // Ends the program's own connection before the database under it is dropped.
        Store::close();
        administer(connection, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
    }
    printLoad("the end");
    return 0;
}
