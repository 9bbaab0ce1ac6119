// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A house on a primary and its synchronous standby, ten times over: each
// round starts a fresh pair (scripts/pgcluster.sh start-pair), lets several
// desks save (each a process of its own on the two-host connection string,
// each save two rows in one transaction), kills the primary (SIGKILL of the
// postmaster and its processes), promotes the standby and waits for every
// desk to save again. Then it holds the new primary against what the desks
// were told: saves acknowledged and lost, saves half written, and the
// seconds from the promotion to each desk's first save after it.
//
// Saves refused while no server takes writes are counted (the desk was told
// they did not go through). The seconds are the slowest desk's, from the end
// of the promotion and from the kill.
//
//   build-tests/bench/bench_failover [rounds] [desks]
#include "benchkit.h"
#include "failoverround.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

using namespace vestrolo;
using namespace vestrolo::bench;
using namespace vestrolo::test;

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCoreApplication app(argc, argv);
    if (const int desk = FailoverRound::runDesk(arguments); desk >= 0)
        return desk;
    const int rounds = arguments.size() > 0 ? arguments[0].toInt() : 10;
    const int desks = arguments.size() > 1 ? arguments[1].toInt() : 4;
    printLoad("start");
    std::printf("%-6s %12s %8s %6s %12s %11s %16s %16s\n", "round", "acknowledged", "refused", "lost", "half-written",
                "desks back", "after promotion", "after the kill");
    int acknowledged = 0, lost = 0, halfWritten = 0, missing = 0;
    double slowest = 0;
    for (int round = 1; round <= rounds; ++round) {
        const FailoverRound::Outcome outcome = FailoverRound::run(QCoreApplication::applicationFilePath(), desks);
        if (!outcome.trouble.isEmpty()) {
            std::fprintf(stderr, "round %d: %s\n", round, qPrintable(outcome.trouble));
            return 1;
        }
        std::printf("%-6d %12d %8d %6d %12d %8d/%-2d %16.2f %16.2f\n", round, outcome.acknowledged, outcome.refused,
                    outcome.lost, outcome.halfWritten, outcome.desksBack, desks, outcome.slowestBackSeconds,
                    outcome.slowestSinceKillSeconds);
        std::fflush(stdout);
        acknowledged += outcome.acknowledged;
        lost += outcome.lost;
        halfWritten += outcome.halfWritten;
        missing += desks - outcome.desksBack;
        slowest = std::max(slowest, outcome.slowestBackSeconds);
    }
    printLoad("end");
    std::printf("saves acknowledged over %d rounds: %d\n", rounds, acknowledged);
    goal(QStringLiteral("failover-lost-saves"), lost, 0, QStringLiteral("saves a desk was told were saved, not on the new primary"));
    goal(QStringLiteral("failover-half-written"), halfWritten, 0, QStringLiteral("saves with one of their two rows only"));
    goal(QStringLiteral("failover-desks-not-back"), missing, 0, QStringLiteral("desks that did not save again after a promotion"));
    goal(QStringLiteral("failover-seconds-to-work"), slowest, 10,
         QStringLiteral("the promotion to a desk's first save after it, the slowest desk of every round"));
    return 0;
}
