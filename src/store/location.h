// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/dialect.h"

#include <QString>

namespace vestrolo {

// Where the house's data lives: the SQLite database in this desk's data
// folder (the default, nothing to set up), or a PostgreSQL server that
// several desks share. On a server the data folder still holds this desk's
// backup catalogue and the copies a restore reads.
//
// ~/.config/Vestrolo/Vestrolo.conf names a server in the group [database]:
//   host=, port=, name= (the database), user=; or service= (an entry of
//   libpq's pg_service.conf). The password comes from libpq's password file
//   (~/.pgpass) or the service file, never from this configuration.
//   sslmode= and sslrootcert= (the certificate of the house's own CA) say how
//   the connection is encrypted; a host that is not this machine (its Unix
//   socket or loopback) gets verify-full unless sslmode says otherwise.
struct DatabaseLocation {
    Backend backend = Backend::SQLite;
    QString dataFolder;
    // The server, as libpq connection keywords.
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString options; // further keywords ("service=...", or a whole connection string)
    QString sslMode;
    QString sslRootCert;

    static DatabaseLocation sqlite(const QString &dataFolder);
    // A server given by a libpq connection string; a database name, when
    // given, replaces the one the string names.
    static DatabaseLocation server(const QString &connectionString, const QString &dataFolder, const QString &database = {});
    // What the configuration names, with `dataFolder` for what stays on this
    // desk. Throws StoreError when it holds a password.
    static DatabaseLocation configured(const QString &dataFolder);

    // One line for the about box: which database is in use.
    QString described() const;
    // Every libpq keyword beside host, port, dbname and user.
    QString connectOptions() const;
    // Whether the host is this machine: its Unix socket (none named, or a
    // folder) or loopback.
    static bool isThisMachine(const QString &host);
    // What the clerk is told at start and in the about box when guests' data
    // cross the network without an encryption that checks the server's
    // certificate and name (sslmode other than verify-full for a host that is
    // not this machine); empty otherwise.
    QString encryptionWarning() const;
};

} // namespace vestrolo
