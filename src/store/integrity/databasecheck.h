// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace vestrolo {

class ReadJobs;
class SqliteLink;
class Store;
struct TableDef;

// How many rows a table holds and their digest (vestrolo_digest: rowid
// first, then the columns in the table's order), as a backup file's header
// keeps them.
struct TableFigures {
    qint64 rows = 0;
    QByteArray digest;
};

// Checks that find a damaged database file before it does harm. Each gives
// what is wrong in a few words ("文件被截短了") or an empty text when the
// file is sound.
namespace DatabaseCheck {

// The file as a whole, read without the database engine: its header, its
// page size and its length. An empty file is no problem here.
QString fileProblem(const QString &path);
// A check of the open database that costs little on a large house: the
// catalogue of tables and both ends of every table and index; and, for a
// file of no more than `fullCheckBelowBytes`, SQLite's quick check of every
// page.
QString quickProblem(Store &store, qint64 fullCheckBelowBytes);
// SQLite's check of every page of one database of the connection: the
// trees, the pages each uses and the free pages, every value against its
// column's constraints (quick_check). It reads each page once.
QString pagesProblem(SqliteLink &db, const QString &schema);
// Whether every index of the table holds exactly the table's rows, in
// order: one pass over the table and one over each index, comparing the
// checksums of what each holds and the order of the index's entries (the
// same findings as SQLite's integrity check, which looks every row up in
// every index). Run inside one read transaction.
QString indexProblem(SqliteLink &db, const QString &schema, const QString &table);
// The same in two steps, so that a pass over the table that is made anyway
// (NOT INDEXED, never through an index) takes the aggregates of the rows'
// side too: rowSums(), then problem() with the rows counted and the values
// of those aggregates, which reads each index. A table whose indexes are not
// compared here (unique, partial, of an expression or of another collation)
// has no row sums, and problem() runs SQLite's check of the table.
class IndexComparison {
public:
    IndexComparison(SqliteLink &db, const QString &schema, const QString &table);
    QStringList rowSums() const;
    QString problem(SqliteLink &db, qint64 rows, const QVariantList &sums) const;

private:
    struct IndexKeys {
        QString name;
        QStringList keys; // quoted, in the index's order
    };
    QString m_schema, m_table;
    std::vector<IndexKeys> m_indexes;
    bool m_plain = true;
};
// The whole check of the database file and of the catalogue: every page
// (pagesProblem) and every index against its table (indexProblem), as jobs
// that run at once, each table's on one connection in one moment. With
// `figures` (one for each table, in catalogue order) a job of each table's
// own fills in its figures, beside the check, counting the table in
// `figuresTaken` once they are in. `rows` gives each table's rows roughly,
// for the order of the jobs and the share done (empty: unknown).
void addWholeCheck(ReadJobs &jobs, const QString &databasePath, const QString &catalogPath, const std::vector<qint64> &rows = {},
                   std::vector<TableFigures> *figures = nullptr, std::atomic<int> *figuresTaken = nullptr);
// The whole check of the store's database and catalogue, now.
QString fullProblem(Store &store);
// The size of file below which the start-up check reads every page.
constexpr qint64 kFullCheckAtStartBelow = 32LL << 20;

} // namespace DatabaseCheck

// The whole check in the background, on read-only connections of its own:
// once when started and again every day while the program runs. It checks
// every page first (about 1.6 s at a million stays, more on a busy
// machine). A save waits a moment for that part (a small file's check is
// over by then, and damage found refuses the save); after that moment it
// goes in all the same, but into the WAL alone: the store's checkpoints are
// held back until every page is found sound, so that nothing is written
// into a file whose pages are damaged, and damage found then refuses every
// save from then on, the file as it was found. The comparison of every
// index with its table follows in the background; damage it finds refuses
// every save from then on.
class DamageWatch : public QObject {
    Q_OBJECT
public:
    explicit DamageWatch(Store &store);
    ~DamageWatch() override;

    // Starts a check now and then every `interval` milliseconds.
    void start(int intervalMs = 24 * 3600 * 1000);
    void checkNow();
    bool running() const;
    // Whether the check of every page is still under way.
    bool checkingPages() const;
    // How long a save waits for the check of every page.
    static constexpr int kSaveWaitsAtMostMs = 500;
    // Before a save on the store's connection: waits up to
    // kSaveWaitsAtMostMs for the check of every page and takes its result;
    // when the check goes on longer, holds the store's checkpoints back
    // until its verdict.
    void letSaveIn();
    // Waits for the check of every page and takes its result. When a waiter
    // is installed, it is told, so that the clerk sees what the work waits
    // for.
    void finishPages();
    // Waits for the whole check under way and takes its result.
    void finish();

    // Shows the clerk that a save waits: `text` says for what; `over`
    // returns true once the wait is over (the waiter checks it from its
    // event loop); the waiter returns then.
    using Waiter = std::function<void(const QString &text, const std::function<bool()> &over)>;
    static void setWaiter(Waiter waiter);

signals:
    // The background check found the file damaged; the store already
    // refuses every write.
    void damageFound(const QString &message);

private:
    void work(const QString &database, const QString &catalogue);
    void takeResult(bool announce);
    // The check of every page is over: its damage told, or the checkpoints
    // held back for the saves meanwhile let go.
    void pagesVerdict();

    Store &m_store;
    QTimer m_timer;
    std::unique_ptr<QThread> m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_pagesChecked;
    SqliteLink *m_link = nullptr; // of the check under way, to interrupt it
    std::atomic<bool> m_stop{false};
    bool m_pagesDone = true; // guarded by m_mutex
    QString m_problem;       // guarded by m_mutex
    bool m_resultTaken = true;
    bool m_holdingCheckpoints = false; // a save went in before the pages' verdict
};

} // namespace vestrolo
