// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace vestrolo::test {

// A primary and its synchronous standby (scripts/pgcluster.sh start-pair),
// desks saving on the two-host connection string, each in a process of its
// own, the primary killed (SIGKILL of the postmaster and its processes) and
// the standby promoted; then the new primary is held against what the desks
// were told.
namespace FailoverRound {

struct Outcome {
    int acknowledged = 0;      // saves a desk was told were saved
    int refused = 0;           // saves a desk was told did not go through (the server gone)
    int lost = 0;              // of those, not on the new primary
    int halfWritten = 0;       // saves of which only one of their two rows is there
    int desksBack = 0;         // desks that saved again after the promotion
    double slowestBackSeconds = 0; // from the promotion to a desk's first save after it, the slowest desk
    double slowestSinceKillSeconds = 0; // the same from the kill of the primary
    QString trouble;           // what kept the round from being run, empty when it ran
};

// Runs one round with `desks` desk processes: `program` with the arguments
// `--failover-desk ...` (see runDesk).
Outcome run(const QString &program, int desks);

// A desk process: when the arguments (after the program) begin with
// `--failover-desk`, saves until told to stop and returns its exit status;
// otherwise -1.
int runDesk(const QStringList &arguments);

} // namespace FailoverRound

} // namespace vestrolo::test
