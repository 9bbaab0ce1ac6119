// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the start-up checks of a data folder cost at growing numbers of
// stays: the whole opening of the store (lock, leftovers, the checks, the
// layout), the check at start alone (the file's header and both ends of
// every table and index), beside SQLite opening the same file; and the full
// checks that run before a backup and in the background (quick_check and
// integrity_check of every page). The check at start must add no more than
// 0.3 s at 1,000,000 stays; the full checks are not waited for at start.
#include "house.h"
#include "store/integrity/databasecheck.h"
#include "store/sql/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

using namespace vestrolo;
using namespace vestrolo::bench;

namespace {

double ms(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// SQLite alone: open the file and read its catalogue of tables.
double sqliteOpenMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        q.next();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return ms(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString cache = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/vestrolo-bench-startup");
    std::printf("opening a data folder, 1,000 rooms (fastest of 3, the file in the page cache)\n");
    std::printf("%10s %10s %10s %12s %12s %12s %14s %14s\n", "stays", "file MB", "open ms", "SQLite open", "check ms",
                "of which hdr", "quick_check ms", "integrity ms");
    for (const qint64 stays : {qint64(10000), qint64(100000), qint64(1000000)}) {
        Store &house = bench::openHouse({1000, stays}, cache);
        const QString folder = house.dataFolder();
        const QString path = house.databasePath();
        house.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Store::close();
        const double megabytes = double(QFileInfo(path).size()) / 1e6;

        const double openMs = fastestMs(
            [&] {
                Store::open(folder);
                Store::close();
            },
            3);
        const double plainMs = fastestMs([&] { sqliteOpenMs(path); }, 3);
        Store &store = Store::open(folder);
        QString found;
        const double headerMs = fastestMs([&] { found += DatabaseCheck::fileProblem(path); }, 3);
        const double checkMs =
            fastestMs([&] { found += DatabaseCheck::quickProblem(store, DatabaseCheck::kFullCheckAtStartBelow); }, 3) + headerMs;
        QElapsedTimer timer;
        timer.start();
        {
            QSqlQuery q = store.exec(QStringLiteral("PRAGMA main.quick_check"));
            q.next();
        }
        const double quickMs = ms(timer);
        timer.restart();
        found += DatabaseCheck::fullProblem(store);
        const double integrityMs = ms(timer);
        if (!found.isEmpty())
            std::fprintf(stderr, "the house was found damaged: %s\n", qPrintable(found));
        std::printf("%10lld %10.1f %10.1f %12.1f %12.1f %12.2f %14.0f %14.0f\n", stays, megabytes, openMs, plainMs, checkMs,
                    headerMs, quickMs, integrityMs);
        std::fflush(stdout);
        Store::close();
    }
    return 0;
}
