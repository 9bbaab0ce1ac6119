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
QString connectionString();
// A new, empty database of its own (UTF-8, text compared by character code).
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
