// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A house moving from SQLite to a PostgreSQL server as the README says: a
// backup on SQLite (数据备份), the desk then configured for the server, and a
// restore of that backup on the same desk (数据恢复), through the real
// screens, onto an empty server database. Beside it, psql's \copy loading
// the same rows (the server's own CSV of them, made once) into the same,
// emptied tables. The move and the load take turns, round after round; the
// ratio is the median of the rounds' ratios, with their spread. The server
// is a cluster of its own that flushes to disk as a real one does
// (scripts/pgcluster.sh start --durable); VESTROLO_BENCH_POSTGRES may name
// another (a libpq connection string on which it may create and drop its
// database).
//
//   build-tests/bench/bench_move [stays ...]   (100,000 unless others are
//                                               named; the goal is judged at
//                                               the largest)
#include "benchkit.h"
#include "house.h"
#include "shell/shell.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/table.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

constexpr int kRounds = 3;
const QString kDatabase = QStringLiteral("vestrolo_bench_move");

// Answers Yes and reports any box but the end of a backup or a restore.
class AnswerYes : public MessageBackend {
public:
    bool show(BoxKind kind, QWidget *, const QString &title, const QString &text) override
    {
        if (kind != BoxKind::Plain)
            std::fprintf(stderr, "unexpected box: %s %s\n", qPrintable(title), qPrintable(text));
        return true;
    }
};

// Types the path on 数据备份 or 数据恢复 and presses its button: the click to
// the closing message, in milliseconds.
double runScreen(const QString &form, const QString &path)
{
    Screen *screen = Screen::openForm(form);
    settle();
    screen->findChild<QLineEdit *>(QStringLiteral("path"))->setText(path);
    QPushButton *start = nullptr;
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        if (b->text().startsWith(QStringLiteral("开始")))
            start = b;
    QElapsedTimer timer;
    timer.start();
    start->click();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    screen->closeScreen();
    settle();
    return ms;
}

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
        qFatal("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')), tool.readAllStandardError().constData());
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// psql running a script on the database.
void psql(const QString &connection, const QString &script)
{
    runTool(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                     QStringLiteral("-d"), connection, QStringLiteral("-c"), script});
}

