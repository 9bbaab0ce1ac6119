// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/walcheckpoints.h"

#include <QFile>
#include <cstring>
#include <sqlite3.h>

namespace vestrolo {

WalCheckpoints::WalCheckpoints(sqlite3 *connection, const QString &databasePath)
    : m_connection(connection), m_path(QFile::encodeName(databasePath)), m_thread([this] { work(); })
{
}

WalCheckpoints::~WalCheckpoints()
{
    hold();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpoints::hold()
{
    // SQLite's own checkpoint after a commit stays off too.
    sqlite3_wal_autocheckpoint(m_connection, 0);
    std::unique_lock lock(m_mutex);
    m_held = true;
    m_due = false;
    m_idle.wait(lock, [this] { return !m_running; });
}

void WalCheckpoints::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    sqlite3_wal_hook(m_connection, &WalCheckpoints::afterCommit, this);
}

int WalCheckpoints::afterCommit(void *self, sqlite3 *connection, const char *schema, int pages)
{
    if (pages < kPages)
        return SQLITE_OK;
    if (std::strcmp(schema, "main") != 0) {
        // The backup catalogue is a few pages: copied back at once, as before.
        sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    auto *checkpoints = static_cast<WalCheckpoints *>(self);
    {
        std::lock_guard lock(checkpoints->m_mutex);
        if (checkpoints->m_held)
            return SQLITE_OK;
        checkpoints->m_due = true;
    }
    checkpoints->m_wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpoints::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || (m_due && !m_held); });
        if (m_stop)
            return;
        m_due = false;
        m_running = true;
        lock.unlock();
        checkpointOnce();
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
}

void WalCheckpoints::checkpointOnce()
{
    // A connection of its own for each checkpoint: it keeps no file open
    // between them, whatever a restore does to the file meanwhile.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Closing it leaves the WAL to the store's connection.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A WAL that a reader made grow shrinks back as the store's does.
        sqlite3_exec(db, "PRAGMA journal_size_limit = 8388608", nullptr, nullptr, nullptr);
        // The file's first read finds its WAL; until then there is none to copy.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        // PASSIVE: what readers still need stays in the WAL for a later one.
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

} // namespace vestrolo
