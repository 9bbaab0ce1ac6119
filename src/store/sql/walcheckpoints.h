// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace vestrolo {

// Copies the WAL back into the database file on a thread of its own, so that
// a clerk's commit never waits for it. A commit is durable once it is in the
// WAL (synchronous=FULL); SQLite's own checkpoint after a commit that leaves
// a thousand pages in the WAL would then copy them into the file and flush
// it before the save returns, which on a large house is most of the save.
// Here such a commit only wakes the thread, which runs a PASSIVE checkpoint
// on a connection it opens for the purpose: it waits for no reader and no
// writer, and the writer restarts the WAL once the file has all of it.
class WalCheckpoints {
public:
    // How many pages in the WAL after a commit make a checkpoint due
    // (SQLite's own default).
    static constexpr int kPages = 1000;

    // Checkpoints of the database at `databasePath`, due after commits on
    // `connection` (its WAL hook); held until release() is called.
    WalCheckpoints(sqlite3 *connection, const QString &databasePath);
    // Waits for the checkpoint under way; the connection's hook is removed.
    ~WalCheckpoints();
    WalCheckpoints(const WalCheckpoints &) = delete;
    WalCheckpoints &operator=(const WalCheckpoints &) = delete;

    // Held, no checkpoint starts, and one under way is over when this
    // returns: the file is not written until release().
    void hold();
    void release();

private:
    static int afterCommit(void *self, sqlite3 *connection, const char *schema, int pages);
    void work();
    void checkpointOnce();

    sqlite3 *m_connection;
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_held = true;
    bool m_due = false;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vestrolo
