// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The query screens over a large house: every listing of the room query,
// the reservation query (with its steps through the reservations), the
// lodging query, the check-out query and the fee reminder, each through the
// real screen (the press or the opening, the result set and the grid's first
// page), beside the sqlite3 tool doing the same work (writing the ids the
// query finds; for an opening, counting the table and reading its first
// page), with the plan SQLite chooses without statistics. The houses are
// 1,000 rooms and 10,000 / 100,000 / 1,000,000 stays and check-outs, with as
// many reservations.
//
// Run: build/bench/bench_queries [stays ...]   (the three sizes unless others
// are named; the goals are judged at 1,000,000; the houses are kept under
// $VESTROLO_BENCH_CACHE or /tmp/vestrolo-bench)
#include "benchkit.h"
#include "house.h"

#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/textrules.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/resultgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// No box is shown; the notices are counted.
class Silent : public MessageBackend {
public:
    // False is the answer to each box, so a screen that asks something goes on without its
    // consent.
    bool show(BoxKind, QWidget *, const QString &, const QString &) override
    {
        ++shown;
        return false;
    }
    // Never set back, so the number printed after each house is the total since the program
    // started.
    int shown = 0;
};

// Builds the id-only form of a listing's query, the work SQLite is measured on. The condition's
// placeholders stay in the text, so the caller has to pass condition.values along with it. A
// condition that takes all rows gets no WHERE at all.
QString selectSql(const TableDef &table, const Condition &condition, const Order &order, const QString &tail = {})
{
    // The four parts are put in by one arg() call, so a percent sign followed by a digit inside
    // one part is not taken for a place of another.
    return QStringLiteral("SELECT rowid FROM %1%2%3%4")
        .arg(table.qualifiedName(), condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql, order.sql(), tail);
}

