// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/clearing.h"

#include "store/sql/schema.h"
#include "store/sql/statement.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/rooms.h"
#include "store/trail/trailserver.h"

#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>

namespace vestrolo {

namespace {

// Taking an index off costs about a fifth of emptying the table's rows.
constexpr qint64 kIndexShare = 5;
// The percentages the commit and the checkpoint after it start at.
constexpr int kCommitAt = 90;
constexpr int kCheckpointAt = 95;

// What SQLite said, told as the store tells it (the clearing writes).
StoreError failure(sqlite3 *db)
{
    // A null handle means SQLite could not even allocate the connection. There is then no code or
    // text to ask for, so SQLITE_CANTOPEN is reported with an empty text and system error 0.
    // Otherwise call this straight after the failing call, before another one on the handle
    // replaces its error.
    return StoreError::fromDriver(db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN,
                                  db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(), true,
                                  db ? sqlite3_system_errno(db) : 0);
}

qint64 single(sqlite3 *db, const QString &sql, const QVariantList &values = {})
{
    Statement q(db, sql);
    q.bind(values);
    // Only the first column of the first row is read; a query that gives no row counts as 0.
    return q.step() ? q.integer(0) : 0;
}

} // namespace

DataClearing::DataClearing(Store &store, std::vector<Item> items, QObject *parent)
    : QObject(parent), m_items(std::move(items)), m_record(Trail::entry(Trail::Action::initialisation))
{
    // Exactly one branch runs, and work() later chooses the database by whether m_serverName is
    // empty. The thread gets only this path or name, never the Store itself.
    if (store.backend() == Backend::SQLite)
        m_path = store.databasePath();
    else
        m_serverName = store.connection().connectionName();
}

DataClearing::~DataClearing()
{
    // The thread works on this object's members, so it must end before they are destroyed.
    // cancel() also wakes a thread waiting in commitAllowed(); one that is already committing is
    // not stopped, and the wait then lasts until it is through.
    if (m_thread) {
        cancel();
        m_thread->wait();
    }
}

void DataClearing::start()
{
    // To be called once for each object: a second call would destroy the earlier QThread, which
    // aborts the program if it is still running, and would add to the old m_total and m_done.
    m_thread.reset(QThread::create([this] { work(); }));
    m_thread->start();
}

bool DataClearing::cancel()
{
    // Read without a lock because decide() sets it in the same thread, through post(). cancel()
    // must therefore be called in the thread this object lives in.
    if (m_committing)
        return false;
    // Set before the mutex is taken, so the wakeup cannot be lost: a worker in commitAllowed()
    // either sees the flag when it tests its condition or is already waiting when notify_all()
    // comes.
    m_cancelled = true;
    std::lock_guard lock(m_mutex);
    // The worker takes m_db back under this mutex before it closes the connection, so a closed
    // handle is never interrupted. On a server m_db stays null: the running statement ends first,
    // and the next checkStopped() notices the stop.
    if (m_db)
        sqlite3_interrupt(m_db); // a long statement stops at once
    m_decided.notify_all();
    return true;
}

void DataClearing::post(std::function<void()> inMainThread)
{
    // Queued, so the worker does not wait for the call, and calls run in the order they were
    // posted. They need the event loop of this object's thread.
    QMetaObject::invokeMethod(this, std::move(inMainThread), Qt::QueuedConnection);
}

void DataClearing::checkStopped() const
{
    // Called between steps. The exception leaves the work function's try block, and the code after
    // it rolls the open transaction back.
    if (m_cancelled)
        throw Stopped{};
}

void DataClearing::run(const QString &sql)
{
    Statement q(m_db, sql);
    while (q.step()) {
    }
}

void DataClearing::decide()
{
    // The main thread's word: every 取消 pressed before this moment counts,
    // none after it.
    {
        std::lock_guard lock(m_mutex);
        // Written under the mutex because the worker reads it there. cancel() runs in the same
        // thread as this, so a stop comes either wholly before the decision or wholly after it.
        m_commit = !m_cancelled;
        m_committing = *m_commit;
    }
    m_decided.notify_all();
    if (m_committing)
        emit committing();
}

bool DataClearing::commitAllowed()
{
    // The worker asks and then sleeps with its transaction still open, so the other thread must
    // get back to its event loop or call cancel().
    post([this] { decide(); });
    std::unique_lock lock(m_mutex);
    m_decided.wait(lock, [this] { return m_commit.has_value() || m_cancelled; });
    // When cancel() wakes the wait before decide() has run, m_commit is still empty, and that
    // means no.
    return m_commit.value_or(false);
}

void DataClearing::advance(qint64 units)
{
    m_done += units;
    // Clearing fills only the range up to kCommitAt: 500 of 1000 units show as 45. With nothing to
    // clear the total is 0, and the division is skipped.
    const int percent = m_total > 0 ? int(m_done * kCommitAt / m_total) : kCommitAt;
    // Only a changed percentage is posted. m_shown starts at -1, so the first call reports even 0.
    if (percent != m_shown) {
        m_shown = percent;
        post([this, percent] { emit progressed(percent); });
    }
}

void DataClearing::work()
{
    if (m_serverName.isEmpty())
        workOnSqlite();
    else
        workOnServer();
}

void DataClearing::workOnSqlite()
{
    // Each way out of the try block meets at the code below it: roll back if a transaction is
    // open, withdraw and close the handle, then post the outcome.
    Outcome outcome = Outcome::Done;
    QString error, details;
    sqlite3 *db = nullptr;
    const QByteArray path = m_path.toUtf8();
    bool open = false;
    try {
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. A
        // failed open can still leave a handle, which is closed at the end like a good one;
        // closing null does nothing.
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw failure(db);
        {
            std::lock_guard lock(m_mutex);
            m_db = db;
        }
        // A lock held by another connection is waited for up to five seconds before SQLite reports
        // it busy.
        sqlite3_busy_timeout(db, 5000);
        for (const QString &setting : Store::connectionSettings())
            run(setting);
        // The checkpoint after the commit is a step of its own, here, not
        // the next save's wait in the window.
        run(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        checkStopped();
        // IMMEDIATE takes the write lock now, so another writer shows up here, before any work is
        // done, and not in the middle of it.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The low byte of an extended code is its primary code: 517, a busy snapshot, gives 5,
            // SQLITE_BUSY. This case does not throw; `open` stays false and the whole clearing is
            // skipped.
            if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY)
                outcome = Outcome::Busy;
            else
                throw failure(db);
        } else {
            open = true;
        }
        if (open) {
            // How much each item is, to tell how far the whole has come.
            struct Plan {
                QString table;
                qint64 rows = 0;
                // Parallel lists: the statement at a position creates the index named at the same
                // position.
                QStringList indexNames, indexSql;
            };
            std::vector<Plan> plans;
            // All items are measured before the first is cleared, so the percentage has its full
            // total from the start. The write lock is held, so the counts still hold when the rows
            // go.
            for (const Item &item : m_items) {
                Plan plan;
                plan.table = Schema::table(item.table).qualifiedName(Backend::SQLite);
                plan.rows = single(db, QStringLiteral("SELECT count(*) FROM %1").arg(plan.table));
                if (!item.freesRooms) {
                    // The statements must be read before the drops, which remove them from
                    // sqlite_master. Indexes without SQL belong to PRIMARY KEY or UNIQUE
                    // constraints and cannot be dropped, so they are left out.
                    Statement q(db, QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' "
                                                   "AND tbl_name = ? AND sql IS NOT NULL"));
                    q.bind(1, item.table);
                    while (q.step()) {
                        plan.indexNames << q.text(0);
                        plan.indexSql << q.text(1);
                    }
                }
                // Dividing before multiplying keeps the total equal to the steps reported later.
                // 1003 rows with two indexes give 1003 + 200 * 2 = 1403, and the steps add 200,
                // 200 and 1003.
                m_total += plan.rows + plan.rows / kIndexShare * plan.indexNames.size();
                plans.push_back(plan);
            }
            for (size_t i = 0; i < m_items.size(); ++i) {
                checkStopped();
                post([this, i] { emit itemStarted(int(i)); });
                const Plan &plan = plans[i];
                if (m_items[i].freesRooms) {
                    Statement freeRooms(db, QStringLiteral("UPDATE %1 SET %2 = ?").arg(plan.table, quoted(Rooms::status)));
                    freeRooms.bind(1, RoomState::free);
                    freeRooms.step();
                    advance(plan.rows);
                    continue;
                }
                // Each index is a step of its own, so a stop is noticed between two of them.
                // Dropping belongs to the transaction: a rollback brings the indexes back.
                for (const QString &name : plan.indexNames) {
                    checkStopped();
                    run(QStringLiteral("DROP INDEX main.%1").arg(quoted(name)));
                    advance(plan.rows / kIndexShare);
                }
                checkStopped();
                run(QStringLiteral("DELETE FROM %1").arg(plan.table));
                advance(plan.rows);
                // The table is empty by now, so this costs little and is not counted as progress.
                for (const QString &sql : plan.indexSql)
                    run(sql);
            }
            {
                std::vector<qint64> rows;
                for (const Plan &plan : plans)
                    rows.push_back(plan.rows);
                recordCounts(rows);
                // Written on the same connection before the commit, so the entry stays or vanishes
                // together with the clearing.
                Trail::append(db, m_record);
            }
            checkStopped();
            if (!commitAllowed())
                throw Stopped{};
            // From here on nothing stops the work: the commit is whole.
            post([this] { emit progressed(kCommitAt); });
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw failure(db);
            // Cleared only after a successful COMMIT; a refused one leaves it set, and the
            // rollback below follows.
            open = false;
            post([this] { emit progressed(kCheckpointAt); });
            // What the clearing wrote goes into the database file now, and
            // the WAL gives its room back to the disk. A reader holding an
            // older snapshot (a result window) is not waited for: it keeps
            // its part, and a later checkpoint finishes the work.
            sqlite3_busy_timeout(db, 0);
            // The result is not looked at: the rows are already committed, and a checkpoint held
            // up by a reader does not change the outcome.
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            post([this] { emit progressed(100); });
        }
    } catch (const Stopped &) {
        outcome = Outcome::Cancelled;
    } catch (const StoreError &e) {
        // sqlite3_interrupt makes the running statement fail with an error, not with Stopped, so
        // m_cancelled tells a stop from a real failure.
        outcome = m_cancelled ? Outcome::Cancelled : Outcome::Failed;
        error = e.message();
        details = e.details();
    } catch (const std::exception &e) {
        outcome = Outcome::Failed;
        error = QStringLiteral("程序错误：%1").arg(QString::fromLocal8Bit(e.what()));
    }
    if (open)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_db = nullptr;
    }
    sqlite3_close_v2(db);
    // The results travel by value and are stored in this object's own thread, before finished() is
    // emitted. Its slots can read outcome(), error() and details() without a lock.
    post([this, outcome, error, details] {
        m_outcome = outcome;
        m_error = error;
        m_details = details;
        emit finished();
    });
}

