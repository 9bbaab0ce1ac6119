// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/store.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

struct sqlite3;

// What the benchmarks that drive real screens share.
namespace vestrolo::bench {

// The house sizes (stays) named on the command line; 10,000, 100,000 and
// 1,000,000 when none is.
std::vector<qint64> sizesFrom(int argc, char **argv);
// Processes pending events and deferred deletions.
void settle();
// The push button with that caption; the benchmark stops when it is missing.
QPushButton *button(QWidget *root, const QString &caption);
// The child with that object name; the benchmark stops when it is missing.
template <typename T>
T *child(QWidget *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}
// Chooses an item of a combo box as the user's choice.
void choose(QComboBox *combo, int index);
// Times `work` after `prepare`, `repeat` times: the median in milliseconds.
double medianMs(int repeat, const std::function<void()> &prepare, const std::function<void()> &work);
// A field of /proc/self/status in kB ("VmHWM:" is the peak memory); -1 when unknown.
long statusKb(const char *field);
inline long peakKb() { return statusKb("VmHWM:"); }
// The raw SQLite handle of the store, for SQLite's own time beside the screens'.
sqlite3 *handleOf(Store &store);

// A statement for the sqlite3 tool: its "?" placeholders take the values in
// order.
struct ToolStatement {
    QString sql;
    QVariantList values = {};
};
// The sqlite3 command-line tool doing the same work on the same database
// file: each statement run `repeat` times in one session, its rows written
// to /dev/null, timed by the tool's own timer (.timer on). Returns the sum
// over the statements of each one's median "real" time, in milliseconds.
// When `warm`, the statements run once untimed first, so that a single timed
// run finds the caches as a repeated one does.
double sqliteToolMs(const QString &database, const std::vector<ToolStatement> &statements, int repeat = 5,
                    bool warm = false);

// One run of `work` after `prepare`, in milliseconds.
double onceMs(const std::function<void()> &prepare, const std::function<void()> &work);
// The median of the values (0 when there are none).
double median(std::vector<double> values);

// Each of `runs` once a round, in turn, for `rounds` rounds (ABAB...), so
// that a change in the machine's load falls on all of them alike rather
// than on the ones run last. Each run returns its own time in ms; the result
// holds each run's times by round.
std::vector<std::vector<double>> alternate(int rounds, const std::vector<std::function<double()>> &runs);

// A measured action beside its reference, timed in alternation: the medians
// of both, and the median and spread of the ratios within each round.
struct Paired {
    double measured = 0;
    double reference = 0;
    // The median of measured / reference over the rounds; NaN (a goal on it
    // is over) when a round's reference fell below its clock's resolution.
    double ratio = 0;
    double lowest = 0, highest = 0;
    int rounds = 0; // the rounds compared: all of them, or none
    // "ratio (lowest-highest)", or a dash when the rounds could not be compared.
    QString ratioText() const;
};
Paired paired(const std::vector<double> &measured, const std::vector<double> &reference);
Paired alternatePair(int rounds, const std::function<double()> &measured, const std::function<double()> &reference);

// The instructions this thread runs in user space while `work` runs, counted
// by the processor (perf_event_open); -1 when the kernel does not allow it.
// Unlike a wall clock, the count hardly moves with the machine's load.
long long userInstructions(const std::function<void()> &work);

// The machine's load averages over 1, 5 and 15 minutes (/proc/loadavg).
QString loadAverage();
// A line "machine load at <when>: 0.52 0.40 0.33" on standard output; a
// benchmark that prints ratios says it at its start and at its end.
void printLoad(const char *when);

// One line of the goals a benchmark checks:
// `goal <name> <measured> <limit> ok|over  (<what is measured>)`.
void goal(const QString &name, double measured, double limit, const QString &what);

} // namespace vestrolo::bench