// SQLite on its own: prepare, bind, step through every row id.
qint64 plainRows(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", text.constData(), sqlite3_errmsg(db));
    // Holds the UTF-8 bytes until the statement is finalized: SQLITE_STATIC tells SQLite to use
    // the pointer as it is, without a copy.
    std::vector<QByteArray> bound;
    bound.reserve(size_t(values.size()));
    // SQLite numbers its parameters from 1 and the list counts from 0, so values[0] goes to
    // parameter 1.
    for (int i = 0; i < values.size(); ++i) {
        // Only a QString is bound as text. Anything else passes through toLongLong, so false
        // becomes 0 and true becomes 1; a value that has to compare as text must therefore arrive
        // as a QString.
        if (values[i].metaType() == QMetaType::fromType<QString>()) {
            bound.push_back(values[i].toString().toUtf8());
            sqlite3_bind_text(statement, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(statement, i + 1, values[i].toLongLong());
        }
    }
    // No column is read; the count alone is needed, to hold against the rows the screen shows.
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return rows;
}

// The values are bound as for the real statement, since the text keeps its placeholders. The
// fourth column of each plan row is its readable text.
QString planOf(Store &store, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = store.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    return lines.join(QStringLiteral("; "));
}

// One reservation per stay of the house, with names and ID numbers of the
// same kind, in a fresh order.
void addReservations(Store &store, qint64 count)
{
    // The INSERT names no columns, so it depends on the table's definition: the 15 values below
    // have to match its columns in number and order.
    const TableDef &def = Schema::table(Tables::reservations);
    std::fprintf(stderr, "adding %lld reservations ...\n", count);
    QStringList marks;
    for (size_t i = 0; i < def.columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(store.connection());
    insert.prepare(QStringLiteral("INSERT INTO tabkfyd VALUES (%1)").arg(marks.join(u',')));
    // One transaction around all the rows. Otherwise each insert would be a transaction of its
    // own, which makes building a million rows very slow. The prepared insert runs on the store's
    // own connection and so falls inside it.
    store.exec(QStringLiteral("BEGIN"));
    for (qint64 i = 0; i < count; ++i) {
        // Shuffles the numbers: 7907 shares no factor with 10,000, 100,000 or 1,000,000, so each n
        // from 0 to count - 1 comes up exactly once. At 10,000 the order begins 0, 7907, 5814,
        // 3721. A count divisible by 7907 would repeat numbers.
        const qint64 n = (i * 7907) % count;
        // The ID number is 3302 and 14 digits padded with zeros: n = 7907 gives 7907 * 6151 =
        // 48635957 and so 330200000048635957. For a million rows the product stays far below the
        // modulus, so no two reservations share a number. The dates go round in 700 days from
        // 2006-01-01: i = 699 falls on 2007-12-01 and i = 700 is back at the start.
        const QVariantList values{bench::guestName(n),
                                  QStringLiteral("身份证"),
                                  QStringLiteral("3302%1").arg(n * 6151 % 100000000000000LL, 14, 10, QLatin1Char('0')),
                                  QStringLiteral("13900000000"),
                                  QStringLiteral("宁波市海曙区"),
                                  QStringLiteral("某某公司"),
                                  QStringLiteral("标准间"),
                                  12000,
                                  QDate(2006, 1, 1).addDays(i % 700).toString(Qt::ISODate),
                                  200,
                                  24000,
                                  QStringLiteral(""),
                                  QDate(2006, 1, 1).addDays(i % 700).toString(Qt::ISODate),
                                  QStringLiteral("张三"),
                                  QStringLiteral("09:30:00")};
        // The statement is prepared once and only its values change, which spares parsing the SQL
        // for each row.
        for (int c = 0; c < values.size(); ++c)
            insert.bindValue(c, values[c]);
        // Ends the program before the commit and before the caller copies the house to the cache,
        // so a house that is half filled is not kept.
        if (!insert.exec())
            qFatal("insert into tabkfyd failed");
    }
    store.exec(QStringLiteral("COMMIT"));
}

// The house of that size with as many reservations, built once and kept
// beside the plain house; a fresh copy of it is opened.
Store &openHouseWithReservations(qint64 stays)
{
    // The number of stays is part of the folder's name, so each size has a cached house of its
    // own.
    const QString cached = QStringLiteral("%1/house-1000-%2-reservations").arg(cacheRoot()).arg(stays);
    // The database file alone decides whether the house counts as built. After a change to
    // addReservations the cached folder has to be deleted by hand, or the old rows go on being
    // used.
    if (!QFile::exists(cached + QStringLiteral("/roommanage.sqlite"))) {
        Store &house = bench::openHouse({1000, stays});
        addReservations(house, stays);
        // Moves what is still in the write-ahead log into the database file. Only the two .sqlite
        // files are copied below, so rows left in the log would be missing from the cache.
        house.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Read while the store is still open; after the close the reference must not be used.
        const QString built = house.dataFolder();
        Store::close();
        // QFile::copy does not overwrite, so remains of an earlier build have to go first.
        QDir(cached).removeRecursively();
        QDir().mkpath(cached);
        for (const QString &name : {QStringLiteral("roommanage.sqlite"), QStringLiteral("bak.sqlite")})
            QFile::copy(built + u'/' + name, cached + u'/' + name);
    }
    // The run opens a second copy, so what the screens or the dropped statistics change does not
    // reach the cached house.
    const QString work = cached + QStringLiteral("-work");
    // Also closes the house of the previous size, which main leaves open between two turns of its
    // loop.
    Store::close();
    // Emptied for each run: a file left here would make QFile::copy fail, and the old copy would
    // be measured instead of a fresh one.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    for (const QString &name : {QStringLiteral("roommanage.sqlite"), QStringLiteral("bak.sqlite")})
        QFile::copy(cached + u'/' + name, work + u'/' + name);
    Store &store = Store::open(work);
    // Leaves the planner to its built-in estimates, so the times and the plans printed by main are
    // those of a house that was never analyzed.
    store.exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    return store;
}

// The text has to match an item exactly. A missing one ends the run, because index -1 would clear
// the box and a different search would be timed.
void chooseItem(QComboBox *combo, const QString &item)
{
    const int index = combo->findText(item);
    if (index < 0)
        qFatal("no item %s", qPrintable(item));
    combo->setCurrentIndex(index);
}

// A condition search as a person fills it in.
std::function<void(Screen *)> fillSearch(const QString &field, const QString &comparison, const QString &value)
{
    // Captures copies: the function is kept in a Listing and runs long after the strings given to
    // fillSearch are gone.
    return [=](Screen *screen) {
        auto *fieldBox = child<QComboBox>(screen, QStringLiteral("field"));
        // An empty field means the search does not depend on one, as with "All"; the box then
        // keeps its choice, and so does a box that is disabled.
        if (!field.isEmpty() && fieldBox->isEnabled())
            chooseItem(fieldBox, field);
        chooseItem(child<QComboBox>(screen, QStringLiteral("comparison")), comparison);
        // Set even when empty, because the presses of one form share a screen and the value of the
        // listing before would otherwise still stand there.
        child<QLineEdit>(screen, QStringLiteral("value"))->setText(value);
    };
}

// Clicks the radio button with that caption and then fills in the rest. The click has to come
// first: fillSearch passes over a field box that is disabled, and choosing an option may be what
// enables it.
std::function<void(Screen *)> chooseOption(const QString &caption, std::function<void(Screen *)> then = {})
{
    return [=](Screen *screen) {
        for (QRadioButton *b : screen->findChildren<QRadioButton *>())
            if (b->text() == caption)
                b->click();
        if (then)
            then(screen);
    };
}

// Describes one listing twice. The first four members drive the real screen; table, condition and
// order state the same query for SQLite alone. The two halves are kept equal by hand, and main
// compares their row counts to show when they drift apart.
struct Listing {
    QString form;
    QString what;
    std::function<void(Screen *)> prepare; // puts what the user chooses into the boxes
    QString press;                         // the button; empty: opening the screen
    QString table;                         // the same query for SQLite alone
    Condition condition;
    Order order;
};

// Looks the table up by name and builds the condition with searchCondition. The rule set is the
// caller's choice and has to be the one the screen searches by, or the two sides find different
// rows.
Condition search(const QString &table, const QString &column, Comparison comparison, RuleSet rules, const QString &value)
{
    return searchCondition(Schema::table(table), column, comparison, rules, value);
}

} // namespace

// For each size it opens a fresh house, fixes the clock, starts the shell and times the listings
// in their order, then the steps through the reservations. The opening times are gathered across
// the sizes and printed and judged after the last house.
int main(int argc, char **argv)
{
    // Set before QApplication is constructed, since the platform is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto silent = std::make_unique<Silent>();
    // Messages takes over the backend below; this plain pointer stays behind to read the count,
    // and holds as long as no other backend is set.
    Silent *boxes = silent.get();
    Messages::setBackend(std::move(silent));
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    constexpr int kRepeat = 5;
    std::map<QString, double> openings; // form@stays -> ms
    printLoad("the start");

    for (const qint64 stays : sizes) {
        Store &store = openHouseWithReservations(stays);
        sqlite3 *db = handleOf(store);
        // VmHWM is the highest memory use of the whole process and does not fall, so from the
        // second size on it still includes the houses before.
        const long openedHwm = statusKb("VmHWM:");

        RunState::instance().resetToStartup();
        RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
        // The day the house's open stays are due.
        QSqlQuery dueDay = store.exec(QStringLiteral("SELECT max(\"提醒日期\") FROM tabdjb WHERE \"是否结帐\" = 0"));
        // The latest reminder day among the stays not settled. The fee reminder is measured on it,
        // so its opening has rows to list.
        dueDay.next();
        const QDate due = QDate::fromString(dueDay.value(0).toString(), Qt::ISODate);
        // Ends the SELECT, which would otherwise keep a read open on the database.
        dueDay.finish();
        // Fixed before the shell starts, so that "today" is the day that the reference query of
        // the fee reminder also uses.
        Clock::setFixed(QDateTime(due, QTime(9, 0)));
        Shell shell(Shell::Options{false});
        // An empty action, so that the shell asking for the application's end does not stop the
        // run.
        shell.setEndApplication([] {});
        shell.start();
        settle();

        const QString rooms = Tables::rooms, stayTable = Tables::stays, outs = Tables::checkouts, bookings = Tables::reservations;
        const QString number = QStringLiteral("房间号"), name = QStringLiteral("姓名"), id = QStringLiteral("证件号码"),
                      voucher = QStringLiteral("凭证号码"), settled = QStringLiteral("是否结帐"),
                      reminder = QStringLiteral("提醒日期");
        // In the listings the reservation query searches with W, the other screens with P. The
        // letter has to fit the screen, or the row counts disagree.
        const auto P = RuleSet::Prefix;
        const auto W = RuleSet::WholeValue;
        // The reservations take each guest number below the size once, so this name occurs in any
        // house with more than 1,234 of them.
        const QString someone = bench::guestName(1234);
        const Condition open = Condition::equals(Schema::table(stayTable), settled, false);
        const QDate quietDay(2000, 1, 1); // settled stays only
        // The inner function keeps its own copy of the day, since it runs only when its listing's
        // turn comes.
        auto dueOn = [](QDate day) {
            return [day](Screen *screen) { child<DateBox>(screen, QStringLiteral("提醒日期"))->setDate(day); };
        };
        // The beginnings of the middle ID numbers: ">" finds about half.
        auto middleId = [&](const QString &table) {
            // Half of the stays is the right offset for both tables, which hold equally many rows:
            // 500,000 of 1,000,000. The reservations' numbers have 18 characters, and cutting to
            // 16 leaves a beginning that a whole number sorts after, so ">" also finds the middle
            // number itself.
            QSqlQuery q = store.exec(
                QStringLiteral("SELECT \"证件号码\" FROM %1 ORDER BY \"证件号码\" LIMIT 1 OFFSET ?").arg(table), {stays / 2});
            q.next();
            return q.value(0).toString().left(16);
        };
        const QString halfStays = middleId(stayTable), halfBookings = middleId(bookings);
        // Skips 4,711 rows, so a size given on the command line has to be larger than that for
        // someId to be a real number. The searches for one ID number and the step statement for
        // the tool both use it.
        QSqlQuery idProbe = store.exec(QStringLiteral("SELECT \"证件号码\" FROM tabkfyd LIMIT 1 OFFSET 4711"));
        idProbe.next();
        const QString someId = idProbe.value(0).toString();
        idProbe.finish();

        // The order matters: the presses of a form use the screen its opening left behind, so the
        // opening has to stand before them. An entry without a press is an opening; its condition
        // and order say what the screen lists by itself.
        const std::vector<Listing> listings{
            {QStringLiteral("kfquery"),
             QStringLiteral("opening: every room by number"),
             {},
             {},
             rooms,
             Condition::all(),
             Order::by(number)},
            {QStringLiteral("kfquery"), QStringLiteral("All"), fillSearch({}, QStringLiteral("All"), {}), QStringLiteral("查询"),
             rooms, Condition::all(), Order::by(number)},
            {QStringLiteral("kfquery"), QStringLiteral("房态 = 空闲"),
             fillSearch(QStringLiteral("房态"), QStringLiteral("="), QStringLiteral("空闲")), QStringLiteral("查询"), rooms,
             search(rooms, QStringLiteral("房态"), Comparison::Equal, P, QStringLiteral("空闲")), Order::stored()},
            {QStringLiteral("kfquery"), QStringLiteral("房间号 = 15"),
             fillSearch(number, QStringLiteral("="), QStringLiteral("15")), QStringLiteral("查询"), rooms,
             search(rooms, number, Comparison::Equal, P, QStringLiteral("15")), Order::stored()},

            {QStringLiteral("kfydquery"),
             QStringLiteral("opening: the first reservation, the table listed"),
             {},
             {},
             bookings,
             Condition::all(),
             Order::stored()},
            {QStringLiteral("kfydquery"), QStringLiteral("All by 证件号码"), fillSearch({}, QStringLiteral("All"), {}),
             QStringLiteral("查询"), bookings, Condition::all(), Order::by(id)},
            {QStringLiteral("kfydquery"), QStringLiteral("姓名 = ") + someone, fillSearch(name, QStringLiteral("="), someone),
             QStringLiteral("查询"), bookings, search(bookings, name, Comparison::Equal, W, someone), Order::sortedBy(id)},
            {QStringLiteral("kfydquery"), QStringLiteral("证件号码 = one number"), fillSearch(id, QStringLiteral("="), someId),
             QStringLiteral("查询"), bookings, search(bookings, id, Comparison::Equal, W, someId), Order::sortedBy(id)},
            {QStringLiteral("kfydquery"), QStringLiteral("姓名 < 王"),
             fillSearch(name, QStringLiteral("<"), QStringLiteral("王")), QStringLiteral("查询"), bookings,
             search(bookings, name, Comparison::Less, W, QStringLiteral("王")), Order::sortedBy(id)},
            {QStringLiteral("kfydquery"), QStringLiteral("姓名 like 伟"),
             fillSearch(name, QStringLiteral("like"), QStringLiteral("伟")), QStringLiteral("查询"), bookings,
             search(bookings, name, Comparison::Like, W, QStringLiteral("伟")), Order::sortedBy(id)},
            {QStringLiteral("kfydquery"), QStringLiteral("证件号码 > ") + halfBookings,
             fillSearch(id, QStringLiteral(">"), halfBookings), QStringLiteral("查询"), bookings,
             search(bookings, id, Comparison::Greater, W, halfBookings), Order::sortedBy(id)},

            {QStringLiteral("zsquery"),
             QStringLiteral("opening: the table as stored"),
             {},
             {},
             stayTable,
             Condition::all(),
             Order::stored()},
            {QStringLiteral("zsquery"), QStringLiteral("已结帐"), chooseOption(QStringLiteral("已结帐")), QStringLiteral("查询"),
             stayTable, Condition::equals(Schema::table(stayTable), settled, true), Order::by(voucher)},
            {QStringLiteral("zsquery"), QStringLiteral("未结帐"), chooseOption(QStringLiteral("未结帐")), QStringLiteral("查询"),
             stayTable, open, Order::by(voucher)},
            {QStringLiteral("zsquery"), QStringLiteral("全部"), chooseOption(QStringLiteral("全部")), QStringLiteral("查询"),
             stayTable, Condition::all(), Order::by(voucher)},
            {QStringLiteral("zsquery"), QStringLiteral("姓名 = 王 (surname)"),
             chooseOption(QStringLiteral("选择条件"), fillSearch(name, QStringLiteral("="), QStringLiteral("王"))),
             QStringLiteral("查询"), stayTable, search(stayTable, name, Comparison::Equal, P, QStringLiteral("王")),
             Order::stored()},
            {QStringLiteral("zsquery"), QStringLiteral("证件号码 = 33010000001"),
             chooseOption(QStringLiteral("选择条件"), fillSearch(id, QStringLiteral("="), QStringLiteral("33010000001"))),
             QStringLiteral("查询"), stayTable, search(stayTable, id, Comparison::Equal, P, QStringLiteral("33010000001")),
             Order::stored()},
            {QStringLiteral("zsquery"), QStringLiteral("证件号码 > ") + halfStays,
             chooseOption(QStringLiteral("选择条件"), fillSearch(id, QStringLiteral(">"), halfStays)), QStringLiteral("查询"),
             stayTable, search(stayTable, id, Comparison::Greater, P, halfStays), Order::stored()},
            {QStringLiteral("zsquery"), QStringLiteral("姓名 like 伟"),
             chooseOption(QStringLiteral("选择条件"), fillSearch(name, QStringLiteral("like"), QStringLiteral("伟"))),
             QStringLiteral("查询"), stayTable, search(stayTable, name, Comparison::Like, P, QStringLiteral("伟")),
             Order::stored()},

            {QStringLiteral("tsquery"),
             QStringLiteral("opening: the table as stored"),
             {},
             {},
             outs,
             Condition::all(),
             Order::stored()},
            {QStringLiteral("tsquery"), QStringLiteral("All by 凭证号码"), fillSearch({}, QStringLiteral("All"), {}),
             QStringLiteral("查询"), outs, Condition::all(), Order::by(voucher)},
            {QStringLiteral("tsquery"), QStringLiteral("姓名 = ") + someone, fillSearch(name, QStringLiteral("="), someone),
             QStringLiteral("查询"), outs, search(outs, name, Comparison::Equal, P, someone), Order::stored()},
            {QStringLiteral("tsquery"), QStringLiteral("证件号码 = 33010000001"),
             fillSearch(id, QStringLiteral("="), QStringLiteral("33010000001")), QStringLiteral("查询"), outs,
             search(outs, id, Comparison::Equal, P, QStringLiteral("33010000001")), Order::stored()},
            {QStringLiteral("tsquery"), QStringLiteral("姓名 like 伟"),
             fillSearch(name, QStringLiteral("like"), QStringLiteral("伟")), QStringLiteral("查询"), outs,
             search(outs, name, Comparison::Like, P, QStringLiteral("伟")), Order::stored()},

            {QStringLiteral("sftx"),
             QStringLiteral("opening: due today"),
             {},
             {},
             stayTable,
             Condition::equals(Schema::table(stayTable), reminder, due) && open,
             Order::by(voucher)},
            {QStringLiteral("sftx"), QStringLiteral("到时提醒, the open stays' day"), dueOn(due), QStringLiteral("到时提醒"),
             stayTable, Condition::equals(Schema::table(stayTable), reminder, due) && open, Order::by(voucher)},
            {QStringLiteral("sftx"), QStringLiteral("到时提醒, a day of settled stays only"), dueOn(quietDay),
             QStringLiteral("到时提醒"), stayTable, Condition::equals(Schema::table(stayTable), reminder, quietDay) && open,
             Order::by(voucher)},
            {QStringLiteral("sftx"),
             QStringLiteral("所有被提醒"),
             {},
             QStringLiteral("所有被提醒"),
             stayTable,
             open,
             Order::by(voucher)},
        };

        std::printf("\nquery screens, 1,000 rooms, %lld stays, check-outs and reservations (%d rounds, the screen and the "
                    "tool in turns: medians in ms; the ratio is the median of the rounds' ratios, lowest-highest)\n\n",
                    stays, kRepeat);
        std::printf("| screen | listing | rows | screen | sqlite3 tool | ratio |\n|---|---|---:|---:|---:|---:|\n");
        // Collected here and printed after the table, which the plans would otherwise break up.
        QStringList plans;
        std::map<QString, Screen *> openScreens;
        // The screens name their grid either "grid" or "list". With neither the result is null,
        // and the callers use it without a test, so a new form in the listings needs one of the
        // two names.
        auto gridOf = [](Screen *screen) -> ResultGrid * {
            ResultGrid *g = screen->findChild<ResultGrid *>(QStringLiteral("grid"));
            return g ? g : screen->findChild<ResultGrid *>(QStringLiteral("list"));
        };
        // The grid's first page read and the window painted, as the clerk
        // sees it (the reservation query's list is on its second page).
        auto shown = [&](Screen *screen) {
            ResultGrid *grid = gridOf(screen);
            grid->model()->index(0, 0).data();
            // repaint() paints before it returns, so the painting is part of the time; update()
            // would only leave an event for later.
            screen->frame()->repaint();
        };
        for (const Listing &l : listings) {
            // Declared outside the run, which captures it by reference: each opening puts its new
            // screen here, and the counting and bookkeeping below see the latest one.
            Screen *screen = nullptr;
            const TableDef &def = Schema::table(l.table);
            std::vector<ToolStatement> work;
            // The screen's run, once; it takes turns with the tool's below.
            std::function<double()> screenRun;
            if (l.press.isEmpty()) {
                screenRun = [&] {
                    return onceMs(
                        [&] {
                            // Each round opens a new screen, so the one before is closed first,
                            // outside the timed part. On the first run there is none.
                            if (screen)
                                screen->closeScreen();
                            settle();
                        },
                        [&] {
                            screen = Screen::openForm(l.form);
                            shown(screen);
                        });
                };
                screenRun(); // at least once before the rows are counted

                // The same work: the table's rows counted, its first page read.
                if (l.order.columns.isEmpty())
                    work = {{QStringLiteral("SELECT count(*) FROM %1").arg(def.qualifiedName())},
                            {QStringLiteral("SELECT rowid, * FROM %1 LIMIT 200").arg(def.qualifiedName())}};
            } else {
                // Throws if the form has not been opened by an earlier listing of this house.
                screen = openScreens.at(l.form);
                if (l.prepare)
                    l.prepare(screen);
                // Looked up once, after the boxes are filled, so that the search for the button is
                // not part of the time.
                QPushButton *b = button(screen, l.press);
                screenRun = [&screen, b, &shown] {
                    return onceMs([] {}, [&] {
                        b->click();
                        shown(screen);
                    });
                };
                // A first press whose time is dropped; the grid has to show this listing before
                // its rows are counted.
                screenRun();
            }
            const qint64 rowsShown = gridOf(screen)->model()->rowCount();
            const QString sql = selectSql(def, l.condition, l.order);
            // Still empty for a press and for an opening that lists in an order, such as the rooms
            // by number. The tool then runs the whole id query; the openings in stored order were
            // given a count and a first page instead.
            if (work.empty())
                work = {{sql, l.condition.values}};
            // Checks that the screen and the reference query mean the same rows. A difference is
            // reported on stderr and the measuring goes on, so the times of such a line do not
            // compare equal work.
            const qint64 plainFound = plainRows(db, sql, l.condition.values);
            if (plainFound != rowsShown)
                std::fprintf(stderr, "rows differ for %s %s: %lld / %lld\n", qPrintable(l.form), qPrintable(l.what), rowsShown,
                             plainFound);
            // Taking turns lets a change in the machine's load fall on both sides alike, so the
            // ratio within a round moves less than the times do.
            const Paired p = alternatePair(kRepeat, screenRun,
                                           [&] { return sqliteToolMs(store.databasePath(), work, 1, true); });
            if (l.press.isEmpty()) {
                if (openScreens.count(l.form) && openScreens[l.form] != screen)
                    openScreens[l.form]->closeScreen();
                // The screen of the last round stays open for the presses of the same form that
                // follow.
                openScreens[l.form] = screen;
                // The key joins form and size, as in zsquery@1000000; the table of openings and
                // the goals at the end look it up in that form.
                openings[QStringLiteral("%1@%2").arg(l.form).arg(stays)] = p.measured;
            }
            std::printf("| %s | %s | %lld | %.1f | %.1f | %s |\n", qPrintable(l.form), qPrintable(l.what), rowsShown,
                        p.measured, p.reference, qPrintable(p.ratioText()));
            // An opening counts the table and reads its first page by place.
            const QString planned = work.front().sql == sql ? sql : work.front().sql;
            // Only the first statement is explained, so for an opening in stored order the plan
            // shown is that of the count, not of the first page.
            plans << QStringLiteral("%1 %2: %3").arg(l.form, l.what, planOf(store, planned, work.front().values));
            settle();
        }

        // The reservation query's steps, after "All": each is one indexed
        // query relative to the current reservation.
        Screen *kfyd = openScreens.at(QStringLiteral("kfydquery"));
        // The last search left the screen on part of the reservations, so they are all listed
        // again before stepping.
        fillSearch({}, QStringLiteral("All"), {})(kfyd);
        button(kfyd, QStringLiteral("查询"))->click();
        std::printf("\n| reservation query step (ID-number order) | screen ms | sqlite3 tool ms |\n|---|---:|---:|\n");
        // Compares the pair as a whole, so rowid decides between equal ID numbers: after (A, 5),
        // with (A, 9) and (B, 2) stored, the next is (A, 9). Comparing the number alone would jump
        // to B and miss a reservation.
        const QString stepSql = QStringLiteral("SELECT rowid FROM tabkfyd WHERE (\"证件号码\", rowid) > (?, ?) "
                                               "ORDER BY \"证件号码\", rowid LIMIT 1");
        const QVariantList stepValues{someId, qint64(4711)};
        const double toolStep = sqliteToolMs(store.databasePath(), {{stepSql, stepValues}}, 20);
        // Each step timed after the one that enables it (a step to an end
        // disables itself).
        const std::vector<std::pair<QString, QString>> steps{{QStringLiteral("第一个"), QStringLiteral("下一个")},
                                                             {QStringLiteral("第一个"), QStringLiteral("最后一个")},
                                                             {QStringLiteral("最后一个"), QStringLiteral("上一个")},
                                                             {QStringLiteral("最后一个"), QStringLiteral("第一个")}};
        // The first button of a pair is pressed in the untimed part of each of the 20 rounds,
        // which puts the screen back at the same end before the second is timed.
        for (const auto &[before, timed] : steps) {
            QPushButton *b = button(kfyd, timed);
            const double ms = medianMs(
                20,
                [&] {
                    button(kfyd, before)->click();
                    // click() does nothing on a disabled button, so the time would be that of no
                    // step at all; the run ends instead.
                    if (!b->isEnabled())
                        qFatal("%s is disabled", qPrintable(timed));
                },
                [&] { b->click(); });
            // The tool's figure was taken once, for the step forward, and stands beside all four
            // steps.
            std::printf("| %s | %.2f | %.2f |\n", qPrintable(timed), ms, toolStep);
        }
        plans << QStringLiteral("kfydquery 下一个: ") + planOf(store, stepSql, stepValues);

        std::printf("\nquery plans:\n");
        for (const QString &p : plans)
            std::printf("  %s\n", qPrintable(p));
        std::printf("\n| memory | kB |\n|---|---:|\n");
        std::printf("| peak RSS (VmHWM) with the house open | %ld |\n", openedHwm);
        // The highest use so far, so the difference from the line above is what the listings added
        // to the peak, and zero if they stayed below it.
        std::printf("| peak RSS (VmHWM) after every listing | %ld |\n", statusKb("VmHWM:"));
        std::printf("\n%d notices shown\n", boxes->shown);
        // Closed while the shell still exists; it leaves scope at the end of this turn. The map
        // goes with it, so no pointer to a closed screen is used again.
        for (auto &[form, screen] : openScreens)
            screen->closeScreen();
        settle();
    }

    // One column for each size, to show how the opening time grows with the house.
    std::printf("\n| opening, first page shown (ms) |");
    for (qint64 n : sizes)
        std::printf(" %lld |", n);
    std::printf("\n|---|");
    for (size_t i = 0; i < sizes.size(); ++i)
        std::printf("---:|");
    std::printf("\n");
    for (const QString &form : {QStringLiteral("zsquery"), QStringLiteral("tsquery"), QStringLiteral("kfydquery")}) {
        std::printf("| %s |", qPrintable(form));
        // Each of these forms has an opening among the listings, so its key was filled for each
        // size in the loop above.
        for (qint64 n : sizes)
            std::printf(" %.1f |", openings[QStringLiteral("%1@%2").arg(form).arg(n)]);
        std::printf("\n");
    }
    std::printf("\n");
    printLoad("the end");
    // The goals hold for 1,000,000 stays only. A run without that size judges nothing: count()
    // looks the key up without adding it, where the brackets would create an entry of 0 ms.
    for (const QString &form : {QStringLiteral("zsquery"), QStringLiteral("tsquery"), QStringLiteral("kfydquery")})
        if (openings.count(form + QStringLiteral("@1000000")))
            goal(QStringLiteral("open-%1-first-page-ms").arg(form), openings[form + QStringLiteral("@1000000")], 100,
                 QStringLiteral("the screen from its opening to its first page read and painted"));
    // The last house is still open here; the shell and the screens that used it are gone by now.
    Store::close();
    return 0;
}
