// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/integrity/databasecheck.h"
#include "store/location.h"
#include "store/sql/dialect.h"
#include "store/sql/row.h"
#include "store/sql/schema.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
struct sqlite3;

class QTimer;

namespace vestrolo {

class DamageWatch;
class WalCheckpoints;
class FolderLock;
class ReaderPool;
class Table;

// The database `roommanage` and the backup catalogue `bak`. One connection
// serves the whole run. On SQLite both live in one data folder, the
// connection set to a WAL journal with synchronous=FULL so that a save
// reported as done survives a power cut. On a PostgreSQL server the tables
// live on the server, which several desks share, and the catalogue stays in
// this desk's data folder (the backups it lists are written on this desk).
//
// Opening an SQLite data folder takes it for this program alone, removes
// what an interrupted restore left, checks the file for damage and brings
// the tables of an older layout up to date. A damaged file is never written
// again: the store keeps it for reading, puts a copy of it beside it and
// refuses every save until a restore replaces it. A file that nothing can be
// read from is set aside under another name, untouched, and a new database
// takes its place, so that the clerk can log in and restore.
//
// What both databases share is store.cpp, which takes what differs from
// Dialect; what only one of them does is storesqlite.cpp and
// storeserver.cpp, the care of a damaged file integrity/storedamage.cpp.
class Store {
public:
    struct Options {
        // Files up to this size get a check of every page at start; larger
        // ones a check of their structure, and every page in the background.
        qint64 fullCheckAtStartBelow = DatabaseCheck::kFullCheckAtStartBelow;
    };

    // The folder `database` under the user's application data location.
    static QString defaultDataFolder();

    // Opens (creating on first start) the SQLite database in the folder.
    // Throws StoreError with a message for the user when the folder cannot
    // be used (another program has it, it cannot be written, the tables are
    // of a layout this program cannot bring up to date); nothing is written
    // then. A damaged file opens: isDamaged() tells.
    static Store &open(const QString &dataFolder);
    static Store &open(const QString &dataFolder, const Options &options);
    // Opens the database at the location; an empty server database gets the
    // tables. Throws StoreError when the server cannot be reached or refuses.
    static Store &open(const DatabaseLocation &location);
    static Store &open(const DatabaseLocation &location, const Options &options);
    // The open store of this run; throws StoreError when none is open.
    static Store &current();
    static bool isOpen();
    static void close();

    Backend backend() const { return m_location.backend; }
    const DatabaseLocation &location() const { return m_location; }
    QString dataFolder() const { return m_location.dataFolder; }
    QString databasePath() const;
    QString catalogPath() const;
    QSqlDatabase &connection() { return m_main.db; }
    // The SQLite handle of the connection, for what Qt's driver does not
    // offer (nullptr on a server).
    sqlite3 *handle();
    // The connections that query results read their snapshots through.
    std::shared_ptr<ReaderPool> readers() const { return m_readers; }
    // What every SQLite connection that writes the database is set to.
    static QStringList connectionSettings();
    // Whether the connection's WAL is kept out of the database file (no
    // checkpoint after a commit nor at close), or copied back as usual.
    void holdCheckpoints(bool hold);

    Table table(const QString &name);

    // Runs one statement whose text comes from the code, with bound values.
    // A failure throws StoreError telling in Chinese what happened; the
    // driver's text goes to the details and the log.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // The same on the connection that holds the table.
    QSqlQuery execFor(const TableDef &table, const QString &sql, const QVariantList &values = {});
    // A statement prepared once, to be run again and again with new values
    // (SQLite then parses and plans it once).
    QSqlQuery prepared(const QString &sql);
    void rerun(QSqlQuery &query, const QVariantList &values);
    bool inTransaction() const { return m_main.depth > 0; }
    // The database that holds the table (on a server the backup catalogue
    // is this desk's SQLite file).
    Backend backendFor(const TableDef &table);

    // Runs one save: `save` makes its Transaction, checks what it must and
    // writes. The saves of all desks take turns: on a server each waits for
    // the one before it to commit before its transaction begins (SQLite's
    // write transaction does the same for one desk), so that it reads what
    // that one wrote. A save that another writer's commit still made
    // impossible, or that a busy server cancelled, is undone and run again
    // from the start for a while (kRetryingMs) at most, without asking the
    // clerk anything again: `save` reads inside its
    // transaction everything it checks and sets every result anew on each
    // run. Inside another transaction it simply runs (the outermost save is
    // the one that is run again).
    void retrying(const std::function<void()> &save);

