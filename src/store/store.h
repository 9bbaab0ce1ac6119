#pragma once

#include "store/dialect.h"
#include "store/location.h"
#include "store/row.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vestrolo {

class Table;

// The database `roommanage` and the backup catalogue `bak`. One connection
// serves the whole run. On SQLite both live in one data folder, the
// connection set to a WAL journal with synchronous=FULL so that a save
// reported as done survives a power cut. On a PostgreSQL server the tables
// live on the server, which several desks share, and the catalogue stays in
// this desk's data folder (the backups it lists are written on this desk).
class Store {
public:
    // The folder `database` under the user's application data location.
    static QString defaultDataFolder();

    // Opens (creating on first start) the SQLite database in the folder.
    // Throws StoreError with a message for the user when the folder cannot
    // be created or written; nothing half-written stays behind then.
    static Store &open(const QString &dataFolder);
    // Opens the database at the location; an empty server database gets the
    // tables. Throws StoreError when the server cannot be reached or refuses.
    static Store &open(const DatabaseLocation &location);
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

    Table table(const QString &name);

    // Runs one statement whose text comes from the code, with bound values.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // The same on the connection that holds the table.
    QSqlQuery execFor(const TableDef &table, const QString &sql, const QVariantList &values = {});
    bool inTransaction() const { return m_main.depth > 0; }
    // The database that holds the table (on a server the backup catalogue
    // is this desk's SQLite file).
    Backend backendFor(const TableDef &table);
    // The backend of the store that is open or being opened.
    static Backend activeBackend();

    // Runs one save: `save` makes its Transaction, checks what it must and
    // writes. The saves of all desks take turns: on a server each waits for
    // the one before it to commit before its transaction begins (SQLite's
    // write transaction does the same for one desk), so that it reads what
    // that one wrote. A save that another writer's commit still made
    // impossible is undone and run again from the start, a few times at
    // most, without asking the clerk anything again: `save` reads inside its
    // transaction everything it checks and sets every result anew on each
    // run. Inside another transaction it simply runs (the outermost save is
    // the one that is run again).
    void retrying(const std::function<void()> &save);

    // How many other desks' programs are connected to the server now (0 on
    // SQLite, where there is only this one).
    int otherDesks();

    // Conversions between a row's values and what the open database stores.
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
    };

private:
    friend class Transaction;
    friend class TableSnapshot;
    Store() = default;
    ~Store();
    void openIn(const DatabaseLocation &location);
    void openSqlite();
    void openServer();
    void openCatalogue(Link &link);
    void createMissingTables();
    void createMissingServerTables();
    void listenToOtherDesks();
    Link &linkFor(const TableDef &table);
    QSqlQuery run(Link &link, const QString &sql, const QVariantList &values);

    DatabaseLocation m_location;
    Link m_main;
    Link m_catalogue;            // server only; on SQLite the catalogue is attached to the main link
    QSqlDatabase m_listener;     // server only: hears what other desks wrote
    qint64 m_serverProcess = 0;  // the server process of the main link, to tell our own writes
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
