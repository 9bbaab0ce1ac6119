// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "testserver.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace vestrolo::test {

namespace {

// The server's maintenance connection of this test process.
QSqlDatabase administration()
{
    const QString name = QStringLiteral("vestrolo-test-administration");
    // A test that restarted the server finds this connection gone: it is made again.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (QSqlQuery(db).exec(QStringLiteral("SELECT 1")))
            return db;
        db.close();
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setConnectOptions(TestServer::connectionString());
    if (!db.open())
        qFatal("cannot reach the test server (VESTROLO_TEST_POSTGRES): %s", qPrintable(db.lastError().text()));
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = 'warning'"));
    return db;
}

void run(const QString &sql)
{
    QSqlQuery query(administration());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

} // namespace

bool TestServer::inUse() { return !connectionString().isEmpty(); }

QString TestServer::connectionString() { return qEnvironmentVariable("VESTROLO_TEST_POSTGRES").trimmed(); }

QString TestServer::createDatabase()
{
    const QString name = QStringLiteral("vestrolo_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    run(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
    return name;
}

void TestServer::dropDatabase(const QString &name)
{
    run(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

QString TestServer::configuration(const QString &database)
{
    QString text = QStringLiteral("[database]\nname=%1\n").arg(database);
    for (const QString &pair : connectionString().split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = pair.left(equals);
        if (key == u"host" || key == u"port" || key == u"user" || key == u"sslmode" || key == u"sslrootcert")
            text += key + u'=' + pair.mid(equals + 1) + u'\n';
    }
    return text;
}

QSqlDatabase TestServer::connect(const QString &database, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setConnectOptions(connectionString() + QStringLiteral(" dbname='%1'").arg(database));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        qFatal("cannot reach the test database %s: %s", qPrintable(database), qPrintable(db.lastError().text()));
    return db;
}

} // namespace vestrolo::test
