// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Several desks on one house: a PostgreSQL cluster of its own (flushing to
// disk as a real server does) and 4 desk programs, each with its check-in,
// check-out and room status windows open, doing 1,000 check-ins and 1,000
// check-outs at the same time against one house of 1,000 rooms, through the
// real screens. The desks crowd onto the first free rooms so that they often
// pick the same room at the same moment. Afterwards the house is checked:
// no voucher number twice, no stay lost or half-written (every stay settled
// with its check-out record, every room free again), no save failed except
// those told that the room is no longer free. Each save's median and 99th
// percentile stand beside one desk doing the same on SQLite; check-ins
// refused for a room taken meanwhile are counted and timed apart from the
// saved ones, which they would otherwise pull down.
//
//   build/bench/bench_desks [desks] [check-ins per desk]
//
// VESTROLO_BENCH_POSTGRES may name a server (a libpq connection string on
// which the benchmark may create and drop its database) instead of the
// cluster it starts.
#include "benchkit.h"
#include "screens/rooms/roomstatus.h"
#include "shell/shell.h"
#include "store/runstate.h"
#include "store/sql/table.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

constexpr int kRooms = 1000;
// A desk picks one of the first free rooms of its list.
constexpr int kCrowd = 8;
// Stays a desk keeps open before it checks the oldest out.
constexpr int kOpenPerDesk = 5;
const QString kDatabase = QStringLiteral("vestrolo_bench_desks");

// Says Yes to every question and keeps the last notice.
class Answers : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind == BoxKind::Notice) {
            lastTitle = title;
            lastText = text;
        }
        return true;
    }
    QString lastTitle;
    QString lastText;
};

struct Timings {
    std::vector<double> checkIn; // saved
    std::vector<double> checkOut;
    std::vector<double> refused; // check-ins told that the room is no longer free
    int renumbered = 0; // the proposed voucher went to another desk
    QStringList failures;