void DataClearing::recordCounts(const std::vector<qint64> &rows)
{
    QStringList lines;
    // `rows` must hold one count for each item, in the order of m_items. Counts of 3 and 0 give
    // two lines ending in "=3 行" and "=0 行".
    for (size_t i = 0; i < m_items.size(); ++i)
        lines << QStringLiteral("%1=%2 行").arg(m_items[i].table).arg(rows[i]);
    m_record.before = lines.join(u'\n');
    m_record.after = QStringLiteral("已清空");
}

void DataClearing::workOnServer()
{
    Outcome outcome = Outcome::Done;
    QString error, details;
    // Connection names are global to the program; the object's address keeps this one apart from
    // other clearings alive at the same time.
    const QString name = QStringLiteral("clearing-") + QString::number(quintptr(this), 16);
    {
        // A connection may be used only in the thread that made it, hence a clone. The inner block
        // ends the life of `db` and its queries before removeDatabase(), which needs them gone.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(m_serverName, name);
        bool open = false;
        auto fail = [&](const QSqlQuery &q) {
            const QSqlError e = q.lastError();
            // Another desk's save holds a table longer than the lock may wait.
            if (e.nativeErrorCode() == u"55P03")
                throw Busy{};
            throw StoreError::fromServer(e.nativeErrorCode(), e.text(), true, q.lastQuery());
        };
        auto run = [&](const QString &sql, const QVariantList &values = {}) {
            QSqlQuery q(db);
            if (values.isEmpty()) {
                // Statements the server cannot prepare (BEGIN, SET, LOCK ...)
                if (!q.exec(sql))
                    fail(q);
                return q;
            }
            if (!q.prepare(sql))
                fail(q);
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            if (!q.exec())
                fail(q);
            return q;
        };
        try {
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!db.open())
                throw StoreError::fromServer(db.lastError().nativeErrorCode(), db.lastError().text(), true);
            run(QStringLiteral("SET application_name = 'Vestrolo clearing'"));
            run(Trail::kProgramSession);
            // A longer wait for a lock fails with the code that `fail` turns into Busy.
            run(QStringLiteral("SET lock_timeout = '5s'"));
            checkStopped();
            // Once the tables are its own, nothing else writes them until the
            // commit: each statement sees them whole.
            run(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
            open = true;
            std::vector<qint64> rows;
            for (const Item &item : m_items) {
                const QString table = Schema::table(item.table).qualifiedName(Backend::Postgres);
                // This mode lets other connections go on reading but not writing, and it holds
                // until the transaction ends. Counting comes after it, so the count is what the
                // clearing will meet.
                run(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table));
                QSqlQuery count = run(QStringLiteral("SELECT count(*) FROM %1").arg(table));
                rows.push_back(count.next() ? count.value(0).toLongLong() : 0);
                m_total += rows.back();
            }
            for (size_t i = 0; i < m_items.size(); ++i) {
                checkStopped();
                post([this, i] { emit itemStarted(int(i)); });
                const QString table = Schema::table(m_items[i].table).qualifiedName(Backend::Postgres);
                if (m_items[i].freesRooms)
                    run(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, quoted(Rooms::status)), {RoomState::free});
                else
                    run(QStringLiteral("DELETE FROM %1").arg(table));
                // Only rows are units here, so an item without rows adds nothing.
                advance(rows[i]);
            }
            recordCounts(rows);
            Trail::append(db, m_record);
            checkStopped();
            if (!commitAllowed())
                throw Stopped{};
            post([this] { emit progressed(kCommitAt); });
            run(QStringLiteral("COMMIT"));
            open = false;
            post([this] { emit progressed(100); });
        } catch (const Stopped &) {
            outcome = Outcome::Cancelled;
        } catch (const Busy &) {
            outcome = Outcome::Busy;
        } catch (const StoreError &e) {
            // Nothing interrupts a server statement, but an error that comes after a stop was
            // asked for still counts as cancelled.
            outcome = m_cancelled ? Outcome::Cancelled : Outcome::Failed;
            error = e.message();
            details = e.details();
        } catch (const std::exception &e) {
            outcome = Outcome::Failed;
            error = QStringLiteral("程序错误：%1").arg(QString::fromLocal8Bit(e.what()));
        }
        if (open)
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    post([this, outcome, error, details] {
        m_outcome = outcome;
        m_error = error;
        m_details = details;
        emit finished();
    });
}
} // namespace vestrolo