QString copyColumns(const TableDef &def)
{
    QStringList columns;
    for (const ColumnDef &c : def.columns)
        columns << quoted(c.name);
    return columns.join(u',') + QStringLiteral(",rowid");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<AnswerYes>());
    std::vector<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toLongLong());
    if (sizes.empty())
        sizes = {100000};

    QString server = qEnvironmentVariable("VESTROLO_BENCH_POSTGRES");
    QString cluster;
    if (server.isEmpty()) {
        const QStringList started =
            runTool(QStringLiteral("bash"), {QStringLiteral(VESTROLO_SOURCE_DIR "/scripts/pgcluster.sh"), QStringLiteral("start"),
                                             QStringLiteral("--durable")})
                .split(u'\n', Qt::SkipEmptyParts);
        cluster = started.value(0);
        server = started.value(1);
    }
    const QString onDatabase = server + QStringLiteral(" dbname=") + kDatabase;
    printLoad("the start");
    RunState::instance().resetToStartup();
    RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("管理员"));
    Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));

    struct Figures {
        qint64 stays;
        Paired move;
        double backupMs, restoreMs;
    };
    std::vector<Figures> figures;
    for (const qint64 stays : sizes) {
        psql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
        psql(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(kDatabase));
        const QString dataFolder = bench::openHouse({1000, stays}).dataFolder();
        const QString work = dataFolder + QStringLiteral("-move");
        QDir(work).removeRecursively();
        const QString backups = work + QStringLiteral("/backup/");
        QDir().mkpath(backups);
        const DatabaseLocation onServer = DatabaseLocation::server(server, dataFolder, kDatabase);
        QString emptyTables;
        for (const TableDef &def : Schema::tables())
            emptyTables += QStringLiteral("TRUNCATE %1;").arg(quoted(def.name));

        std::vector<double> backupTimes, restoreTimes;
        int round = 0;
        auto move = [&] {
            Store::open(dataFolder);
            for (const QString &name : QDir(backups).entryList(QDir::Files))
                QFile::remove(backups + name);
            Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, round++)));
            double ms = 0;
            {
                Shell shell(Shell::Options{false});
                shell.setEndApplication([] {});
                shell.start();
                settle();
                backupTimes.push_back(runScreen(QStringLiteral("databasebak"), backups));
                Store::open(onServer);
                psql(onDatabase, emptyTables); // the server's database as a move finds it
                restoreTimes.push_back(runScreen(QStringLiteral("databasebackup"), backups));
                ms = backupTimes.back() + restoreTimes.back();
                if (Store::current().table(Tables::stays).count() != stays)
                    std::fprintf(stderr, "the restore did not give the stays back\n");
            }
            Store::close();
            return ms;
        };
        // The reference's rows: the server's own CSV of what the first move
        // restored.
        move();
        QStringList exportRows, loadRows;
        for (const TableDef &def : Schema::tables()) {
            const QString csv = work + u'/' + def.name + QStringLiteral(".csv");
            exportRows << QStringLiteral("\\copy (SELECT %1 FROM %2 ORDER BY rowid) TO '%3' WITH (FORMAT csv)")
                              .arg(copyColumns(def), quoted(def.name), csv);
            loadRows << QStringLiteral("\\copy %1 (%2) FROM '%3' WITH (FORMAT csv)").arg(quoted(def.name), copyColumns(def), csv);
        }
        QFile exportScript(work + QStringLiteral("/export.sql")), loadScript(work + QStringLiteral("/load.sql"));
        for (auto [file, lines] : {std::pair{&exportScript, &exportRows}, std::pair{&loadScript, &loadRows}}) {
            file->open(QIODevice::WriteOnly);
            file->write(lines->join(u'\n').toUtf8() + '\n');
            file->close();
        }
        runTool(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                         QStringLiteral("-d"), onDatabase, QStringLiteral("-f"), exportScript.fileName()});
        backupTimes.clear();
        restoreTimes.clear();
        const Paired paired = alternatePair(kRounds, move, [&] {
            psql(onDatabase, emptyTables);
            return onceMs([] {}, [&] {
                runTool(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), onDatabase,
                                                 QStringLiteral("-1"), QStringLiteral("-f"), loadScript.fileName()});
            });
        });
        figures.push_back({stays, paired, median(backupTimes), median(restoreTimes)});
        QDir(work).removeRecursively();
    }
    psql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
    if (!cluster.isEmpty())
        runTool(QStringLiteral("bash"), {QStringLiteral(VESTROLO_SOURCE_DIR "/scripts/pgcluster.sh"), QStringLiteral("stop"), cluster});

    std::printf("\nmoving a house from SQLite to the server (backup on SQLite, restore on the server, through the screens) "
                "beside psql's \\copy of the same rows into the emptied tables, in one transaction; %d rounds in turn; "
                "times are medians, the ratio the median of the rounds' ratios (lowest-highest)\n\n"
                "| stays | backup ms | restore ms | move ms | \\copy ms | ratio |\n|---:|---:|---:|---:|---:|---:|\n",
                kRounds);
    for (const Figures &f : figures)
        std::printf("| %lld | %.0f | %.0f | %.0f | %.0f | %s |\n", f.stays, f.backupMs, f.restoreMs, f.move.measured,
                    f.move.reference, qPrintable(f.move.ratioText()));
    std::printf("\n");
    printLoad("the end");
    std::printf("\n");
    goal(QStringLiteral("move-ratio"), figures.back().move.ratio, 3,
         QStringLiteral("%1 stays: the click on 开始备份 to its closing message plus the click on 开始恢复 to its closing "
                        "message, beside psql's \\copy of the same rows")
             .arg(figures.back().stays));
    return 0;
}
