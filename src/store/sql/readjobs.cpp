// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/readjobs.h"

#include "store/sql/sqlitelink.h"
#include "store/sql/storeerror.h"

#include <algorithm>

namespace vestrolo {

// Runs queued read jobs on a few threads and gathers what they found. The jobs are all added
// first; start() then sorts them and launches the threads, and each thread takes the next job
// under m_mutex until none is left. A job's outcome is written by the thread that runs it and read
// by wait() after the joins. Progress and the stop flag are atomics, so they can be read while the
// threads work.
int ReadJobs::defaultThreads()
{
    // hardware_concurrency() may return 0 when the count is unknown, which the clamp turns into 1;
    // 6 cores give 3 threads, 16 give 4.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, 4);
}

ReadJobs::ReadJobs(int threads) : m_threads(std::max(threads, 1)) {}

ReadJobs::~ReadJobs()
{
    stop();
    for (std::thread &t : m_running)
        t.join();
}

void ReadJobs::add(const QString &path, qint64 weight, Work work)
{
    auto job = std::make_unique<Job>();
    job->path = path;
    job->weight = std::max<qint64>(weight, 1);
    job->work = std::move(work);
    m_totalWeight += job->weight;
    m_jobs.push_back(std::move(job));
}

void ReadJobs::start()
{
    for (const auto &job : m_jobs)
        m_order.push_back(job.get());
    // Stable, so jobs of equal weight run in the order they were added: weights 5, 90, 5 run as
    // 90, first 5, second 5.
    std::stable_sort(m_order.begin(), m_order.end(), [](const Job *a, const Job *b) { return a->weight > b->weight; });
    m_left = int(m_order.size());
    const int threads = std::min<int>(m_threads, int(m_order.size()));
    for (int i = 0; i < threads; ++i)
        m_running.emplace_back([this] { runJobs(); });
}

void ReadJobs::runJobs()
{
    for (;;) {
        Job *job = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_next >= m_order.size())
                return;
            job = m_order[m_next++];
        }
        if (!m_stopped) {
            try {
                SqliteLink link(job->path, SqliteLink::Mode::Read);
                {
                    std::lock_guard lock(m_mutex);
                    job->link = &link;
                }
                link.stopWhen(&m_stopped);
                try {
                    job->problem = job->work(link);
                } catch (...) {
                    // The pointer is cleared before unwinding destroys `link`, so stop() cannot
                    // interrupt a connection that is gone.
                    std::lock_guard lock(m_mutex);
                    job->link = nullptr;
                    throw;
                }
                std::lock_guard lock(m_mutex);
                job->link = nullptr;
            } catch (const StoreError &error) {
                if (error.kind() == StoreError::Kind::Damaged)
                    job->problem = error.details().isEmpty() ? error.message() : error.details();
                else if (!m_stopped)
                    job->failure = std::current_exception();
            } catch (...) {
                if (!m_stopped)
                    job->failure = std::current_exception();
            }
        }
        // Skipped and failed jobs count too, so share() reaches 1 and finished() becomes true
        // after a stop as well.
        m_doneWeight += job->weight;
        --m_left;
    }
}

QString ReadJobs::wait()
{
    if (!m_waited) {
        for (std::thread &t : m_running)
            t.join();
        m_running.clear();
        m_waited = true;
    }
    if (m_stopped)
        return {};
    // A failure of any job goes before a problem found by another, whichever was added first.
    for (const auto &job : m_jobs)
        if (job->failure)
            std::rethrow_exception(job->failure);
    for (const auto &job : m_jobs)
        if (!job->problem.isEmpty())
            return job->problem;
    return {};
}

bool ReadJobs::finished() const { return m_left == 0; }

void ReadJobs::stop()
{
    m_stopped = true;
    std::lock_guard lock(m_mutex);
    for (const auto &job : m_jobs)
        if (job->link)
            job->link->interrupt();
}

double ReadJobs::share() const { return m_totalWeight > 0 ? double(m_doneWeight) / double(m_totalWeight) : 1.0; }

} // namespace vestrolo
