// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

namespace vestrolo {

// Setting up a house's database on a PostgreSQL server for roles of least
// privilege: the database, an owner role that makes and owns the tables, and
// a desk role that only reads and writes rows. Run again after an upgrade
// that brings new tables, it makes them and grants them; rights a table no
// longer needs are taken back.
namespace ServerSetup {

struct Roles {
    QString database = QStringLiteral("roommanage");
    QString owner = QStringLiteral("vestrolo_owner");
    QString desk = QStringLiteral("frontdesk");
};

// Over `superuser`, a libpq connection string of a superuser (its dbname is
// the database it first connects to, postgres by default): creates the
// roles that are missing (LOGIN, no password: set one with psql's
// \password), the database owned by the owner (UTF-8, text compared by
// character code), the tables as the owner with the program's own table
// creation (`scratchFolder` holds the backup catalogue that opening a store
// makes; a store open before is closed), and the desk's rights. Throws
// StoreError with the server's text.
void run(const QString &superuser, const Roles &roles, const QString &scratchFolder);

// The desk role's rights on every table of `tables`, on a connection to the
// house's database as its owner or a superuser: SELECT, INSERT, UPDATE and
// DELETE (an append-only table: SELECT and INSERT alone), USAGE of the
// table's sequence; every other right it had on the table is revoked.
void grantDesk(QSqlDatabase &db, const std::vector<TableDef> &tables, const QString &desk);

// `vestrolo --setup-server CONNECTION [DATABASE [OWNER [DESK]]]`: the
// arguments after the option; prints what it did, or the failure on
// standard error. The program's exit status.
int fromCommandLine(const QStringList &arguments);

} // namespace ServerSetup

} // namespace vestrolo
