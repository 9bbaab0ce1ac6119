// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "benchkit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace vestrolo::bench {

// Times closures, compares them with a reference and prints the results, for benchmarks that drive
// widgets and a SQLite store. A run is reduced to milliseconds and repeated runs to a median;
// alternate interleaves several runs by round, and paired then divides the times round by round. A
// reference can come from sqliteToolMs, which feeds a script to the sqlite3 command-line tool and
// reads its timer lines back. Problems that would spoil a benchmark, such as an absent button or a
// tool error, end the process through qFatal, while a figure the system does not give comes back
// as -1 or "unknown".
std::vector<qint64> sizesFrom(int argc, char **argv)
{
    std::vector<qint64> sizes;
    // Text that is no number converts to 0 and still counts as a size, so the defaults below apply
    // only when there are no arguments at all.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toLongLong());
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};
    return sizes;
}

// The deferred deletions are sent by name because processEvents does not deliver them when no
// event loop is running.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The comparison is exact, so the & of a mnemonic belongs in the caption. Among buttons with equal
// captions the first one findChildren lists is returned.
QPushButton *button(QWidget *root, const QString &caption)
{
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    qFatal("no button %s", qPrintable(caption));
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it is
// emitted by hand. It goes out even when the index was already current.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The timer starts after prepare returns, so the cost of resetting the state for each pass stays
// out of the result.
double medianMs(int repeat, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: of 4 sorted times it takes
    // index 2, the third. There must be at least one time, so repeat has to be 1 or more.
    return times[times.size() / 2];
}

// The field is given with its colon, since its length is what gets cut off: "VmHWM:   5120 kB"
// becomes "5120 kB" after trimming, and the part before the blank gives 5120.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The driver's variant holds a sqlite3 pointer, so its data is the address of that pointer and is
// dereferenced once. The handle still belongs to the connection and must not be closed by the
// caller.
sqlite3 *handleOf(Store &store)
{
    const QVariant handle = store.connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {
// The value as an SQL literal for the tool's `.parameter set`.
QString literal(const QVariant &value)
{
    // A bool is written as 1 or 0. Types not listed, doubles among them, become quoted text with
    // inner quotes doubled, so it's turns into 'it''s'.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

// "?" placeholders numbered "?1", "?2", ... as the tool binds them by name.
QString numbered(const QString &sql, int &next)
{
    QString out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        out += sql[i];
        // A placeholder that already has a digit is left alone. With next at 3, "a=? AND b=?"
        // becomes "a=?3 AND b=?4" and next ends at 5, ready for the following statement.
        if (sql[i] == u'?' && (i + 1 >= sql.size() || !sql[i + 1].isDigit()))
            out += QString::number(next++);
    }
    return out;
}
} // namespace

// The whole job is one script for one process: parameters, an optional warm pass, then the timed
// rounds. The timer lines are afterwards sorted back to their statements by position.
double sqliteToolMs(const QString &database, const std::vector<ToolStatement> &statements, int repeat, bool warm)
{
    QString script = QStringLiteral(".parameter init\n");
    QStringList numberedSql;
    // Numbers run on across the statements because the session has one set of parameters: a
    // statement with two values uses ?1 and ?2, and the next begins at ?3.
    int next = 1;
    for (const ToolStatement &s : statements) {
        const int first = next;
        numberedSql << numbered(s.sql, next);
        for (int i = 0; i < s.values.size(); ++i)
            script += QStringLiteral(".parameter set ?%1 %2\n").arg(first + i).arg(literal(s.values[i]));
    }
    // Only the rows are sent away; the timer lines are still expected on standard output, where
    // they are counted below.
    script += QStringLiteral(".output /dev/null\n");
    if (warm)
        for (const QString &sql : numberedSql)
            script += sql + QStringLiteral(";\n");
    // Switched on after the warm pass, so that pass adds no timer lines and the expected count
    // stays statements times repeat.
    script += QStringLiteral(".timer on\n");
    for (int r = 0; r < repeat; ++r)
        for (const QString &sql : numberedSql)
            script += sql + QStringLiteral(";\n");
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    if (!tool.waitForStarted())
        qFatal("the sqlite3 tool does not start");
    tool.write(script.toUtf8());
    // The end of its input is what makes the tool finish, and the wait without a time limit below
    // depends on it.
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    if (!errors.trimmed().isEmpty())
        qFatal("sqlite3: %s", qPrintable(errors));
    static const QRegularExpression timer(QStringLiteral("Run Time: real ([0-9.]+)"));
    std::vector<std::vector<double>> times(statements.size());
    size_t n = 0;
    // Lines arrive round after round in script order, so the remainder names the statement: with 3
    // statements the fifth line (n = 4) belongs to index 1. The tool prints seconds, hence the
    // factor 1000.
    for (auto it = timer.globalMatch(out); it.hasNext(); ++n)
        times[n % statements.size()].push_back(it.next().captured(1).toDouble() * 1000.0);
    // One line too few or too many would assign later times to the wrong statements, so a
    // different count stops the benchmark.
    if (n != statements.size() * size_t(repeat))
        qFatal("sqlite3 timed %zu statements of %zu", n, statements.size() * size_t(repeat));
    double total = 0;
    for (std::vector<double> &t : times) {
        std::sort(t.begin(), t.end());
        total += t[t.size() / 2];
    }
    return total;
}

// Gives a single sample rather than a median, which is the form alternate expects from each of its
// runs.
double onceMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    prepare();
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Sorts its own copy, so the caller's vector keeps its order by round, which paired needs for
// matching the times.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::vector<double>> alternate(int rounds, const std::vector<std::function<double()>> &runs)
{
    std::vector<std::vector<double>> times(runs.size());
    // Rounds are the outer loop, so times[i][r] is run i in round r.
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < runs.size(); ++i)
            times[i].push_back(runs[i]());
    return times;
}

// Ratios are taken within a round and only then reduced. Measured 10, 12, 30 against 5, 4, 10
// gives 2, 3, 3 and so a ratio of 3, while the two medians, 12 and 5, would give 2.4. Of vectors
// of unequal length only the common rounds count.
Paired paired(const std::vector<double> &measured, const std::vector<double> &reference)
{
    Paired p;
    p.measured = median(measured);
    p.reference = median(reference);
    // A reference below its clock's resolution (the tool's whole
    // milliseconds) in any round leaves no ratio to speak of.
    p.ratio = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(measured.size(), reference.size()); ++i) {
        if (reference[i] <= 0)
            return p;
        ratios.push_back(measured[i] / reference[i]);
    }
    // Set only after every reference has passed, so an early return leaves rounds at 0, the sign
    // ratioText goes by. The two medians are filled in either way.
    p.rounds = int(ratios.size());
    if (ratios.empty())
        return p;
    p.ratio = median(ratios);
    p.lowest = *std::min_element(ratios.begin(), ratios.end());
    p.highest = *std::max_element(ratios.begin(), ratios.end());
    return p;
}

