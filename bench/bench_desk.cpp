// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The front desk at growing numbers of stays: 登记 on the check-in screen
// (free rooms and the next voucher), a check-in save, choosing a stay on the
// check-out screen, a check-out save, opening the room status view and a
// click on a room, each through the real screens. Every one must stay flat
// as the stays grow; the query plans below show that none scans the stays.
// Opening the room status view (to its first paint) is timed in turns with
// SQLite reading the same rooms through its C API in this process: the
// sqlite3 tool's timer shows whole milliseconds only, too coarse for it.
//
// Run: build/bench/bench_desk [stays ...]   (10,000 / 100,000 / 1,000,000
// unless others are named; the goal is judged at 1,000,000)
#include "benchkit.h"
#include "house.h"
#include "screens/rooms/roomstatus.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/table.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <map>
#include <valgrind/callgrind.h>
#include <vector>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

// Says Yes to every question and counts the notices.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind == BoxKind::Notice && title != u"操作成功！")
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

// The plan SQLite chooses for a query of the stays with the screens' own
// conditions.
QStringList plan(Store &store, const QString &select, const Condition &condition, const QString &tail = {})
{
    QSqlQuery q = store.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + select
                                 + (condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql) + tail,
                             condition.values);
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    return lines;
}

void showPlans(Store &store)
{
    const TableDef &stays = Schema::table(Tables::stays);
    const TableDef &rooms = Schema::table(Tables::rooms);
    const TableDef &outs = Schema::table(Tables::checkouts);
    const QString open = QStringLiteral("\"是否结帐\" = 0");
    struct Probe {
        const char *what;
        QString select;
        Condition condition;
        QString tail;
    };
    const std::vector<Probe> probes{
        {"greatest voucher", QStringLiteral("SELECT max(\"凭证号码\") FROM tabdjb"), Condition::all(), {}},
        {"stay by voucher",
         QStringLiteral("SELECT rowid FROM tabdjb"),
         Condition::whole(stays, QStringLiteral("凭证号码"), QStringLiteral("2003-07-17ZSD0001")),
         {}},
        {"open stay in a room", QStringLiteral("SELECT rowid FROM tabdjb"),
         Condition::whole(stays, QStringLiteral("房间号"), QStringLiteral("1001"))
             && Condition::equals(stays, QStringLiteral("是否结帐"), false),
         Order::by(QStringLiteral("房间号")).sql()},
        {"open stays by voucher", QStringLiteral("SELECT \"凭证号码\" FROM tabdjb"), Condition::raw(open),
         Order::by(QStringLiteral("凭证号码")).sql()},
        {"stays by name", QStringLiteral("SELECT rowid FROM tabdjb"),
         Condition::whole(stays, QStringLiteral("姓名"), QStringLiteral("王伟")), Order::by(QStringLiteral("姓名")).sql()},
        {"check-out by voucher",
         QStringLiteral("SELECT rowid FROM tabtfd"),
         Condition::whole(outs, QStringLiteral("凭证号码"), QStringLiteral("T2003-07-17ZSD0001")),
         {}},
        {"rooms by status", QStringLiteral("SELECT \"房间号\" FROM tabkfinfo"),
         Condition::whole(rooms, QStringLiteral("房态"), QStringLiteral("空闲")), Order::by(QStringLiteral("房间号")).sql()},
    };
    std::printf("\nquery plans (at the largest house):\n");
    bool scans = false;
    for (const Probe &p : probes) {
        const QStringList lines = plan(store, p.select, p.condition, p.tail);
        for (const QString &line : lines)
            scans = scans || (line.startsWith(u"SCAN tabdjb") || line.startsWith(u"SCAN tabtfd"));
        std::printf("  %-22s %s\n", p.what, qPrintable(lines.join(QStringLiteral(" | "))));
    }
    std::printf("%s\n", scans ? "A TIMED QUERY SCANS A LARGE TABLE" : "no timed query scans tabdjb or tabtfd");
}

// SQLite alone reading what the room status view shows: the rooms counted,
// then the numbers of each status's rooms in number order; each statement
// prepared, stepped through with its text read, and finalised. In ms.
double roomsThroughSqliteMs(sqlite3 *db)
{
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    auto run = [&](const QByteArray &sql, const QByteArray &status) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db));
        if (!status.isEmpty())
            sqlite3_bind_text(statement, 1, status.constData(), int(status.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW)
            bytes += sqlite3_column_bytes(statement, 0) + (sqlite3_column_text(statement, 0) ? 1 : 0);
        sqlite3_finalize(statement);
    };
    run("SELECT count(*) FROM tabkfinfo", {});
    for (const char16_t *status : {u"入住", u"空闲", u"维修"})
        run("SELECT \"房间号\" FROM tabkfinfo WHERE \"房态\" = ? ORDER BY \"房间号\", rowid", QString::fromUtf16(status).toUtf8());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (bytes == 0)
        qFatal("SQLite read no rooms");
    return ms;
}

