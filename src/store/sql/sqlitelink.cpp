// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/sqlitelink.h"

#include "store/sql/sqlfunctions.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QFile>
#include <algorithm>
#include <sqlite3.h>

namespace vestrolo {

// Runs SQL on SQLite connections opened directly through its C API, and copies a whole database
// from one such connection to another. Both constructors go through open(), which leaves in m_db a
// handle that is ready for use; exec() and single() each prepare a Statement on it and finalize it
// before they return. Failures leave as StoreError.
SqliteLink::SqliteLink(const QString &path, Mode mode)
{
    open(path, mode == Mode::Read  ? SQLITE_OPEN_READONLY
               : mode == Mode::Own ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                   : SQLITE_OPEN_READWRITE);
    if (mode == Mode::Read) {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } else if (mode == Mode::Write) {
        for (const QString &setting : Store::connectionSettings())
            exec(setting);
    }
}

SqliteLink::SqliteLink() { open(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI); }

void SqliteLink::open(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        // The error is read before the close, which frees the handle holding it. SQLite usually
        // gives a handle even when opening fails, so it must be closed here too.
        const StoreError error = StoreError::fromDriver(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                                        flags != SQLITE_OPEN_READONLY, sqlite3_system_errno(db));
        sqlite3_close_v2(db);
        throw error;
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    // A statement that meets another connection's lock retries for up to 5 seconds before it fails
    // as busy.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        SqlFunctions::addTo(m_db);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteLink::~SqliteLink()
{
    std::lock_guard lock(m_mutex);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteLink::exec(const QString &sql, const QVariantList &values)
{
    Statement statement(m_db, sql);
    statement.bind(values);
    while (statement.step()) {
    }
}

QVariant SqliteLink::single(const QString &sql, const QVariantList &values)
{
    Statement statement(m_db, sql);
    statement.bind(values);
    return statement.step() ? statement.value(0) : QVariant();
}

void SqliteLink::stopWhen(const std::atomic<bool> *flag)
{
    // SQLite keeps the bare pointer and the handler loads it on each call, so the flag must not be
    // null and must outlive the statements run here.
    sqlite3_progress_handler(
        m_db, 1000, [](void *stop) -> int { return static_cast<const std::atomic<bool> *>(stop)->load() ? 1 : 0; },
        const_cast<std::atomic<bool> *>(flag));
}

void SqliteLink::copyPagesFrom(SqliteLink &from, const QString &schema, const PageStep &beforeStep)
{
    constexpr int kStep = 4096;
    // The first call of `beforeStep` needs a total before SQLite's backup has counted any pages;
    // an empty database counts as 1.
    qint64 pages = std::max<qint64>(from.single(QStringLiteral("PRAGMA %1.page_count").arg(quoted(schema))).toLongLong(), 1);
    const QByteArray source = schema.toUtf8();
    sqlite3_backup *copy = sqlite3_backup_init(m_db, "main", from.m_db, source.constData());
    if (!copy)
        throw StoreError::fromDriver(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), true);
    // Finished before it commits, the copy rolls back.
    struct Finish {
        sqlite3_backup *copy;
        ~Finish()
        {
            if (copy)
                sqlite3_backup_finish(copy);
        }
    } finish{copy};
    qint64 copied = 0;
    for (int rc = SQLITE_OK; rc != SQLITE_DONE;) {
        // With 10000 pages the calls get 0, 4096 and 8192 copied; only the third is the last, as
        // 8192 + 4096 reaches 10000.
        if (beforeStep)
            beforeStep(copied, pages, copied + kStep >= pages);
        rc = sqlite3_backup_step(copy, kStep);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            const bool busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
            throw StoreError::fromDriver(busy ? SQLITE_BUSY : rc,
                                         busy ? QStringLiteral("database is locked") : QString::fromUtf8(sqlite3_errstr(rc)),
                                         true, sqlite3_system_errno(m_db));
        }
        // The total is read again after each step, since the source may have changed size.
        pages = std::max(sqlite3_backup_pagecount(copy), 1);
        copied = pages - sqlite3_backup_remaining(copy);
    }
    // Cleared first, so that the guard does not finish the same copy twice.
    finish.copy = nullptr;
    if (const int rc = sqlite3_backup_finish(copy); rc != SQLITE_OK)
        throw StoreError::fromDriver(rc, QString::fromUtf8(sqlite3_errstr(rc)), true, sqlite3_system_errno(m_db));
}

void SqliteLink::interrupt()
{
    std::lock_guard lock(m_mutex);
    if (m_db)
        sqlite3_interrupt(m_db);
}

} // namespace vestrolo