    QJsonObject toJson() const
    {
        auto array = [](const std::vector<double> &values) {
            QJsonArray a;
            for (double v : values)
                a.append(v);
            return a;
        };
        return {{QStringLiteral("checkIn"), array(checkIn)},
                {QStringLiteral("checkOut"), array(checkOut)},
                {QStringLiteral("refused"), array(refused)},
                {QStringLiteral("renumbered"), renumbered},
                {QStringLiteral("failures"), QJsonArray::fromStringList(failures)}};
    }
    void add(const QJsonObject &o)
    {
        for (const QJsonValue v : o[QStringLiteral("checkIn")].toArray())
            checkIn.push_back(v.toDouble());
        for (const QJsonValue v : o[QStringLiteral("checkOut")].toArray())
            checkOut.push_back(v.toDouble());
        for (const QJsonValue v : o[QStringLiteral("refused")].toArray())
            refused.push_back(v.toDouble());
        renumbered += o[QStringLiteral("renumbered")].toInt();
        for (const QJsonValue v : o[QStringLiteral("failures")].toArray())
            failures << v.toString();
    }
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = size_t(std::ceil(p * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// One desk at work: check-ins into one of the first free rooms, and
// check-outs of its own oldest stay, until it has done `count` of each.
Timings workAtTheDesk(int count, quint32 seed)
{
    auto owned = std::make_unique<Answers>();
    Answers &answers = *owned;
    Messages::setBackend(std::move(owned));
    RunState::instance().resetToStartup();
    RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("前台%1").arg(seed));
    Shell shell(Shell::Options{false});
    shell.setEndApplication([] {});
    shell.start();
    settle();
    Screen *checkIn = Screen::openForm(QStringLiteral("zsdj"));
    Screen *checkOut = Screen::openForm(QStringLiteral("tsjz"));
    Screen::openForm(QStringLiteral("fangtaiquery"));
    settle();
    auto *room = child<QComboBox>(checkIn, QStringLiteral("房间号"));
    auto *name = child<QLineEdit>(checkIn, QStringLiteral("姓名"));
    auto *voucher = child<QLineEdit>(checkIn, QStringLiteral("凭证号码"));
    auto *stays = child<QComboBox>(checkOut, QStringLiteral("stays"));
    auto *kind = child<QComboBox>(checkOut, QStringLiteral("结款方式"));

    QRandomGenerator random(seed);
    Timings timings;
    std::deque<QString> open;
    int checkedIn = 0;
    int checkedOut = 0;
    while (checkedOut < count) {
        settle(); // what the other desks did arrives here
        if (checkedIn < count && int(open.size()) < kOpenPerDesk) {
            button(checkIn, QStringLiteral("登记"))->click();
            name->setText(QStringLiteral("客人%1").arg(checkedIn));
            if (room->count() == 0) {
                button(checkIn, QStringLiteral("取消"))->click();
                continue;
            }
            choose(room, int(random.bounded(quint32(std::min(kCrowd, room->count())))));
            const QString proposed = voucher->text();
            answers.lastText.clear();
            const double ms = timed([&] { button(checkIn, QStringLiteral("保存"))->click(); });
            if (answers.lastText == u"数据保存完毕") {
                timings.checkIn.push_back(ms);
                open.push_back(voucher->text());
                if (voucher->text() != proposed)
                    ++timings.renumbered;
                ++checkedIn;
            } else if (answers.lastText.contains(QStringLiteral("不是空闲房间"))) {
                timings.refused.push_back(ms);
                button(checkIn, QStringLiteral("取消"))->click();
            } else {
                timings.failures << QStringLiteral("check-in: ") + answers.lastTitle + u' ' + answers.lastText;
                button(checkIn, QStringLiteral("取消"))->click();
            }
        } else {
            button(checkOut, QStringLiteral("结帐"))->click();
            const int at = stays->findText(open.front());
            if (at < 0) {
                timings.failures << QStringLiteral("check-out: stay %1 not listed").arg(open.front());
                open.pop_front();
                ++checkedOut;
                button(checkOut, QStringLiteral("取消"))->click();
                continue;
            }
            choose(stays, at);
            choose(kind, 0);
            answers.lastText.clear();
            const double ms = timed([&] { button(checkOut, QStringLiteral("保存"))->click(); });
            if (answers.lastText == u"数据保存完毕") {
                timings.checkOut.push_back(ms);
            } else {
                timings.failures << QStringLiteral("check-out: ") + answers.lastTitle + u' ' + answers.lastText;
                button(checkOut, QStringLiteral("取消"))->click();
            }
            open.pop_front();
            ++checkedOut;
        }
    }
    for (Screen *screen : Screen::openScreens())
        screen->closeScreen();
    settle();
    return timings;
}

// A house of 1,000 free rooms of one type.
void buildHouse(Store &store)
{
    Transaction transaction(store);
    store.table(Tables::roomTypes)
        .insert(Row()
                    .set(QStringLiteral("类型编号"), QStringLiteral("LX00001"))
                    .set(QStringLiteral("客房类型"), QStringLiteral("标准间"))
                    .set(QStringLiteral("价格"), Fixed2::fromUnits(120)));
    Table rooms = store.table(Tables::rooms);
    for (int i = 1; i <= kRooms; ++i)
        rooms.insert(Row()
                         .set(QStringLiteral("房间号"), QString::number(1000 + i))
                         .set(QStringLiteral("房间类型"), QStringLiteral("标准间"))
                         .set(QStringLiteral("价格"), Fixed2::fromUnits(120))
                         .set(QStringLiteral("房态"), QStringLiteral("空闲")));
    transaction.commit();
}

// What the house holds after the desks' work: the faults counted.
struct HouseCheck {
    qint64 stays = 0;
    qint64 duplicateVouchers = 0;
    qint64 lostOrHalfWritten = 0;
};

HouseCheck checkHouse(Store &store)
{
    auto number = [&](const QString &sql) {
        QSqlQuery q = store.exec(sql);
        q.next();
        return q.value(0).toLongLong();
    };
    HouseCheck check;
    check.stays = number(QStringLiteral("SELECT count(*) FROM tabdjb"));
    check.duplicateVouchers = number(QStringLiteral(
        "SELECT coalesce(sum(n - 1), 0) FROM (SELECT count(*) AS n FROM tabdjb GROUP BY \"凭证号码\" HAVING count(*) > 1) AS d"));
    // Every stay settled, with exactly one check-out record; every record
    // of a stay; every room free again.
    check.lostOrHalfWritten =
        number(QStringLiteral("SELECT count(*) FROM tabdjb s WHERE NOT s.\"是否结帐\" OR "
                              "(SELECT count(*) FROM tabtfd t WHERE t.\"凭证号码\" = 'T' || s.\"凭证号码\") <> 1"))
        + number(QStringLiteral("SELECT count(*) FROM tabtfd t WHERE NOT EXISTS "
                                "(SELECT 1 FROM tabdjb s WHERE 'T' || s.\"凭证号码\" = t.\"凭证号码\")"))
        + number(QStringLiteral("SELECT count(*) FROM tabkfinfo WHERE \"房态\" <> '空闲'"));
    return check;
}

QString sourceDir() { return QStringLiteral(VESTROLO_SOURCE_DIR); }

// Starts the benchmark's own cluster; returns its folder and connection string.
std::pair<QString, QString> startCluster()
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {sourceDir() + QStringLiteral("/scripts/pgcluster.sh"), QStringLiteral("start"), QStringLiteral("--durable")});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        qFatal("cannot start the cluster: %s", script.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(script.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {lines.value(0), lines.value(1)};
}

void stopCluster(const QString &folder)
{
    QProcess::execute(QStringLiteral("bash"),
                      {sourceDir() + QStringLiteral("/scripts/pgcluster.sh"), QStringLiteral("stop"), folder});
}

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
    QSqlDatabase::removeDatabase(QStringLiteral("administration"));
}

// Runs `desks` desk programs at once against the location and gathers
// their timings.
Timings runDesks(int desks, int count, const QString &connection)
{
    QTemporaryDir results;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int d = 0; d < desks; ++d) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--desk"), QString::number(d + 1), QString::number(count), connection,
                        results.filePath(QStringLiteral("desk%1.json").arg(d + 1))});
        running.push_back(std::move(process));
    }
    Timings all;
    for (int d = 0; d < desks; ++d) {
        running[size_t(d)]->waitForFinished(-1);
        QFile file(results.filePath(QStringLiteral("desk%1.json").arg(d + 1)));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("desk %d left no results", d + 1);
        all.add(QJsonDocument::fromJson(file.readAll()).object());
    }
    return all;
}

