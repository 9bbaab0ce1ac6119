// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backup to a folder and restore from it through the real screens, at
// growing numbers of stays, beside what SQLite alone needs for the same
// copy: the backup beside VACUUM INTO of the same database, the restore
// beside the sqlite3 tool's ".restore" of such a copy into a copy of the
// house. Each figure is the median of three runs; the longest the event loop
// went without turning meanwhile (a timer of 10 ms) shows that the progress
// window stays responsive. Also the size of the backup file and the peak
// memory of the process.
//
// Run: build/bench/bench_backup [stays ...]   (the three sizes unless others
// are named; the goals are judged at 1,000,000 stays)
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
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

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

struct Run {
    double ms = 0;
    double longestWait = 0; // of the event loop, while the screen worked
};

Run runScreen(const QString &form, const QString &path)
{
    Screen *screen = Screen::openForm(form);
    settle();
    screen->findChild<QLineEdit *>(QStringLiteral("path"))->setText(path);
    QPushButton *start = nullptr;
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        if (b->text().startsWith(QStringLiteral("开始")))
            start = b;
    Run run;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        run.longestWait = std::max(run.longestWait, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticks.start();
    QElapsedTimer timer;
    timer.start();
    start->click();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    ticks.stop();
    screen->closeScreen();
    settle();
    return run;
}

Run median(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.ms < b.ms; });
    Run m = runs[runs.size() / 2];
    for (const Run &r : runs)
        m.longestWait = std::max(m.longestWait, r.longestWait);
    return m;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The sqlite3 tool restoring `from` into `into` (".restore"), timed from
// its start to its end.
double toolRestoreMs(const QString &into, const QString &from)
{
    QProcess tool;
    QElapsedTimer timer;
    timer.start();
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), into, QStringLiteral(".restore '%1'").arg(from)});
    if (!tool.waitForStarted())
        qFatal("the sqlite3 tool does not start");
    tool.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (tool.exitCode() != 0)
        qFatal("sqlite3 .restore: %s", tool.readAllStandardError().constData());
    return ms;
}

constexpr int kRuns = 3;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<AnswerYes>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);

    struct Figures {
        double databaseMb = 0, fileMb = 0, vacuum = 0, toolRestore = 0, peakMb = 0;
        Run backup, restore;
    };
    std::map<qint64, Figures> figures;
    for (const qint64 stays : sizes) {
        Figures f;
        Store &store = bench::openHouse({1000, stays});
        store.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        f.databaseMb = double(QFileInfo(store.databasePath()).size()) / 1e6;
        const QString work = store.dataFolder() + QStringLiteral("-backup");
        QDir(work).removeRecursively();
        const QString folder = work + QStringLiteral("/target");
        QDir().mkpath(folder);

        // SQLite's own copy of the database, and the tool restoring it into
        // a copy of the house.
        const QString vacuumed = work + QStringLiteral("/vacuum.sqlite");
        const QString toolHouse = work + QStringLiteral("/tool.sqlite");
        std::vector<double> vacuums, restores;
        for (int i = 0; i < kRuns; ++i) {
            QFile::remove(vacuumed);
            QElapsedTimer timer;
            timer.start();
            store.exec(QStringLiteral("VACUUM INTO ?"), {vacuumed});
            vacuums.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i < kRuns; ++i) {
            QFile::remove(toolHouse);
            QFile::copy(store.databasePath(), toolHouse);
            restores.push_back(toolRestoreMs(toolHouse, vacuumed));
        }
        QFile::remove(toolHouse);
        QFile::remove(vacuumed);
        f.vacuum = medianOf(vacuums);
        f.toolRestore = medianOf(restores);

        RunState::instance().resetToStartup();
        RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("管理员"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        {
            Shell shell(Shell::Options{false});
            shell.setEndApplication([] {});
            shell.start();
            settle();
            std::vector<Run> backups, restoresThrough;
            for (int i = 0; i < kRuns; ++i) {
                // Only the last backup stays in the folder.
                for (const QString &name : QDir(folder).entryList(QDir::Files))
                    QFile::remove(folder + u'/' + name);
                Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, i)));
                backups.push_back(runScreen(QStringLiteral("databasebak"), folder + u'/'));
            }
            const QString name = store.table(Tables::backupCatalogue).texts(QStringLiteral("diskinfo")).value(0).trimmed();
            f.fileMb = double(QFileInfo(folder + u'/' + name + QStringLiteral(".sqlite")).size()) / 1e6;
            for (int i = 0; i < kRuns; ++i) {
                store.table(Tables::stays).remove(Condition::raw(QStringLiteral("rowid % 2 = 0")));
                restoresThrough.push_back(runScreen(QStringLiteral("databasebackup"), folder + u'/'));
                if (store.table(Tables::stays).count() != stays)
                    std::fprintf(stderr, "the restore did not give the stays back\n");
            }
            f.backup = median(backups);
            f.restore = median(restoresThrough);
        }
        f.peakMb = double(peakKb()) / 1024.0;
        figures[stays] = f;
        QDir(work).removeRecursively();
        Store::close();
    }

    std::printf("\nbackup to a folder and restore from it, 1,000 rooms, houses without statistics, medians of %d runs\n\n"
                "| stays | database MB | backup ms | VACUUM INTO ms | ratio | restore ms | sqlite3 .restore ms | ratio | "
                "longest wait of the event loop ms (backup / restore) | file MB | peak MB |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
                kRuns);
    for (const auto &[stays, f] : figures)
        std::printf("| %lld | %.1f | %.0f | %.0f | %.2f | %.0f | %.0f | %.2f | %.0f / %.0f | %.1f | %.0f |\n", stays,
                    f.databaseMb, f.backup.ms, f.vacuum, f.backup.ms / f.vacuum, f.restore.ms, f.toolRestore,
                    f.restore.ms / f.toolRestore, f.backup.longestWait, f.restore.longestWait, f.fileMb, f.peakMb);
    if (const auto at = figures.find(1000000); at != figures.end()) {
        std::printf("\n");
        goal(QStringLiteral("backup-ratio"), at->second.backup.ms / at->second.vacuum, 1.5);
        goal(QStringLiteral("restore-ratio"), at->second.restore.ms / at->second.toolRestore, 3);
    }
    return 0;
}
