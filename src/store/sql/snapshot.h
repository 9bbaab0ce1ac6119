// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
    // Readers of the database of the store's connection `main`; on SQLite
    // they attach the catalogue at `catalogPath` as the store does.
    ReaderPool(const QSqlDatabase &main, const QString &catalogPath);
    ~ReaderPool();
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    bool isServer() const { return m_server; }
    // An open connection's name, idle or new. Throws StoreError.
    QString take();
    // A connection no longer in use; kept while few are idle.
    void giveBack(const QString &name);
    // Closes and forgets a connection.
    static void closeConnection(const QString &name);

private:
    QString openSqlite();
    QString openServer();

    QString m_mainName;
    QString m_databasePath;
    QString m_catalogPath;
    bool m_server = false;
    std::vector<QString> m_idle;
};

// A read transaction on a connection of its own. Whatever it reads shows the
// database as it was at its first read, whatever the store's connection (or,
// on a server, another desk) commits later. On SQLite, in WAL mode, the
// pages such a reader needs are kept until it ends, so a checkpoint cannot
// move the WAL past the snapshot's moment and the WAL grows by what is
// written meanwhile. On a server it is a REPEATABLE READ, READ ONLY
// transaction, which keeps the rows it sees from being vacuumed. It ends
// when dropped.
class Snapshot {
public:
    explicit Snapshot(Store &store);
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    QSqlDatabase connection() const;

private:
    bool begin();

    std::weak_ptr<ReaderPool> m_pool;
    QString m_name;
};

// The SQLite handle under a Qt connection (nullptr for another driver).
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace vestrolo