// One desk program: `--desk N count connection results`; an empty
// connection works on SQLite in a folder of its own.
int deskProgram(const QStringList &args)
{
    const int desk = args.value(2).toInt();
    const int count = args.value(3).toInt();
    const QString connection = args.value(4);
    QTemporaryDir folder;
    const DatabaseLocation location =
        connection.isEmpty() ? DatabaseLocation::sqlite(folder.filePath(QStringLiteral("database")))
                             : DatabaseLocation::server(connection, folder.filePath(QStringLiteral("database")), kDatabase);
    Store &store = Store::open(location);
    if (connection.isEmpty())
        buildHouse(store);
    const Timings timings = workAtTheDesk(count, quint32(desk) * 7919u);
    Store::close();
    QFile out(args.value(5));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QJsonDocument(timings.toJson()).toJson(QJsonDocument::Compact));
    return 0;
}

void row(const QString &what, const std::vector<double> &values)
{
    std::printf("| %-60s | %6zu | %9.2f | %9.2f |\n", qPrintable(what), values.size(), percentile(values, 0.5),
                percentile(values, 0.99));
}

// A fresh house of 1,000 free rooms in the server database.
void freshServerHouse(const QString &connection, const DatabaseLocation &server)
{
    administer(connection, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
    administer(
        connection,
        QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(kDatabase));
    buildHouse(Store::open(server));
    Store::close();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"--desk")
        return deskProgram(args);

    const int desks = args.size() > 1 ? args.value(1).toInt() : 4;
    const int count = args.size() > 2 ? args.value(2).toInt() : 1000;

    // One desk on SQLite first: the figure the server's stand beside.
    std::printf("one desk on SQLite, %d check-ins and check-outs ...\n", count);
    std::fflush(stdout);
    const Timings alone = runDesks(1, count, QString());

    QString folder;
    QString connection = qEnvironmentVariable("VESTROLO_BENCH_POSTGRES");
    if (connection.isEmpty())
        std::tie(folder, connection) = startCluster();
    QTemporaryDir local;
    const DatabaseLocation server = DatabaseLocation::server(connection, local.filePath(QStringLiteral("database")), kDatabase);
    std::printf("one desk on PostgreSQL ...\n");
    std::fflush(stdout);
    freshServerHouse(connection, server);
    const Timings oneOnServer = runDesks(1, count, connection);

    freshServerHouse(connection, server);
    std::printf("%d desks on PostgreSQL at once, %d check-ins and check-outs each ...\n", desks, count);
    std::fflush(stdout);
    QElapsedTimer wall;
    wall.start();
    const Timings together = runDesks(desks, count, connection);
    const double seconds = double(wall.elapsed()) / 1000;

    const HouseCheck check = checkHouse(Store::open(server));
    Store::close();
    qint64 retries = -1;
    if (!folder.isEmpty()) {
        QFile log(folder + QStringLiteral("/server.log"));
        if (log.open(QIODevice::ReadOnly))
            retries = log.readAll().count("could not serialize access");
        stopCluster(folder);
    } else {
        administer(connection, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
    }

    std::printf("\n%d rooms; save times in ms, through the real screens, from the click on 保存 to the closing "
                "message; a check-in saved and one refused because another desk took the room are counted and timed "
                "apart\n\n",
                kRooms);
    std::printf("| %-60s | %6s | %9s | %9s |\n", "save", "saves", "median", "99th pct");
    std::printf("|%s|--------|-----------|-----------|\n", std::string(62, '-').c_str());
    const QString atOnce = QStringLiteral("PostgreSQL, %1 desks at once").arg(desks);
    row(QStringLiteral("check-in, SQLite, 1 desk"), alone.checkIn);
    row(QStringLiteral("check-in, PostgreSQL, 1 desk"), oneOnServer.checkIn);
    row(QStringLiteral("check-in, ") + atOnce, together.checkIn);
    row(QStringLiteral("check-in refused (room taken), ") + atOnce, together.refused);
    row(QStringLiteral("check-out, SQLite, 1 desk"), alone.checkOut);
    row(QStringLiteral("check-out, PostgreSQL, 1 desk"), oneOnServer.checkOut);
    row(QStringLiteral("check-out, ") + atOnce, together.checkOut);
    std::printf("\n%d desks for %.1f s: %lld stays\n", desks, seconds, check.stays);
    std::printf("duplicate voucher numbers:               %lld\n", check.duplicateVouchers);
    std::printf("lost or half-written stays:              %lld\n", check.lostOrHalfWritten);
    std::printf("failed saves other than room not free:   %lld\n",
                qint64(together.failures.size() + alone.failures.size() + oneOnServer.failures.size()));
    std::printf("told the room is no longer free:         %zu\n", together.refused.size());
    std::printf("vouchers renumbered (taken meanwhile):   %d\n", together.renumbered);
    if (retries >= 0)
        std::printf("saves run again after a conflict:        %lld\n", retries);
    for (const QString &failure : together.failures + alone.failures + oneOnServer.failures)
        std::printf("  %s\n", qPrintable(failure));
    return 0;
}
