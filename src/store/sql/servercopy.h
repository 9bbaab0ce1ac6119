// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

typedef struct pg_conn PGconn;

namespace vestrolo {

class Store;

// Rows sent to a server's table by COPY ... FROM STDIN on the store's own
// connection (inside its open transaction), which Qt's driver does not
// offer: many times quicker than INSERT statements with bound values.
// A failure throws StoreError as a failed statement does; the transaction
// is then over on the server (Transaction rolls it back).
class ServerCopy {
public:
    ServerCopy(Store &store, const QString &copySql);
    ~ServerCopy();
    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // Lines in COPY's text format.
    void send(const QByteArray &lines);
    // Ends the rows; throws when the server refused them.
    void finish();

    // A value as the server stores it (Dialect::toStored), escaped for
    // COPY's text format.
    static void appendValue(QByteArray &line, const QVariant &stored);

private:
    [[noreturn]] void fail(const QString &sqlState, const QString &text);
    Store &m_store;
    QString m_sql;
    PGconn *m_connection = nullptr;
    bool m_open = false;
};

} // namespace vestrolo
