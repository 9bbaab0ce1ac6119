// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testserver.h"

#include "store/sql/serversetup.h"
#include "store/sql/storeerror.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace vestrolo::test {

namespace {

// The server's maintenance connection of this test process.
QSqlDatabase administration()
{
    // The connection stays registered under this fixed name, so later calls reuse one login.
    const QString name = QStringLiteral("vestrolo-test-administration");
    // A test that restarted the server finds this connection gone: it is made again.
    if (QSqlDatabase::contains(name)) {
        // A connection can still look open here after the server ended it, so only a real round
        // trip tells.
        QSqlDatabase db = QSqlDatabase::database(name);
        if (QSqlQuery(db).exec(QStringLiteral("SELECT 1")))
            return db;
        // Connect options only take effect on a closed connection.
        db.close();
    }
    // The false keeps Qt from opening a known connection at once; the options come first and
    // open() below reports the failure.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setConnectOptions(TestServer::connectionString());
    if (!db.open())
        qFatal("cannot reach the test server (VESTROLO_TEST_POSTGRES): %s", qPrintable(db.lastError().text()));
    // Keeps out notices, such as those of DROP ... IF EXISTS for something missing. The setting
    // belongs to the session, so each new login repeats it.
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = 'warning'"));
    return db;
}

// A failing statement ends the whole test process, so callers have no result to check.
void run(const QString &sql)
{
    QSqlQuery query(administration());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

} // namespace

bool TestServer::inUse() { return !connectionString().isEmpty(); }

// Read anew on each call; unset and blank both give an empty string, which means no server.
QString TestServer::connectionString() { return qEnvironmentVariable("VESTROLO_TEST_POSTGRES").trimmed(); }

bool TestServer::asDeskRole() { return inUse() && qEnvironmentVariableIntValue("VESTROLO_TEST_DESK_ROLE") == 1; }

namespace {
// PostgreSQL roles belong to the whole server, not to one database. Deriving them from the unique
// database name keeps tests apart and lets dropDatabase() find them again.
ServerSetup::Roles rolesOf(const QString &database)
{
    return {database, database + QStringLiteral("_owner"), database + QStringLiteral("_desk")};
}
} // namespace

QString TestServer::deskConnectionString(const QString &database)
{
    QString login = connectionString();
    // Of two equal keywords libpq takes the later one.
    if (asDeskRole())
        login += QStringLiteral(" user=%1").arg(rolesOf(database).desk);
    // Placed last, this dbname also wins over one in the variable.
    return login + QStringLiteral(" dbname='%1'").arg(database);
}

void TestServer::administer(const QString &database, const QString &sql)
{
    // The inner block ends the query and the handle before removeDatabase(), which must not find
    // the connection still in use.
    const QString name = QStringLiteral("vestrolo-test-administer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(connectionString() + QStringLiteral(" dbname='%1'").arg(database));
        QSqlQuery query(db);
        if (!db.open() || !query.exec(sql))
            qFatal("%s: %s %s", qPrintable(sql), qPrintable(db.lastError().text()), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

QString TestServer::createDatabase()
{
    // The process id and 12 hex digits keep parallel runs apart. Even with "_owner" added the name
    // stays below PostgreSQL's limit of 63 bytes.
    const QString name = QStringLiteral("vestrolo_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (asDeskRole()) {
        // Removed with its contents when the block ends.
        const QTemporaryDir scratch;
        try {
            ServerSetup::run(connectionString(), rolesOf(name), scratch.path());
        } catch (const StoreError &error) {
            qFatal("setting up %s: %s", qPrintable(name), qPrintable(error.message()));
        }
        return name;
    }
    // Only template0 may be copied with an encoding and locale other than the template's own.
    run(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
    return name;
}

void TestServer::dropDatabase(const QString &name)
{
    run(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    // The roles go after the database, because PostgreSQL refuses to drop a role that still owns
    // something.
    if (asDeskRole()) {
        const ServerSetup::Roles roles = rolesOf(name);
        run(QStringLiteral("DROP ROLE IF EXISTS \"%1\", \"%2\"").arg(roles.desk, roles.owner));
    }
}

QString TestServer::configuration(const QString &database)
{
    QString text = QStringLiteral("[database]\nname=%1\n").arg(database);
    // Expects pairs without blanks around the equals sign or inside a value.
    for (const QString &pair : connectionString().split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = pair.left(equals);
        // Other keywords, a password among them, stay out of the text. The administrator's user
        // gives way to the desk role added below.
        if (key == u"host" || key == u"port" || (key == u"user" && !asDeskRole()) || key == u"sslmode" || key == u"sslrootcert")
            text += key + u'=' + pair.mid(equals + 1) + u'\n';
    }
    if (asDeskRole())
        text += QStringLiteral("user=%1\n").arg(rolesOf(database).desk);
    return text;
}

QSqlDatabase TestServer::connect(const QString &database, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setConnectOptions(deskConnectionString(database));
    // Numerics arrive as text, not rounded through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        qFatal("cannot reach the test database %s: %s", qPrintable(database), qPrintable(db.lastError().text()));
    return db;
}

} // namespace vestrolo::test
