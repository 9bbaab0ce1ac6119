#pragma once

#include "store/row.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace vestrolo {

class ReaderPool;
class Table;

// The database `roommanage` and the backup catalogue `bak` of one data
// folder. One connection serves the whole run; every connection is set to a
// WAL journal with synchronous=FULL so that a save reported as done survives
// a power cut.
class Store {
public:
    // The folder `database` under the user's application data location.
    static QString defaultDataFolder();

    // Opens (creating on first start) the database in the folder. Throws
    // StoreError with a message for the user when the folder cannot be
    // created or written; nothing half-written stays behind then.
    static Store &open(const QString &dataFolder);
    // The open store of this run; throws StoreError when none is open.
    static Store &current();
    static bool isOpen();
    static void close();

    // What every connection that writes the database is set to.
    static QStringList connectionSettings();

    QString dataFolder() const { return m_folder; }
    QString databasePath() const;
    QString catalogPath() const;
    QSqlDatabase &connection() { return m_db; }
    // The SQLite handle of the connection, for what Qt's driver does not offer.
    sqlite3 *handle() const { return m_handle; }
    // The connections that query results read their snapshots through.
    std::shared_ptr<ReaderPool> readers() const { return m_readers; }

    Table table(const QString &name);

    // Runs one statement whose text comes from the code, with bound values.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // A statement prepared once, for run() again and again with new values.
    QSqlQuery prepared(const QString &sql);
    static void run(QSqlQuery &query, const QVariantList &values);
    // Every statement of a write goes through here so that the first write
    // of an implicit save opens nothing half-done: see Transaction.
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Conversions between a row's values and what SQLite stores.
    static QVariant toStored(const ColumnDef &column, const QVariant &value);
    static QVariant fromStored(const ColumnDef &column, const QVariant &stored);
    static QVariant emptyValue(const ColumnDef &column);

private:
    friend class Transaction;
    Store() = default;
    ~Store();
    void openIn(const QString &folder);
    void createMissingTables();

    QSqlDatabase m_db;
    sqlite3 *m_handle = nullptr;
    std::shared_ptr<ReaderPool> m_readers;
    QString m_folder;
    QString m_connectionName;
    int m_transactionDepth = 0;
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
