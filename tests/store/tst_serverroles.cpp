// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Roles of least privilege on the server: vestrolo --setup-server makes the
// database, its owner and a desk role that may only read and write rows; a
// desk missing a right is told which right of which role. (That the desk
// role does every save of the desks is shown by the suites run with
// VESTROLO_TEST_DESK_ROLE=1.)
#include "store/sql/serversetup.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "testserver.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class ServerRolesTest : public QObject {
    Q_OBJECT

    // A statement as the administrator on the maintenance database.
    static void administer(const QString &sql) { TestServer::administer(u"postgres"_qs, sql); }

    // The host's store opened again as `role`, as a desk configured with it.
    static void openAs(TestHost &host, const QString &role)
    {
        Store::open(DatabaseLocation::server(TestServer::connectionString() + u" user="_qs + role, host.dataFolder(),
                                             host.serverDatabase()));
    }

    // A connection to the database as `user` (empty: the administrator).
    static QSqlDatabase connectAs(const QString &database, const QString &user, const QString &name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_qs, name);
        db.setConnectOptions(TestServer::connectionString() + (user.isEmpty() ? QString() : u" user="_qs + user)
                             + u" dbname="_qs + database);
        if (!db.open())
            qFatal("%s", qPrintable(db.lastError().text()));
        return db;
    }

    static QString noticeTexts(TestHost &host)
    {
        QStringList texts;
        for (const Box &box : host.messages().boxes())
            texts << box.text;
        return texts.join(u'\n');
    }

