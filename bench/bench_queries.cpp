// The query screens over a large house: every listing of the room query,
// the reservation query (with its steps through the reservations), the
// lodging query, the check-out query and the fee reminder, each through the
// real screen (the press, the result set and the grid's first page), beside
// SQLite's own time for the same query, with the plan SQLite chooses without
// statistics. The
// house is 1,000 rooms and 1,000,000 stays and check-outs; the benchmark adds
// as many reservations to its copy.
//
// Run: build/bench/bench_queries [stays [cache folder]]   (1,000,000 stays
// unless another size; the house's cache folder of house.h unless another)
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
    bool show(BoxKind, QWidget *, const QString &, const QString &) override
    {
        ++shown;
        return false;
    }
    int shown = 0;
};

QString selectSql(const TableDef &table, const Condition &condition, const Order &order, const QString &tail = {})
{
    return QStringLiteral("SELECT rowid FROM %1%2%3%4")
        .arg(table.qualifiedName(), condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql,
             order.sql(), tail);
}

// SQLite on its own: prepare, bind, step through every row id.
qint64 plainRows(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", text.constData(), sqlite3_errmsg(db));
    std::vector<QByteArray> bound;
    bound.reserve(size_t(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].metaType() == QMetaType::fromType<QString>()) {
            bound.push_back(values[i].toString().toUtf8());
            sqlite3_bind_text(statement, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(statement, i + 1, values[i].toLongLong());
        }
    }
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return rows;
}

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
    const TableDef &def = Schema::table(Tables::reservations);
    if (store.table(Tables::reservations).count() >= count)
        return;
    std::fprintf(stderr, "adding %lld reservations ...\n", count);
    QStringList marks;
    for (size_t i = 0; i < def.columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(store.connection());
    insert.prepare(QStringLiteral("INSERT INTO tabkfyd VALUES (%1)").arg(marks.join(u',')));
    store.exec(QStringLiteral("BEGIN"));
    for (qint64 i = 0; i < count; ++i) {
        const qint64 n = (i * 7907) % count;
        const QVariantList values{bench::guestName(n), QStringLiteral("身份证"),
                                  QStringLiteral("3302%1").arg(n * 6151 % 100000000000000LL, 14, 10, QLatin1Char('0')),
                                  QStringLiteral("13900000000"), QStringLiteral("宁波市海曙区"), QStringLiteral("某某公司"),
                                  QStringLiteral("标准间"), 12000, QDate(2006, 1, 1).addDays(i % 700).toString(Qt::ISODate),
                                  200, 24000, QStringLiteral(""), QDate(2006, 1, 1).addDays(i % 700).toString(Qt::ISODate),
                                  QStringLiteral("张三"), QStringLiteral("09:30:00")};
        for (int c = 0; c < values.size(); ++c)
            insert.bindValue(c, values[c]);
        if (!insert.exec())
            qFatal("insert into tabkfyd failed");
    }
    store.exec(QStringLiteral("COMMIT"));
}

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
    return [=](Screen *screen) {
        auto *fieldBox = child<QComboBox>(screen, QStringLiteral("field"));
        if (!field.isEmpty() && fieldBox->isEnabled())
            chooseItem(fieldBox, field);
        chooseItem(child<QComboBox>(screen, QStringLiteral("comparison")), comparison);
        child<QLineEdit>(screen, QStringLiteral("value"))->setText(value);
    };
}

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

struct Listing {
    QString form;
    QString what;
    std::function<void(Screen *)> prepare; // puts what the user chooses into the boxes
    QString press;                         // the button; empty: opening the screen
    QString table;                         // the same query for SQLite alone
    Condition condition;
    Order order;
};