void startDesk()
{
    RunState::instance().resetToStartup();
    RunState::instance().login(3, {true, true, true, true, false, false, false}, QStringLiteral("张三"));
    Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
}

// Run under callgrind by countedUnderCallgrind(): three rounds of the view's
// opening to its first paint and SQLite's reading of its rooms, each
// collected alone and dumped under its name.
int countUnderCallgrind(qint64 stays)
{
    Store &store = bench::openHouse({1000, stays});
    startDesk();
    Shell shell(Shell::Options{false});
    shell.setEndApplication([] {});
    shell.start();
    settle();
    RoomStatus *view = nullptr;
    for (int round = 0; round < 3; ++round) {
        if (view)
            view->closeScreen();
        settle();
        CALLGRIND_TOGGLE_COLLECT;
        view = qobject_cast<RoomStatus *>(Screen::openForm(QStringLiteral("fangtaiquery")));
        view->frame()->repaint();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("opening");
        CALLGRIND_TOGGLE_COLLECT;
        roomsThroughSqliteMs(handleOf(store));
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT("sqlite");
    }
    view->closeScreen();
    settle();
    Store::close();
    return 0;
}

// Where the processor's counter is not offered (a virtual machine), the
// same instructions counted by callgrind: this program run again under it.
Paired countedUnderCallgrind(const char *self, qint64 stays)
{
    QTemporaryDir dumps;
    QProcess child;
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QStringLiteral("valgrind"),
                {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                 QStringLiteral("--callgrind-out-file=") + dumps.path() + QStringLiteral("/out"),
                 QString::fromLocal8Bit(self), QStringLiteral("--count-under-callgrind"), QString::number(stays)});
    if (!child.waitForStarted() || !child.waitForFinished(-1) || child.exitCode() != 0)
        return paired({}, {});
    std::map<int, std::pair<QString, double>> byDump; // out.<n>: what, instructions
    for (const QString &name : QDir(dumps.path()).entryList({QStringLiteral("out.*")})) {
        QFile file(dumps.path() + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString what;
        double counted = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("desc: Trigger: Client Request: "))
                what = QString::fromLatin1(line.mid(31));
            else if (line.startsWith("summary: "))
                counted = line.mid(9).split(' ').value(0).toDouble();
        }
        byDump[name.mid(4).toInt()] = {what, counted};
    }
    std::vector<double> openings, readings;
    for (const auto &[n, dump] : byDump)
        (dump.first == u"opening" ? openings : readings).push_back(dump.second);
    return paired(openings, readings);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--count-under-callgrind") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Shell::applyLook();
        Messages::setBackend(std::make_unique<AnswerYes>());
        return countUnderCallgrind(QByteArray(argv[2]).toLongLong());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own style and font, as its windows show them.
    Shell::applyLook();
    Messages::setBackend(std::make_unique<AnswerYes>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    std::map<std::string, std::vector<double>> table;
    const std::vector<std::string> rows{"登记 (free rooms, next voucher)",
                                        "check-in save",
                                        "结帐 (open stays)",
                                        "choose a stay to check out",
                                        "check-out save",
                                        "open the room status view (to its first paint)",
                                        "click a room",
                                        "  SQLite C API in this process: the rooms counted, listed by status"};
    constexpr int kRepeat = 9;
    printLoad("the start");
    std::vector<QString> ratios; // of the opening to SQLite alone, by size
    std::vector<Paired> instructions; // the same in instructions

    for (qint64 stays : sizes) {
        Store &store = bench::openHouse({1000, stays});
        // The synthetic vouchers run through all four digits within a day;
        // yesterday's last registration restarts the sequence for the bench.
        store.table(Tables::stays)
            .insert(Row()
                        .set(QStringLiteral("凭证号码"), QStringLiteral("2026-12-19ZSD0001"))
                        .set(QStringLiteral("房间号"), QStringLiteral("1001"))
                        .set(QStringLiteral("是否结帐"), true));
        startDesk();
        Shell shell(Shell::Options{false});
        shell.setEndApplication([] {});
        shell.start();
        settle();

        // Check-in.
        Screen *zsdj = Screen::openForm(QStringLiteral("zsdj"));
        settle();
        table[rows[0]].push_back(medianMs(
            kRepeat, [] {},
            [&] {
                button(zsdj, QStringLiteral("登记"))->click();
                button(zsdj, QStringLiteral("取消"))->click();
            }));
        auto *room = child<QComboBox>(zsdj, QStringLiteral("房间号"));
        table[rows[1]].push_back(medianMs(
            kRepeat,
            [&] {
                button(zsdj, QStringLiteral("登记"))->click();
                child<QLineEdit>(zsdj, QStringLiteral("姓名"))->setText(QStringLiteral("测试客人"));
                choose(room, 0);
            },
            [&] { button(zsdj, QStringLiteral("保存"))->click(); }));
        zsdj->closeScreen();
        settle();

        // Check-out.
        Screen *tsjz = Screen::openForm(QStringLiteral("tsjz"));
        settle();
        auto *stayList = child<QComboBox>(tsjz, QStringLiteral("stays"));
        table[rows[2]].push_back(medianMs(
            kRepeat, [] {},
            [&] {
                button(tsjz, QStringLiteral("结帐"))->click();
                button(tsjz, QStringLiteral("取消"))->click();
            }));
        button(tsjz, QStringLiteral("结帐"))->click();
        int next = 0;
        table[rows[3]].push_back(medianMs(
            kRepeat, [] {}, [&] { choose(stayList, next++ % stayList->count()); }));
        button(tsjz, QStringLiteral("取消"))->click();
        table[rows[4]].push_back(medianMs(
            kRepeat,
            [&] {
                button(tsjz, QStringLiteral("结帐"))->click();
                choose(stayList, 0);
                choose(child<QComboBox>(tsjz, QStringLiteral("结款方式")), 0);
            },
            [&] { button(tsjz, QStringLiteral("保存"))->click(); }));
        tsjz->closeScreen();
        settle();

        // The room status view, in turns with SQLite alone reading its rooms.
        RoomStatus *view = nullptr;
        const Paired opening = alternatePair(
            kRepeat,
            [&] {
                return onceMs(
                    [&] {
                        if (view)
                            view->closeScreen();
                        settle();
                    },
                    [&] {
                        view = qobject_cast<RoomStatus *>(Screen::openForm(QStringLiteral("fangtaiquery")));
                        view->frame()->repaint();
                    });
            },
            [&] { return roomsThroughSqliteMs(handleOf(store)); });
        table[rows[5]].push_back(opening.measured);
        table[rows[7]].push_back(opening.reference);
        ratios.push_back(opening.ratioText());
        // The same two counted in instructions, which a busy machine hardly
        // changes: the view's opening to its first paint (the closing of the
        // one before left out), and SQLite's reading.
        const std::vector<std::vector<double>> counted = alternate(
            kRepeat, {[&] {
                          if (view)
                              view->closeScreen();
                          settle();
                          return double(userInstructions([&] {
                              view = qobject_cast<RoomStatus *>(Screen::openForm(QStringLiteral("fangtaiquery")));
                              view->frame()->repaint();
                          }));
                      },
                      [&] { return double(userInstructions([&] { roomsThroughSqliteMs(handleOf(store)); })); }});
        instructions.push_back(paired(counted[0], counted[1]));
        int clicked = 0;
        table[rows[6]].push_back(medianMs(
            kRepeat, [] {},
            [&] {
                QListWidget *list = view->roomList();
                emit list->itemClicked(list->item(clicked++ % 400));
                QCoreApplication::processEvents();
            }));
        view->closeScreen();
        settle();
        if (stays == sizes.back())
            showPlans(store);
    }

    std::printf("\nfront desk, 1,000 rooms, median of %d runs in ms (the room status view's opening and SQLite's "
                "reading of its rooms in turns)\n",
                kRepeat);
    for (qint64 n : sizes)
        std::printf("%12lld", n);
    std::printf("  stays\n");
    for (const std::string &row : rows) {
        for (double ms : table[row])
            std::printf(row == rows[7] ? "%12.3f" : "%12.2f", ms);
        std::printf("  %s\n", row.c_str());
    }
    std::printf("\nthe room status view's opening beside SQLite alone, the two in turns (median of the rounds' ratios, "
                "lowest-highest):\n");
    for (size_t i = 0; i < sizes.size(); ++i)
        std::printf("%12lld  %s\n", sizes[i], qPrintable(ratios[i]));
    Store::close();
    // Without the processor's counter, callgrind counts them at the largest size.
    if (instructions.back().measured < 0)
        instructions.back() = countedUnderCallgrind(argv[0], sizes.back());
    std::printf("\nthe same in instructions run in user space (perf_event_open, or callgrind at the largest size where "
                "the processor's counter is not offered; -1: not counted), in turns:\n");
    for (size_t i = 0; i < sizes.size(); ++i)
        std::printf("%12lld  %.0f beside %.0f: %s\n", sizes[i], instructions[i].measured, instructions[i].reference,
                    qPrintable(instructions[i].ratioText()));
    std::printf("\n");
    printLoad("the end");
    if (sizes.back() == 1000000)
        goal(QStringLiteral("open-fangtaiquery-ms"), table[rows[5]].back(), 5,
             QStringLiteral("the room status view from its opening to its first paint"));
    if (sizes.back() == 1000000)
        goal(QStringLiteral("open-fangtaiquery-instructions-ratio"), instructions.back().ratio, 2,
             QStringLiteral("the same opening's instructions beside SQLite's C API reading the rooms, in user space"));
    return 0;
}