    // How many other desks' programs are connected to the server now (0 on
    // SQLite, where there is only this one).
    int otherDesks();
    // Makes sure every connection this desk holds on the server is alive:
    // the one that reads and writes (outside a save), the one that hears the
    // other desks, and the readers of results. One the server dropped (a
    // restart, a network break) is made again, with its session settings or
    // its LISTEN; the readers' idle connections are let go; and once all are
    // back, since news may have been missed meanwhile, every table is
    // announced as changed. A timer runs it every few seconds on a server;
    // false when the server cannot be reached now (the next run tries again).
    bool keepConnected();
    // A read (or a save before it wrote anything) that failed on `failed`:
    // when that connection is gone, every connection is made again, waiting
    // for the server for kRetryingMs at most, and true says the read may run
    // again. False on SQLite, inside a save, when the connection is alive
    // (the failure was the statement's own) or the server stays away.
    bool regainConnections(const QSqlDatabase &failed);
    static constexpr int kListenCheckMs = 5000;

    // --- damage (SQLite) ----------------------------------------------------------
    bool isDamaged() const { return m_damaged; }
    // Before work that writes the database on a connection of its own (the
    // clearing for new books): the checks the store makes before its own
    // writes. Throws StoreError when it would refuse them.
    void checkWritable();
    // What the clerk is told: what is wrong, where the copy is, and the last
    // backup to restore.
    QString damageMessage() const;
    // The copy of the damaged file (its folder), empty when it could not be made.
    QString damageCopy() const { return m_damageCopy; }
    // A file that nothing could be read from was set aside under this name
    // at start, and the store opened a new, empty database.
    QString setAside() const { return m_setAside; }
    // The database file was gone at start although a backup had been made
    // from this folder: the store opened a new, empty database.
    bool foundMissing() const { return m_foundMissing; }
    // From now on nothing is written to the database: every write is refused
    // and the journal is never copied back into the file. A copy of the file
    // is put beside it. `details` says what was found, for the log.
    void markDamaged(const QString &details);
    // SQLite's full check of every page (before a backup); false, with the
    // store marked damaged, when the file is damaged. Always true on a server.
    bool checkWhole();
    // The full check in the background, now and every day.
    DamageWatch &watch() { return *m_watch; }
    // Replaces the database file with a new one whose tables `fill` fills
    // (its statements write to the schema named), in one step; for a
    // damaged file, which is never written. The damaged file's copy stays.
    void rebuild(const std::function<void(const QString &schema)> &fill);

    // --- the last backup --------------------------------------------------------
    struct BackupNote {
        QDateTime written;
        QString target; // the path as typed
    };
    // When and where the last backup went; nullopt when none is known or
    // the catalogue cannot be read.
    std::optional<BackupNote> lastBackup();
    // Recorded with the catalogue by the backup writer.
    static void noteBackup(Store &store, const QDateTime &written, const QString &target);
    // The backup in the trail (noteBackup writes it too), on the store's own
    // connection: for a catalogue written on a connection of its own.
    static void noteBackupInTrail(Store &store, const QString &target);

    // Appends a line to the data folder's log.
    void log(const QString &what, const QString &details = {}) const;

    // A date that can be stored and read back: years 1 to 9999.
    static bool isStorableDate(const QDate &date);
    // Conversions between a row's values and what the database of the open
    // store (Store::current()) stores; for another store, or a table of its
    // catalogue, Dialect::toStored(store.backendFor(table), ...). A value out
    // of range (an amount beyond ±999,999,999,999.99, a date beyond the year
    // 9999) is refused with StoreError.
    static QVariant toStored(const ColumnDef &column, const QVariant &value);
    static QVariant fromStored(const ColumnDef &column, const QVariant &stored);
    static QVariant emptyValue(const ColumnDef &column);