Condition search(const QString &table, const QString &column, Comparison comparison, RuleSet rules, const QString &value)
{
    return searchCondition(Schema::table(table), column, comparison, rules, value);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto silent = std::make_unique<Silent>();
    Silent *boxes = silent.get();
    Messages::setBackend(std::move(silent));
    const qint64 stays = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    Store &house = argc > 2 ? bench::openHouse({1000, stays}, QString::fromLocal8Bit(argv[2]))
                            : bench::openHouse({1000, stays});
    addReservations(house, stays);
    // Without statistics, as an installation has them (the application never
    // gathers any): the plans below are those a house gets.
    house.exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
    Store &store = Store::open(house.dataFolder());
    sqlite3 *db = handleOf(store);
    const long openedHwm = statusKb("VmHWM:");

    RunState::instance().resetToStartup();
    RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
    // The day the house's open stays are due.
    QSqlQuery dueDay = store.exec(QStringLiteral("SELECT max(\"提醒日期\") FROM tabdjb WHERE \"是否结帐\" = 0"));
    dueDay.next();
    const QDate due = QDate::fromString(dueDay.value(0).toString(), Qt::ISODate);
    Clock::setFixed(QDateTime(due, QTime(9, 0)));
    Shell shell(Shell::Options{false});
    shell.setEndApplication([] {});
    shell.start();
    settle();

    const QString rooms = Tables::rooms, stayTable = Tables::stays, outs = Tables::checkouts,
                  bookings = Tables::reservations;
    const QString number = QStringLiteral("房间号"), name = QStringLiteral("姓名"), id = QStringLiteral("证件号码"),
                  voucher = QStringLiteral("凭证号码"), settled = QStringLiteral("是否结帐"),
                  reminder = QStringLiteral("提醒日期");
    const auto P = RuleSet::Prefix;
    const auto W = RuleSet::WholeValue;
    const QString someone = bench::guestName(123456);
    const Condition open = Condition::equals(Schema::table(stayTable), settled, false);
    const QDate quietDay(2003, 1, 1); // settled stays only
    auto dueOn = [](QDate day) {
        return [day](Screen *screen) { child<DateBox>(screen, QStringLiteral("提醒日期"))->setDate(day); };
    };

    QSqlQuery idProbe = store.exec(QStringLiteral("SELECT \"证件号码\" FROM tabkfyd LIMIT 1 OFFSET 4711"));
    idProbe.next();
    const QString someId = idProbe.value(0).toString();

    const std::vector<Listing> listings{
        {QStringLiteral("kfquery"), QStringLiteral("opening: every room by number"), {}, {}, rooms, Condition::all(),
         Order::by(number)},
        {QStringLiteral("kfquery"), QStringLiteral("All"), fillSearch({}, QStringLiteral("All"), {}), QStringLiteral("查询"),
         rooms, Condition::all(), Order::by(number)},
        {QStringLiteral("kfquery"), QStringLiteral("房态 = 空闲"), fillSearch(QStringLiteral("房态"), QStringLiteral("="), QStringLiteral("空闲")),
         QStringLiteral("查询"), rooms, search(rooms, QStringLiteral("房态"), Comparison::Equal, P, QStringLiteral("空闲")),
         Order::stored()},
        {QStringLiteral("kfquery"), QStringLiteral("房间号 = 15"), fillSearch(number, QStringLiteral("="), QStringLiteral("15")),
         QStringLiteral("查询"), rooms, search(rooms, number, Comparison::Equal, P, QStringLiteral("15")), Order::stored()},

        {QStringLiteral("kfydquery"), QStringLiteral("opening: the first reservation, the table listed"), {}, {},
         bookings, Condition::all(), Order::stored()},
        {QStringLiteral("kfydquery"), QStringLiteral("All by 证件号码"), fillSearch({}, QStringLiteral("All"), {}),
         QStringLiteral("查询"), bookings, Condition::all(), Order::by(id)},
        {QStringLiteral("kfydquery"), QStringLiteral("姓名 = ") + someone, fillSearch(name, QStringLiteral("="), someone),
         QStringLiteral("查询"), bookings, search(bookings, name, Comparison::Equal, W, someone), Order::sortedBy(id)},
        {QStringLiteral("kfydquery"), QStringLiteral("证件号码 = one number"), fillSearch(id, QStringLiteral("="), someId),
         QStringLiteral("查询"), bookings, search(bookings, id, Comparison::Equal, W, someId), Order::sortedBy(id)},
        {QStringLiteral("kfydquery"), QStringLiteral("姓名 < 王"), fillSearch(name, QStringLiteral("<"), QStringLiteral("王")),
         QStringLiteral("查询"), bookings, search(bookings, name, Comparison::Less, W, QStringLiteral("王")), Order::sortedBy(id)},
        {QStringLiteral("kfydquery"), QStringLiteral("姓名 like 伟"), fillSearch(name, QStringLiteral("like"), QStringLiteral("伟")),
         QStringLiteral("查询"), bookings, search(bookings, name, Comparison::Like, W, QStringLiteral("伟")), Order::sortedBy(id)},

        {QStringLiteral("kfydquery"), QStringLiteral("证件号码 > 3302000050"),
         fillSearch(id, QStringLiteral(">"), QStringLiteral("3302000050")), QStringLiteral("查询"), bookings,
         search(bookings, id, Comparison::Greater, W, QStringLiteral("3302000050")), Order::sortedBy(id)},

        {QStringLiteral("zsquery"), QStringLiteral("opening: the table as stored"), {}, {}, stayTable, Condition::all(),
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
        {QStringLiteral("zsquery"), QStringLiteral("证件号码 > 3301000050"),
         chooseOption(QStringLiteral("选择条件"), fillSearch(id, QStringLiteral(">"), QStringLiteral("3301000050"))),
         QStringLiteral("查询"), stayTable, search(stayTable, id, Comparison::Greater, P, QStringLiteral("3301000050")),
         Order::stored()},
        {QStringLiteral("zsquery"), QStringLiteral("姓名 like 伟"),
         chooseOption(QStringLiteral("选择条件"), fillSearch(name, QStringLiteral("like"), QStringLiteral("伟"))),
         QStringLiteral("查询"), stayTable, search(stayTable, name, Comparison::Like, P, QStringLiteral("伟")),
         Order::stored()},

        {QStringLiteral("tsquery"), QStringLiteral("opening: the table as stored"), {}, {}, outs, Condition::all(),
         Order::stored()},
        {QStringLiteral("tsquery"), QStringLiteral("All by 凭证号码"), fillSearch({}, QStringLiteral("All"), {}),
         QStringLiteral("查询"), outs, Condition::all(), Order::by(voucher)},
        {QStringLiteral("tsquery"), QStringLiteral("姓名 = ") + someone, fillSearch(name, QStringLiteral("="), someone),
         QStringLiteral("查询"), outs, search(outs, name, Comparison::Equal, P, someone), Order::stored()},
        {QStringLiteral("tsquery"), QStringLiteral("证件号码 = 33010000001"),
         fillSearch(id, QStringLiteral("="), QStringLiteral("33010000001")), QStringLiteral("查询"), outs,
         search(outs, id, Comparison::Equal, P, QStringLiteral("33010000001")), Order::stored()},
        {QStringLiteral("tsquery"), QStringLiteral("姓名 like 伟"), fillSearch(name, QStringLiteral("like"), QStringLiteral("伟")),
         QStringLiteral("查询"), outs, search(outs, name, Comparison::Like, P, QStringLiteral("伟")), Order::stored()},

        {QStringLiteral("sftx"), QStringLiteral("opening: due today"), {}, {}, stayTable,
         Condition::equals(Schema::table(stayTable), reminder, due) && open, Order::by(voucher)},
        {QStringLiteral("sftx"), QStringLiteral("到时提醒, the open stays' day"), dueOn(due), QStringLiteral("到时提醒"),
         stayTable, Condition::equals(Schema::table(stayTable), reminder, due) && open, Order::by(voucher)},
        {QStringLiteral("sftx"), QStringLiteral("到时提醒, a day of settled stays only"), dueOn(quietDay),
         QStringLiteral("到时提醒"), stayTable,
         Condition::equals(Schema::table(stayTable), reminder, quietDay) && open, Order::by(voucher)},
        {QStringLiteral("sftx"), QStringLiteral("所有被提醒"), {}, QStringLiteral("所有被提醒"), stayTable, open,
         Order::by(voucher)},
    };

    std::printf("query screens, 1,000 rooms, %lld stays, check-outs and reservations (fastest of 3 runs, ms)\n\n", stays);
    std::printf("| screen | listing | rows | screen ms | SQLite alone ms | ratio |\n|---|---|---:|---:|---:|---:|\n");
    QStringList plans;
    std::map<QString, Screen *> openScreens;
    auto gridOf = [](Screen *screen) -> ResultGrid * {
        ResultGrid *g = screen->findChild<ResultGrid *>(QStringLiteral("grid"));
        return g ? g : screen->findChild<ResultGrid *>(QStringLiteral("list"));
    };
    for (const Listing &l : listings) {
        Screen *screen = nullptr;
        double ours = 0;
        if (l.press.isEmpty()) {
            ours = bench::fastestMs(
                [&] {
                    if (screen)
                        screen->closeScreen();
                    settle();
                    screen = Screen::openForm(l.form);
                    gridOf(screen)->repaint();
                },
                3);
            if (openScreens.count(l.form))
                openScreens[l.form]->closeScreen();
            openScreens[l.form] = screen;
        } else {
            screen = openScreens.at(l.form);
            if (l.prepare)
                l.prepare(screen);
            QPushButton *b = button(screen, l.press);
            ours = bench::fastestMs(
                [&] {
                    b->click();
                    gridOf(screen)->repaint();
                },
                3);
        }
        const qint64 shown = gridOf(screen)->model()->rowCount();
        const QString sql = selectSql(Schema::table(l.table), l.condition, l.order);
        qint64 plainFound = 0;
        const double plain = bench::fastestMs([&] { plainFound = plainRows(db, sql, l.condition.values); }, 3);
        if (plainFound != shown)
            std::fprintf(stderr, "rows differ for %s %s: %lld / %lld\n", qPrintable(l.form), qPrintable(l.what), shown,
                         plainFound);
        std::printf("| %s | %s | %lld | %.1f | %.1f | %.2f |\n", qPrintable(l.form), qPrintable(l.what), shown, ours,
                    plain, plain > 0 ? ours / plain : 0.0);
        plans << QStringLiteral("%1 %2: %3").arg(l.form, l.what, planOf(store, sql, l.condition.values));
        settle();
    }

    // Why the reservation query sorts what it finds: the same "like" read
    // along the ID-number index.
    {
        const Condition like = search(bookings, name, Comparison::Like, W, QStringLiteral("伟"));
        const QString alongIndex = selectSql(Schema::table(bookings), like, Order::by(id));
        const double ms = bench::fastestMs([&] { plainRows(db, alongIndex, like.values); }, 1);
        std::printf("\nkfydquery 姓名 like 伟 read along the 证件号码 index instead (SQLite alone): %.1f ms (%s)\n", ms,
                    qPrintable(planOf(store, alongIndex, like.values)));
    }

    // The reservation query's steps, after "All": each is one indexed query
    // relative to the current reservation.
    Screen *kfyd = openScreens.at(QStringLiteral("kfydquery"));
    fillSearch({}, QStringLiteral("All"), {})(kfyd);
    button(kfyd, QStringLiteral("查询"))->click();
    std::printf("\n| reservation query step (ID-number order) | screen ms | SQLite alone ms |\n|---|---:|---:|\n");
    const QString stepSql = QStringLiteral("SELECT rowid FROM tabkfyd WHERE (\"证件号码\", rowid) > (?, ?) "
                                           "ORDER BY \"证件号码\", rowid LIMIT 1");
    const QVariantList stepValues{someId, qint64(4711)};
    const double plainStep = bench::fastestMs([&] { plainRows(db, stepSql, stepValues); }, 20);
    // Each step timed after the one that enables it (a step to an end
    // disables itself).
    const std::vector<std::pair<QString, QString>> steps{{QStringLiteral("第一个"), QStringLiteral("下一个")},
                                                         {QStringLiteral("第一个"), QStringLiteral("最后一个")},
                                                         {QStringLiteral("最后一个"), QStringLiteral("上一个")},
                                                         {QStringLiteral("最后一个"), QStringLiteral("第一个")}};
    for (const auto &[before, timed] : steps) {
        double best = 1e18;
        for (int i = 0; i < 20; ++i) {
            button(kfyd, before)->click();
            QPushButton *b = button(kfyd, timed);
            if (!b->isEnabled())
                qFatal("%s is disabled", qPrintable(timed));
            QElapsedTimer timer;
            timer.start();
            b->click();
            best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("| %s | %.2f | %.2f |\n", qPrintable(timed), best, plainStep);
    }
    plans << QStringLiteral("kfydquery 下一个: ") + planOf(store, stepSql, stepValues);

    std::printf("\nquery plans:\n");
    for (const QString &p : plans)
        std::printf("  %s\n", qPrintable(p));
    std::printf("\n| memory | kB |\n|---|---:|\n");
    std::printf("| peak RSS (VmHWM) with the house open | %ld |\n", openedHwm);
    std::printf("| peak RSS (VmHWM) after every listing | %ld |\n", statusKb("VmHWM:"));
    std::printf("| RSS now (VmRSS) | %ld |\n", statusKb("VmRSS:"));
    std::printf("\n%d notices shown\n", boxes->shown);
    for (auto &[form, screen] : openScreens)
        screen->closeScreen();
    settle();
    return 0;
}
