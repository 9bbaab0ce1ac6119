// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3;

namespace vestrolo {

// A connection of SQLite's own (not through Qt's driver) beside the store's:
// for reading a file on several threads at once, writing a backup file,
// replacing the tables in a restore. It may pass from one thread to another
// between statements; interrupt() may come from any thread. It knows the
// program's own SQL functions (SqlFunctions) and closes when it goes.
class SqliteLink {
public:
    enum class Mode {
        Read,  // read only, never writing the file, not even a checkpoint on closing
        Write, // set up as every connection that writes the database (WAL, synchronous=FULL)
        Own,   // a file of the program's own (a backup file, a copy read off a disk): read-write, as SQLite leaves it
    };
    // Opens the database file; throws StoreError telling why it cannot.
    SqliteLink(const QString &path, Mode mode);
    // An empty database in memory, to attach backup files to.
    SqliteLink();
    ~SqliteLink();
    SqliteLink(const SqliteLink &) = delete;
    SqliteLink &operator=(const SqliteLink &) = delete;

    sqlite3 *handle() const { return m_db; }
    // Runs a statement to its end.
    void exec(const QString &sql, const QVariantList &values = {});
    // The first value of the first row (null when there is none).
    QVariant single(const QString &sql, const QVariantList &values = {});
    // Stops the statement under way, from any thread; it fails with
    // SQLITE_INTERRUPT.
    void interrupt();
    // From now on every statement stops (as if interrupted) once the flag is
    // set; it is looked at every thousand steps of SQLite's machine.
    void stopWhen(const std::atomic<bool> *flag);
    // Copies every page of the database `schema` of `from` over this
    // connection's main database in one write transaction, a few thousand
    // pages a step (SQLite's backup; `from` may hold a read transaction,
    // whose moment is copied). Before each step `beforeStep` hears how many
    // pages are copied, how many there are, and whether the step is the last,
    // which commits; it may throw to stop, which rolls the copy back. Throws
    // StoreError when a step fails (another program writing: busy, once the
    // busy timeout has passed).
    using PageStep = std::function<void(qint64 copied, qint64 pages, bool last)>;
    void copyPagesFrom(SqliteLink &from, const QString &schema, const PageStep &beforeStep = {});

private:
    void open(const QString &path, int flags);

    sqlite3 *m_db = nullptr;
    std::mutex m_mutex; // guards m_db against interrupt() while it closes
};

} // namespace vestrolo
