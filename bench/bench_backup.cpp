// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backup to a folder and restore from it through the real screens, at
// growing numbers of stays, beside what SQLite alone needs for the same
// copy: the backup beside VACUUM INTO of the same database, the restore
// beside the sqlite3 tool's ".restore" of such a copy into a fresh file (the
// fastest way to the same database), and also into a copy of the house (a
// WAL file, as the screen restores into). Each screen run and its references
// take turns, round after round, so that a change in the machine's load
// falls on both; the ratios are the medians of each round's ratio, with
// their spread. The longest the event loop went without turning meanwhile
// (a timer of 10 ms) shows that the progress window stays responsive, also
// once more on a slow disk (SlowDisk: every flush and write of a file held
// back) after the timed rounds. Also the size of the backup file, the peak
// memory of the process during a backup alone (its high-water mark set back
// before each one) and over the whole run.
//
// Run: build/bench/bench_backup [stays ...]   (the three sizes unless others
// are named; the goals are judged at 1,000,000 stays)
#include "benchkit.h"
#include "house.h"
#include "slowdisk.h"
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
#include <fstream>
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

constexpr int kRounds = 5;

// The slow disk of the freeze's measure: a flush takes half a second, a
// megabyte written 5 ms.
constexpr int kSlowSyncMs = 500;
constexpr int kSlowWriteMsPerMb = 5;

// A backup's or a restore's memory does not grow with the house: the
// screens, the house's store and their own connections, at any size.
constexpr double kBackupMemoryMb = 100;
constexpr double kRestoreMemoryMb = 100;

