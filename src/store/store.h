#pragma once

#include "store/databasecheck.h"
#include "store/row.h"
#include "store/schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace vestrolo {

class DamageWatch;
class FolderLock;
class Table;

// The database `roommanage` and the backup catalogue `bak` of one data
// folder. One connection serves the whole run; every connection is set to a
// WAL journal with synchronous=FULL so that a save reported as done survives
// a power cut.
//
// Opening a data folder takes it for this program alone, removes what an
// interrupted restore left, checks the file for damage and brings the tables
// of an older layout up to date. A damaged file is never written again: the
// store keeps it for reading, puts a copy of it beside it and refuses every
// save until a restore replaces it. A file that nothing can be read from is
// set aside under another name, untouched, and a new database takes its
// place, so that the clerk can log in and restore.
class Store {
public:
    struct Options {
        // Files up to this size get a check of every page at start; larger
        // ones a check of their structure, and every page in the background.
        qint64 fullCheckAtStartBelow = DatabaseCheck::kFullCheckAtStartBelow;
    };

    // The folder `database` under the user's application data location.
    static QString defaultDataFolder();

    // Opens (creating on first start) the database in the folder. Throws
    // StoreError with a message for the user when the folder cannot be
    // used (another program has it, it cannot be written, the tables are of
    // a layout this program cannot bring up to date); nothing is written then.
    // A damaged file opens: isDamaged() tells.
    static Store &open(const QString &dataFolder);
    static Store &open(const QString &dataFolder, const Options &options);
    // The open store of this run; throws StoreError when none is open.
    static Store &current();
    static bool isOpen();
    static void close();

    QString dataFolder() const { return m_folder; }
    QString databasePath() const;
    QString catalogPath() const;
    QSqlDatabase &connection() { return m_db; }

    Table table(const QString &name);

    // Runs one statement whose text comes from the code, with bound values.
    // A failure throws StoreError telling in Chinese what happened; the
    // driver's text goes to the details and the log.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // Every statement of a write goes through here so that the first write
    // of an implicit save opens nothing half-done: see Transaction.
    bool inTransaction() const { return m_transactionDepth > 0; }

    // --- damage ---------------------------------------------------------------
    bool isDamaged() const { return m_damaged; }
    // What the clerk is told: what is wrong, where the copy is, and the last
    // backup to restore.
    QString damageMessage() const;
    // The copy of the damaged file (its folder), empty when it could not be made.
    QString damageCopy() const { return m_damageCopy; }
    // A file that nothing could be read from was set aside under this name
    // at start, and the store opened a new, empty database.
    QString setAside() const { return m_setAside; }
    // From now on nothing is written to the database: every write is refused
    // and the journal is never copied back into the file. A copy of the file
    // is put beside it. `details` says what was found, for the log.
    void markDamaged(const QString &details);
    // SQLite's full check of every page (before a backup); false, with the
    // store marked damaged, when the file is damaged.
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

    // Appends a line to the data folder's log.
    void log(const QString &what, const QString &details = {}) const;

    // A date that can be stored and read back: years 1 to 9999.
    static bool isStorableDate(const QDate &date);
    // Conversions between a row's values and what SQLite stores. A value out
    // of range (an amount beyond ±999,999,999,999.99, a date beyond the
    // year 9999) is refused with StoreError.
    static QVariant toStored(const ColumnDef &column, const QVariant &value);
    static QVariant fromStored(const ColumnDef &column, const QVariant &stored);
    static QVariant emptyValue(const ColumnDef &column);

private:
    friend class Transaction;
    Store();
    ~Store();
    void openIn(const QString &folder, const Options &options);
    void connect();
    void disconnect();
    void setJournal();
    sqlite3 *handle();
    void removeLeftovers();
    // Whether the operators and the catalogue can be read (a clerk can log in
    // and restore).
    bool readable();
    void keepCopy();
    void putAside(const QString &details);
    bool catalogueListsABackup() const;
    // Before a write: the first background check is over, and the file is
    // the one opened.
    void beforeWrite();

    QSqlDatabase m_db;
    QString m_folder;
    QString m_connectionName;
    int m_transactionDepth = 0;
    std::unique_ptr<FolderLock> m_lock;
    std::unique_ptr<DamageWatch> m_watch;
    bool m_damaged = false;
    QString m_damageCopy;
    QString m_setAside;
    quint64 m_fileId = 0; // the opened file's inode
};

// One save that writes several rows or tables: BEGIN IMMEDIATE when it is
// made, COMMIT by commit(), ROLLBACK when it goes out of scope uncommitted
// (a failure thrown half way leaves nothing behind). Nested transactions
// join the outermost one.
class Transaction {
public:
    explicit Transaction(Store &store = Store::current());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Store &m_store;
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace vestrolo
