#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace vestrolo {

class Store;

// Connections that read the store's database beside its own connection, one
// for each snapshot. Idle ones are kept for the next snapshot; closing the
// store closes them (one still in use closes when its snapshot ends).
class ReaderPool {
public:
    ReaderPool(const QString &databasePath, const QString &catalogPath);
    ~ReaderPool();
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    // An open connection's name, idle or new. Throws StoreError.
    QString take();
    // A connection no longer in use; kept while few are idle.
    void giveBack(const QString &name);
    // Closes and forgets a connection.
    static void closeConnection(const QString &name);

private:
    QString m_databasePath;
    QString m_catalogPath;
    std::vector<QString> m_idle;
};

// A read transaction on a connection of its own. Whatever it reads shows the
// database as it was at its first read, whatever the store's connection
// commits later: in WAL mode SQLite keeps the pages such a reader needs until
// it ends. It ends when dropped; until then a checkpoint cannot move the WAL
// past the snapshot's moment, so the WAL grows by what is written meanwhile.
class Snapshot {
public:
    explicit Snapshot(Store &store);
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    sqlite3 *handle() const { return m_handle; }

private:
    std::weak_ptr<ReaderPool> m_pool;
    QString m_name;
    sqlite3 *m_handle = nullptr;
};

// The SQLite handle under a Qt connection (nullptr for another driver).
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace vestrolo
