// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vestrolo {

class SqliteLink;

// Reading one or more SQLite files on several connections at once: each job
// runs on a read-only connection of its own, in one of a few threads, the
// heaviest jobs first. A job tells what it found wrong in a few words, or
// nothing when all is well; a failure of the database it met is thrown again
// by wait(), except damage, which is what it found. Each job reads in one
// read transaction of its own: two jobs may see two moments of a database
// that is written meanwhile, one job sees one.
class ReadJobs {
public:
    using Work = std::function<QString(SqliteLink &)>;

    // Threads that check a large file at once: a few, never all the cores
    // of a machine that others share.
    static int defaultThreads();

    explicit ReadJobs(int threads = defaultThreads());
    // Stops the jobs still under way and waits for them.
    ~ReadJobs();
    ReadJobs(const ReadJobs &) = delete;
    ReadJobs &operator=(const ReadJobs &) = delete;

    // A job on the file at `path`; `weight` is its share of the work (its
    // rows, say), for the order and for share().
    void add(const QString &path, qint64 weight, Work work);
    void start();
    // Waits for every job. Returns the first problem found, in the order
    // the jobs were added; empty when none was (or the jobs were stopped).
    QString wait();
    bool finished() const;
    // Interrupts the jobs under way and skips the others.
    void stop();
    bool stopped() const { return m_stopped; }
    // How much of the jobs' weight is done, 0 to 1.
    double share() const;

private:
    struct Job {
        QString path;
        qint64 weight = 0;
        Work work;
        QString problem;
        std::exception_ptr failure;
        SqliteLink *link = nullptr; // while it runs, guarded by m_mutex
    };
    void runJobs();

    int m_threads;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::vector<Job *> m_order; // heaviest first
    std::vector<std::thread> m_running;
    mutable std::mutex m_mutex;
    size_t m_next = 0; // guarded by m_mutex
    std::atomic<qint64> m_doneWeight{0};
    std::atomic<int> m_left{0};
    qint64 m_totalWeight = 0;
    std::atomic<bool> m_stopped{false};
    bool m_waited = false;
};

} // namespace vestrolo