private slots:
    void init()
    {
        if (!TestServer::inUse())
            QSKIP("needs the test server (VESTROLO_TEST_POSTGRES)");
    }

    void theSetUpMakesTablesOfTheOwnerAndADeskThatOnlyReadsAndWritesRows()
    {
        const QString database = u"vestrolo_roles_%1"_qs.arg(QCoreApplication::applicationPid());
        const QString owner = database + u"_owner"_qs, desk = database + u"_desk"_qs;
        auto setUp = [&] {
            QProcess program;
            program.start(QStringLiteral(VESTROLO_EXECUTABLE),
                          {u"--setup-server"_qs, TestServer::connectionString(), database, owner, desk});
            QVERIFY(program.waitForFinished(60000));
            QCOMPARE(program.exitCode(), 0);
            QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).contains(u"已经设置好"_qs),
                     program.readAllStandardError().constData());
        };
        setUp();
        {
            QSqlDatabase db = connectAs(database, desk, u"desk"_qs);
            QSqlQuery q(db);
            QVERIFY(q.exec(u"INSERT INTO tabkflx (\"类型编号\", \"客房类型\") VALUES ('LX00001', '标准间')"_qs));
            QVERIFY(q.exec(u"UPDATE tabkflx SET \"客房类型\" = '单人间'"_qs));
            for (const QString &refused : {u"DROP TABLE tabkflx"_qs, u"TRUNCATE tabkflx"_qs, u"CREATE TABLE mine (a int)"_qs,
                                           u"ALTER TABLE tabkflx ADD COLUMN b int"_qs, u"CREATE INDEX mine ON tabkflx (\"价格\")"_qs}) {
                QVERIFY2(!q.exec(refused), qPrintable(refused));
                QCOMPARE(q.lastError().nativeErrorCode(), u"42501"_qs);
            }
            QVERIFY(q.exec(u"SELECT DISTINCT tableowner FROM pg_tables WHERE schemaname = 'public'"_qs));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), owner);
            QVERIFY(!q.next());
        }
        QSqlDatabase::removeDatabase(u"desk"_qs);
        // Run again (after an upgrade) it keeps the rows, and takes back
        // from the desk a table it had made itself.
        TestServer::administer(database, u"ALTER TABLE tabkflx OWNER TO \"%1\""_qs.arg(desk));
        setUp();
        {
            QSqlDatabase db = connectAs(database, {}, u"check"_qs);
            QSqlQuery q(db);
            QVERIFY(q.exec(u"SELECT \"客房类型\" FROM tabkflx"_qs) && q.next());
            QCOMPARE(q.value(0).toString(), u"单人间"_qs);
            QVERIFY(q.exec(u"SELECT tableowner FROM pg_tables WHERE tablename = 'tabkflx'"_qs) && q.next());
            QCOMPARE(q.value(0).toString(), owner);
        }
        QSqlDatabase::removeDatabase(u"check"_qs);
        administer(u"DROP DATABASE \"%1\" WITH (FORCE)"_qs.arg(database));
        administer(u"DROP ROLE \"%1\", \"%2\""_qs.arg(desk, owner));
    }

    // A role that may only connect meets the missing right at the first
    // read; a table marked append-only refuses the desk's deletes.
    void aMissingRightIsToldWithTheRoleAndTheRight_data()
    {
        QTest::addColumn<bool>("appendOnly");
        QTest::addColumn<QString>("told");
        QTest::newRow("connect only") << false << u"数据库用户 %1 没有数据表 tabkflx 的 SELECT 权限。"_qs;
        QTest::newRow("append-only table") << true << u"数据库用户 %1 没有数据表 tabkflx 的 UPDATE 或 DELETE 权限。"_qs;
    }
    void aMissingRightIsToldWithTheRoleAndTheRight()
    {
        QFETCH(bool, appendOnly);
        QFETCH(QString, told);
        QString role;
        {
            TestHost host;
            host.insert(Tables::roomTypes, Row().set(u"类型编号"_qs, u"LX00001"_qs).set(u"客房类型"_qs, u"标准间"_qs));
            role = host.serverDatabase() + u"_limited"_qs;
            administer(u"CREATE ROLE \"%1\" LOGIN"_qs.arg(role));
            TestServer::administer(host.serverDatabase(), u"GRANT CONNECT ON DATABASE \"%1\" TO \"%2\""_qs.arg(host.serverDatabase(), role));
            if (appendOnly) {
                std::vector<TableDef> tables = Schema::tables();
                for (TableDef &def : tables)
                    def.appendOnly = def.name == Tables::roomTypes;
                QSqlDatabase db = connectAs(host.serverDatabase(), {}, u"grants"_qs);
                ServerSetup::grantDesk(db, tables, role);
                QSqlQuery q(db);
                QVERIFY(q.exec(u"SELECT has_table_privilege('%1', 'tabkflx', 'SELECT'), has_table_privilege('%1', 'tabkflx', "
                               "'INSERT'), has_table_privilege('%1', 'tabkflx', 'UPDATE'), has_table_privilege('%1', "
                               "'tabkflx', 'DELETE'), has_table_privilege('%1', 'tabkfinfo', 'DELETE')"_qs.arg(role)));
                QVERIFY(q.next());
                QCOMPARE((QList<bool>{q.value(0).toBool(), q.value(1).toBool(), q.value(2).toBool(), q.value(3).toBool(),
                                      q.value(4).toBool()}),
                         (QList<bool>{true, true, false, false, true}));
            }
            QSqlDatabase::removeDatabase(u"grants"_qs);
            openAs(host, role);
            host.loginAs(1);
            Screen *screen = host.open(u"kflxmanage"_qs);
            if (appendOnly) {
                host.messages().answer({true});
                click(button(screen, u"删除"_qs));
            }
            QVERIFY2(noticeTexts(host).contains(told.arg(role)), qPrintable(noticeTexts(host)));
            QVERIFY(!noticeTexts(host).contains(u"只读"_qs));
            Store::open(host.location());
            QCOMPARE(host.rows(Tables::roomTypes).size(), size_t(1));
        }
        administer(u"DROP ROLE \"%1\""_qs.arg(role));
    }
};

QTEST_MAIN(ServerRolesTest)
#include "tst_serverroles.moc"