Paired alternatePair(int rounds, const std::function<double()> &measured, const std::function<double()> &reference)
{
    // The order in the braces decides which times are which: index 0 is measured, index 1 the
    // reference.
    const std::vector<std::vector<double>> times = alternate(rounds, {measured, reference});
    return paired(times[0], times[1]);
}

// A ratio of 1.5 with a spread from 1.25 to 2 reads "1.50 (1.25-2.00)".
QString Paired::ratioText() const
{
    if (rounds == 0)
        return QStringLiteral("- (reference below its clock)");
    return QStringLiteral("%1 (%2-%3)").arg(ratio, 0, 'f', 2).arg(lowest, 0, 'f', 2).arg(highest, 0, 'f', 2);
}

// The work runs exactly once whether or not a counter could be opened, so callers can rely on its
// effects even when the result is -1.
long long userInstructions(const std::function<void()> &work)
{
    perf_event_attr attr{};
    attr.size = sizeof(attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    // The counter starts out disabled and is enabled just before the work, which keeps the setup
    // out of the count.
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // Process 0 with CPU -1 means the calling thread on whichever processor it runs. The raw
    // system call is used because the C library has no wrapper for it.
    const int counter = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (counter < 0) {
        work();
        return -1;
    }
    ioctl(counter, PERF_EVENT_IOC_RESET, 0);
    ioctl(counter, PERF_EVENT_IOC_ENABLE, 0);
    work();
    ioctl(counter, PERF_EVENT_IOC_DISABLE, 0);
    long long count = -1;
    if (read(counter, &count, sizeof(count)) != sizeof(count))
        count = -1;
    close(counter);
    return count;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    // The file reads like "0.52 0.40 0.33 1/234 5678"; the fields after the third are not
    // averages.
    return QString::fromLatin1(fields.mid(0, 3).join(' '));
}

void printLoad(const char *when)
{
    std::printf("machine load at %s: %s\n", when, qPrintable(loadAverage()));
    // Flushed at once, because output to a pipe or file is buffered and the line would otherwise
    // appear much later.
    std::fflush(stdout);
}

void goal(const QString &name, double measured, double limit, const QString &what)
{
    // A value equal to the limit is ok. NaN fails the comparison and therefore prints "over".
    std::printf("goal %s %.2f %.2f %s  (%s)\n", qPrintable(name), measured, limit, measured <= limit ? "ok" : "over",
                qPrintable(what));
}

} // namespace vestrolo::bench
