// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/serversetup.h"

#include "store/location.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

namespace vestrolo {

namespace {

// A literal of the server's SQL: roles and databases are named in
// statements that take no bound values.
QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// Without values the SQL runs directly, as statements such as CREATE ROLE cannot be prepared; with
// values it is prepared first and they are bound in order. Either way a failure throws, so callers
// need not check the query.
QSqlQuery execute(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    const bool ok = values.isEmpty() ? query.exec(sql) : (query.prepare(sql) && [&] {
        for (const QVariant &v : values)
            query.addBindValue(v);
        return query.exec();
    }());
    if (!ok)
        throw StoreError(QStringLiteral("设置数据库服务器失败：%1").arg(query.lastError().text()));
    return query;
}

// True when at least one row comes back; `sql` needs exactly one placeholder, which takes `name`.
bool exists(QSqlDatabase &db, const QString &sql, const QString &name)
{
    QSqlQuery q = execute(db, sql, {name});
    return q.next();
}

// A connection to `database` over the superuser's connection string.
struct Connection {
    // Qt registers connections by name, and a fresh id for each keeps one from replacing another.
    QString name = QStringLiteral("vestrolo-setup-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QSqlDatabase db;
    Connection(const QString &superuser, const QString &database)
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // An empty `database` leaves the choice to the superuser's string. Otherwise dbname is
        // appended, and libpq lets the last setting of a keyword win: "user=postgres" with
        // roommanage becomes "user=postgres dbname='roommanage'".
        db.setConnectOptions(database.isEmpty() ? superuser : superuser + QStringLiteral(" dbname=%1").arg(literal(database)));
        if (!db.open())
            throw StoreError(QStringLiteral("无法连接数据库服务器：%1").arg(db.lastError().text()));
        execute(db, QStringLiteral("SET client_min_messages = 'warning'"));
    }
    ~Connection()
    {
        db.close();
        // The member must let go of the connection before removeDatabase(), which otherwise warns
        // that it is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

} // namespace

void ServerSetup::grantDesk(QSqlDatabase &db, const std::vector<TableDef> &tables, const QString &desk)
{
    execute(db, QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(quoted(desk)));
    for (const TableDef &def : tables) {
        const QString table = quoted(def.name);
        // Revoking first makes a second run exact: a table that has since become append-only drops
        // from four rights to SELECT and INSERT, where a GRANT alone would only add.
        execute(db, QStringLiteral("REVOKE ALL ON %1 FROM %2").arg(table, quoted(desk)));
        execute(db, QStringLiteral("GRANT %1 ON %2 TO %3")
                    .arg(def.appendOnly ? QStringLiteral("SELECT, INSERT") : QStringLiteral("SELECT, INSERT, UPDATE, DELETE"),
                         table, quoted(desk)));
        // The function parses its first argument as an identifier, hence the quoted name. It
        // yields null when no sequence belongs to the rowid column, and the table then needs no
        // sequence rights.
        QSqlQuery sequence = execute(db, QStringLiteral("SELECT pg_get_serial_sequence(?, 'rowid')"), {table});
        if (sequence.next() && !sequence.value(0).isNull()) {
            // The server returns the sequence's name already qualified and quoted where needed, so
            // it goes in without quoted(). USAGE allows nextval, which an insert needs, but not
            // setval.
            execute(db, QStringLiteral("REVOKE ALL ON SEQUENCE %1 FROM %2").arg(sequence.value(0).toString(), quoted(desk)));
            execute(db, QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(sequence.value(0).toString(), quoted(desk)));
        }
    }
}

// Works in stages whose order matters: roles and database over the first connection, schema rights
// inside the new database, tables through Store, then ownership and the desk's rights. Roles and a
// database already there are kept, so it can be run again.
void ServerSetup::run(const QString &superuser, const Roles &roles, const QString &scratchFolder)
{
    {
        Connection server(superuser, {});
        for (const QString &role : {roles.owner, roles.desk})
            if (!exists(server.db, QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"), role))
                execute(server.db, QStringLiteral("CREATE ROLE %1 LOGIN").arg(quoted(role)));
        // template0 is needed because a locale other than the template's is refused with
        // template1. An existing database keeps the encoding and collation it was made with.
        if (!exists(server.db, QStringLiteral("SELECT 1 FROM pg_catalog.pg_database WHERE datname = ?"), roles.database))
            execute(server.db, QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8' "
                                                    "LC_COLLATE 'C' LC_CTYPE 'C'")
                                         .arg(quoted(roles.database), quoted(roles.owner)));
        // A house whose desk made the tables itself moves them to the owner.
        execute(server.db, QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quoted(roles.database), quoted(roles.owner)));
        // Only the roles named here reach the house's database; the desk
        // makes temporary tables while it restores a backup.
        execute(server.db, QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(quoted(roles.database)));
        // CONNECT normally reaches a role through PUBLIC, so after the REVOKE above the desk could
        // not log in to this database without its own grant.
        execute(server.db,
                      QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(quoted(roles.database), quoted(roles.desk)));
    }
    {
        // Schema rights belong to the database one is connected to, so the first connection cannot
        // set them.
        Connection house(superuser, roles.database);
        // Only the owner makes tables; the desk may look names up.
        execute(house.db, QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        // Must come before the store is opened below: with CREATE gone from PUBLIC, the owner's
        // role could otherwise be unable to make its tables there.
        execute(house.db, QStringLiteral("GRANT ALL ON SCHEMA public TO %1").arg(quoted(roles.owner)));
    }
    // The tables are the owner's, made as a desk makes them on an empty
    // database (the superuser's session takes the owner's role).
    Store::open(DatabaseLocation::server(superuser + QStringLiteral(" options=%1").arg(literal(u"-crole=" + roles.owner)),
                                         scratchFolder, roles.database));
    // The store was opened only for the tables that opening it makes; the rest runs as the
    // superuser again.
    Store::close();
    Connection house(superuser, roles.database);
    // Ownership is settled before grantDesk(), since a desk that still owned a table would keep an
    // owner's power over it whatever is revoked.
    for (const TableDef &def : Schema::tables())
        execute(house.db, QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(quoted(def.name), quoted(roles.owner)));
    execute(house.db, QStringLiteral("ALTER FUNCTION vestrolo_announce() OWNER TO %1").arg(quoted(roles.owner)));
    grantDesk(house.db, Schema::tables(), roles.desk);
}

// Returns 2 for a wrong number of arguments, 1 when the setup throws StoreError and 0 on success.
int ServerSetup::fromCommandLine(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.isEmpty() || arguments.size() > 4) {
        err << "usage: vestrolo --setup-server CONNECTION [DATABASE [OWNER [DESK]]]\n"
               "  CONNECTION: a libpq connection string of a superuser, e.g. 'host=db.hotel.lan user=postgres'\n";
        return 2;
    }
    Roles roles;
    // Arguments count by position and those left out keep the defaults of Roles, so naming the
    // desk means giving database and owner too.
    if (arguments.size() > 1)
        roles.database = arguments[1];
    if (arguments.size() > 2)
        roles.owner = arguments[2];
    if (arguments.size() > 3)
        roles.desk = arguments[3];
    // Declared outside the try block so that the folder lasts through run(); it is deleted with
    // its contents on return.
    const QTemporaryDir scratch;
    try {
        run(arguments[0], roles, scratch.path());
    } catch (const StoreError &error) {
        err << error.message() << '\n';
        return 1;
    }
    out << QStringLiteral("数据库 %1 已经设置好：表的所有者 %2，前台用户 %3（只能读写数据）。\n")
               .arg(roles.database, roles.owner, roles.desk);
    return 0;
}

} // namespace vestrolo
