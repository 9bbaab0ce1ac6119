// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/location.h"

#include <QSqlDatabase>
#include <QString>

namespace vestrolo::test {

// The PostgreSQL server the tests run on when VESTROLO_TEST_POSTGRES holds a
// libpq connection string of a server on which they may create and drop
// databases of their own; without it every test runs on SQLite.
namespace TestServer {

bool inUse();
// The server's administrator's connection string.
QString connectionString();
// Whether the desks log in as the desk role of a database set up with
// vestrolo --setup-server (VESTROLO_TEST_DESK_ROLE=1 beside
// VESTROLO_TEST_POSTGRES), not as the administrator.
bool asDeskRole();
// The connection string a desk of the database logs in with.
QString deskConnectionString(const QString &database);
// Runs a statement on the database as the administrator (what only an
// owner may do: triggers and views of a test's own).
void administer(const QString &database, const QString &sql);
// A new, empty database of its own (UTF-8, text compared by character code);
// with the desk role, set up as --setup-server sets up a house's database.
QString createDatabase();
// Drops the database, ending the connections that are still in it.
void dropDatabase(const QString &name);
// A connection of the calling thread to the database, opened.
QSqlDatabase connect(const QString &database, const QString &connectionName);
// The group [database] of a desk's Vestrolo.conf that names the database
// on the test server (its host, port, user and TLS settings taken from the
// connection string).
QString configuration(const QString &database);

} // namespace TestServer

} // namespace vestrolo::test