    // One open connection of the store: the main one, or on a server the
    // connection of this desk's own catalogue.
    struct Link {
        QSqlDatabase db;
        QString name;
        Backend backend = Backend::SQLite;
        int depth = 0;        // nesting of transactions
        bool aborted = false; // the server ended the open transaction after an error
        const Dialect::Conduct &conduct() const { return Dialect::conduct(backend); }
    };

private:
    friend class Transaction;
    friend class TableSnapshot;
    Store();
    ~Store();
    // A single statement run again after that many serialization failures
    // gives up.
    static constexpr int kAttempts = 25;
    // A save that the server keeps cancelling is run again for this long
    // before the clerk is told. A busy server cancels a serializable save
    // that conflicts with nobody while another long transaction on it, in
    // any database, keeps its old ones in view (its conflict tracking then
    // takes them as overlapping): that lasts as long as that transaction,
    // seconds rather than the few milliseconds another desk's save takes.
    static constexpr int kRetryingMs = 15000;
    // Between two attempts to reach a server that is starting again.
    static constexpr int kReconnectPauseMs = 200;
    static bool isAlive(const QSqlDatabase &db);
    static QString newConnectionName(const QString &what);
    static void drop(QSqlDatabase &db, const QString &name);
    void openIn(const DatabaseLocation &location, const Options &options);

    // --- SQLite (storesqlite.cpp; its damage in integrity/storedamage.cpp) ---
    void openSqlite(const Options &options);
    // The SQLite connection of the data folder with the catalogue attached,
    // and what it is set to once the file is found sound.
    void connectSqlite();
    void setJournal();
    void disconnect();
    void removeLeftovers();
    bool catalogueListsABackup() const;
    // Whether the operators and the catalogue can be read (a clerk can log in
    // and restore).
    bool readable();
    void keepCopy();
    void putAside(const QString &details);
    // Before a write: the first background check is over, and the file is
    // the one opened.
    void beforeWrite();
    // The errno of the main connection's last failed call to the system.
    int systemError();

    // --- a server (storeserver.cpp) -------------------------------------------
    void openServer();
    void setUpServerSession();
    // This desk's backup catalogue, a SQLite file of the data folder.
    void openCatalogue();
    void createMissingServerTables();
    void listenToOtherDesks();
    // retrying() of the outermost save on a server: in its turn, run again
    // after a serialization failure.
    void saveInTurn(const std::function<void()> &save);

    [[noreturn]] void fail(Link &link, const QSqlError &error, const QString &sql);
    Link &linkFor(const TableDef &table);
    QSqlQuery run(Link &link, const QString &sql, const QVariantList &values);

    DatabaseLocation m_location;
    Link m_main;
    Link m_catalogue;        // server only; on SQLite the catalogue is attached to the main link
    QSqlDatabase m_listener; // server only: hears what other desks wrote
    std::unique_ptr<QTimer> m_listenCheck;
    qint64 m_serverProcess = 0; // the server process of the main link, to tell our own writes
    bool m_newsMissed = false;  // a connection was made again: the windows read everything again
    QElapsedTimer m_gaveUp;     // since the server last stayed away for a whole wait
    std::unique_ptr<FolderLock> m_lock;
    std::unique_ptr<DamageWatch> m_watch;
    std::unique_ptr<WalCheckpoints> m_checkpoints; // of the SQLite connection, closed before it
    bool m_damaged = false;
    QString m_damageCopy;
    QString m_setAside;
    bool m_foundMissing = false;
    quint64 m_fileId = 0; // the opened file's inode
    std::shared_ptr<ReaderPool> m_readers;
};

// The tables as they were at one moment, for as long as the object lives:
// on a server a connection of its own in a REPEATABLE READ, READ ONLY
// transaction, so that other desks' saves meanwhile are not seen (a backup
// over several disks is of one moment). On SQLite it reads on the store's
// own connection: nothing else writes while this desk's backup runs.
class TableSnapshot {
public:
    explicit TableSnapshot(Store &store);
    ~TableSnapshot();
    TableSnapshot(const TableSnapshot &) = delete;
    TableSnapshot &operator=(const TableSnapshot &) = delete;
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});

private:
    Store &m_store;
    Store::Link m_link; // server only
};

// One save that writes several rows or tables: BEGIN IMMEDIATE (SQLite) or
// a SERIALIZABLE transaction (server, where the checks a save makes hold at
// its commit or the commit fails and Store::retrying runs it again) when it
// is made, COMMIT by commit(), ROLLBACK when it goes out of scope
// uncommitted (a failure thrown half way leaves nothing behind). Nested
// transactions join the outermost one.
class Transaction {
public:
    explicit Transaction(Store &store = Store::current());
    // A transaction on the connection that holds the table.
    Transaction(Store &store, const TableDef &table);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    void begin();
    Store &m_store;
    Store::Link &m_link;
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace vestrolo