// Sets the process's peak memory (VmHWM) back to what it holds now.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setBackend(std::make_unique<AnswerYes>());
    const std::vector<qint64> sizes = sizesFrom(argc, argv);
    printLoad("the start");

    struct Figures {
        double databaseMb = 0, fileMb = 0, peakMb = 0;
        double backupPeakMb = 0;                // the highest of any backup
        double restorePeakMb = 0;               // the highest of any restore
        double backupWait = 0, restoreWait = 0; // the longest of any round
        double slowBackupWait = 0, slowRestoreWait = 0; // on the slow disk
        Paired backup;         // beside VACUUM INTO
        Paired restore;        // beside the tool's .restore into a fresh file
        Paired restoreIntoWal; // beside the tool's .restore into a copy of the house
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
        // The house as it is before any restore, for the tool to restore into.
        const QString houseCopy = work + QStringLiteral("/house.sqlite");
        QFile::copy(store.databasePath(), houseCopy);
        const QString vacuumed = work + QStringLiteral("/vacuum.sqlite");
        const QString toolTarget = work + QStringLiteral("/tool.sqlite");

        RunState::instance().resetToStartup();
        RunState::instance().login(1, {true, true, true, true, true, true, true}, QStringLiteral("管理员"));
        Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
        {
            Shell shell(Shell::Options{false});
            shell.setEndApplication([] {});
            shell.start();
            settle();
            int round = 0;
            f.backup = alternatePair(
                kRounds,
                [&] {
                    // Only the last backup stays in the folder.
                    for (const QString &name : QDir(folder).entryList(QDir::Files))
                        QFile::remove(folder + u'/' + name);
                    Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(10, round++)));
                    resetPeak();
                    const Run run = runScreen(QStringLiteral("databasebak"), folder + u'/');
                    f.backupPeakMb = std::max(f.backupPeakMb, double(peakKb()) / 1024.0);
                    f.backupWait = std::max(f.backupWait, run.longestWait);
                    return run.ms;
                },
                [&] {
                    return onceMs([&] { QFile::remove(vacuumed); },
                                  [&] { store.exec(QStringLiteral("VACUUM INTO ?"), {vacuumed}); });
                });
            const QString name = store.table(Tables::backupCatalogue).texts(QStringLiteral("diskinfo")).value(0).trimmed();
            f.fileMb = double(QFileInfo(folder + u'/' + name + QStringLiteral(".sqlite")).size()) / 1e6;
            const std::vector<std::vector<double>> restores = alternate(
                kRounds, {[&] {
                              store.table(Tables::stays).remove(Condition::raw(QStringLiteral("rowid % 2 = 0")));
                              resetPeak();
                              const Run run = runScreen(QStringLiteral("databasebackup"), folder + u'/');
                              f.restorePeakMb = std::max(f.restorePeakMb, double(peakKb()) / 1024.0);
                              if (store.table(Tables::stays).count() != stays)
                                  std::fprintf(stderr, "the restore did not give the stays back\n");
                              f.restoreWait = std::max(f.restoreWait, run.longestWait);
                              return run.ms;
                          },
                          [&] {
                              QFile::remove(toolTarget);
                              return toolRestoreMs(toolTarget, vacuumed);
                          },
                          [&] {
                              QFile::remove(toolTarget);
                              QFile::copy(houseCopy, toolTarget);
                              return toolRestoreMs(toolTarget, vacuumed);
                          }});
            f.restore = paired(restores[0], restores[1]);
            f.restoreIntoWal = paired(restores[0], restores[2]);
            // Once more each on a slow disk, untimed: how long the window
            // goes without an event-loop turn.
            for (const QString &old : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + u'/' + old);
            Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(11, 0)));
            SlowDisk::turnOn(kSlowSyncMs, kSlowWriteMsPerMb);
            f.slowBackupWait = runScreen(QStringLiteral("databasebak"), folder + u'/').longestWait;
            store.table(Tables::stays).remove(Condition::raw(QStringLiteral("rowid % 2 = 0")));
            f.slowRestoreWait = runScreen(QStringLiteral("databasebackup"), folder + u'/').longestWait;
            SlowDisk::turnOff();
            if (store.table(Tables::stays).count() != stays)
                std::fprintf(stderr, "the restore on the slow disk did not give the stays back\n");
        }
        f.peakMb = double(peakKb()) / 1024.0;
        figures[stays] = f;
        QDir(work).removeRecursively();
        Store::close();
    }

    std::printf("\nbackup to a folder and restore from it, 1,000 rooms, houses without statistics; %d rounds, each screen "
                "run beside its references in turn; times are medians, ratios the median of the rounds' ratios "
                "(lowest-highest)\n\n"
                "| stays | database MB | backup ms | VACUUM INTO ms | ratio | restore ms | sqlite3 .restore into a fresh "
                "file ms | ratio | sqlite3 .restore into a copy of the house ms | ratio | "
                "longest wait of the event loop ms (backup / restore) | on a slow disk | file MB | peak MB during a backup | "
                "during a restore | peak MB |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n",
                kRounds);
    for (const auto &[stays, f] : figures)
        std::printf("| %lld | %.1f | %.0f | %.0f | %s | %.0f | %.0f | %s | %.0f | %s | %.0f / %.0f | %.0f / %.0f | %.1f | %.0f | "
                    "%.0f | %.0f |\n",
                    stays, f.databaseMb, f.backup.measured, f.backup.reference, qPrintable(f.backup.ratioText()),
                    f.restore.measured, f.restore.reference, qPrintable(f.restore.ratioText()),
                    f.restoreIntoWal.reference, qPrintable(f.restoreIntoWal.ratioText()), f.backupWait, f.restoreWait,
                    f.slowBackupWait, f.slowRestoreWait, f.fileMb, f.backupPeakMb, f.restorePeakMb, f.peakMb);
    std::printf("\nthe slow disk: every flush (fsync, fdatasync) %d ms, every megabyte written to a file %d ms\n",
                kSlowSyncMs, kSlowWriteMsPerMb);
    std::printf("\n");
    printLoad("the end");
    if (const auto at = figures.find(1000000); at != figures.end()) {
        std::printf("\n");
        goal(QStringLiteral("backup-ratio"), at->second.backup.ratio, 1.5,
             QStringLiteral("the click on 开始备份 to the closing message, beside VACUUM INTO"));
        goal(QStringLiteral("restore-ratio"), at->second.restore.ratio, 3,
             QStringLiteral("the click on 开始恢复 to the closing message, beside the sqlite3 tool's .restore into a fresh "
                            "file"));
        const Figures &large = at->second;
        goal(QStringLiteral("progress-freeze-ms"),
             std::max({large.backupWait, large.restoreWait, large.slowBackupWait, large.slowRestoreWait}), 100,
             QStringLiteral("the longest the event loop went without turning during a backup and a restore, on this "
                            "machine's disk (backup %1 ms, restore %2 ms) and on a slow disk (backup %3 ms, restore %4 ms)")
                 .arg(large.backupWait, 0, 'f', 0)
                 .arg(large.restoreWait, 0, 'f', 0)
                 .arg(large.slowBackupWait, 0, 'f', 0)
                 .arg(large.slowRestoreWait, 0, 'f', 0));
        QStringList sizesText;
        for (const auto &[stays, f] : figures)
            sizesText << QStringLiteral("%1 MB at %2 stays (database %3 MB)")
                             .arg(f.backupPeakMb, 0, 'f', 0)
                             .arg(stays)
                             .arg(f.databaseMb, 0, 'f', 0);
        goal(QStringLiteral("backup-memory-mb"), large.backupPeakMb, kBackupMemoryMb,
             QStringLiteral("the peak memory of the process during a backup, the screen and the house's store included: %1")
                 .arg(sizesText.join(QStringLiteral(", "))));
        QStringList restoreSizesText;
        for (const auto &[stays, f] : figures)
            restoreSizesText << QStringLiteral("%1 MB at %2 stays").arg(f.restorePeakMb, 0, 'f', 0).arg(stays);
        goal(QStringLiteral("restore-memory-mb"), large.restorePeakMb, kRestoreMemoryMb,
             QStringLiteral("the peak memory of the process during a restore, the screen and the house's store included: %1")
                 .arg(restoreSizesText.join(QStringLiteral(", "))));
        // The former reference, shown beside the goal rather than judged.
        std::printf("restore-into-house-copy-ratio %.2f  (the same restore beside the tool's .restore into a copy of the "
                    "house)\n",
                    at->second.restoreIntoWal.ratio);
    }
    return 0;
}
