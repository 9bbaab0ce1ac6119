// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/trail/trail.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;
struct sqlite3;

namespace vestrolo {

class Store;

// Clearing business data for new books: tables emptied and every room set
// free, all in one transaction. On a large house this writes for seconds, so
// the work runs in a thread of its own on a connection of its own, telling
// how far it has come; the window that started it stays responsive (while
// the transaction is open the store's connection still reads the tables as
// they were). Until the commit it can be stopped, and then nothing has
// changed.
//
// On SQLite a table is emptied in steps that can be reported and stopped
// after: its indexes are taken off one by one, its rows go at once ("DELETE
// FROM", as fast as SQLite empties a table), and the indexes are put back on
// the empty table. At a million rows no step takes more than about a second.
// On a server the tables are first taken for sole use (other desks' saves
// wait) and each item is one statement.
class DataClearing : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString table;
        bool freesRooms = false; // sets every room's 房态 to "空闲" instead of emptying
    };
    enum class Outcome {
        Running,
        Done,      // committed
        Cancelled, // stopped before the commit: nothing changed
        Busy,      // another program holds the tables: nothing changed
        Failed,    // the database refused: nothing changed (error())
    };

    // The items of the store's database, cleared on a connection of the
    // work's own.
    DataClearing(Store &store, std::vector<Item> items, QObject *parent = nullptr);
    ~DataClearing() override;

    void start();
    // Stops the work if it has not begun its commit; false when it has.
    bool cancel();
    Outcome outcome() const { return m_outcome; }
    QString error() const { return m_error; }
    // The database's own text of a failure.
    QString details() const { return m_details; }

signals:
    void itemStarted(int item); // the index of the item now being cleared
    void progressed(int percent);
    void committing(); // from here on the work cannot be stopped
    void finished();

private:
    struct Stopped {};
    struct Busy {};
    void work();
    void workOnSqlite();
    void workOnServer();
    void advance(qint64 units);
    void post(std::function<void()> inMainThread);
    void checkStopped() const;
    void run(const QString &sql);
    // Waits for the main thread's word whether to commit.
    bool commitAllowed();
    void decide();

    QString m_path;       // SQLite: the database file
    QString m_serverName; // server: the store's connection, cloned in the work's thread
    std::vector<Item> m_items;
    // The trail's entry of the clearing, written in its transaction; who and
    // from where are taken when the work is made, in the window's thread.
    Trail::Entry m_record;
    void recordCounts(const std::vector<qint64> &rows);
    qint64 m_total = 0; // the work's units, its rows mostly
    qint64 m_done = 0;
    int m_shown = -1;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_cancelled{false};
    bool m_committing = false; // main thread only
    Outcome m_outcome = Outcome::Running;
    QString m_error;
    QString m_details;

    std::mutex m_mutex;
    sqlite3 *m_db = nullptr; // guarded by m_mutex where the main thread interrupts it
    std::condition_variable m_decided;
    std::optional<bool> m_commit;
};

} // namespace vestrolo
