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
double sqliteToolMs(const QString &database, const std::vector<ToolStatement> &statements, int repeat = 5);

// One line of the goals a benchmark checks: `goal <name> <measured> <limit> ok|over`.
void goal(const QString &name, double measured, double limit);

} // namespace vestrolo::bench
