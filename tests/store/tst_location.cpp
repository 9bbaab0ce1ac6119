// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which database a desk works on: ~/.config/Vestrolo/Vestrolo.conf names a
// PostgreSQL server, or nothing and the desk keeps its own SQLite folder.
#include "store/backup/backupmedia.h"
#include "store/configuration.h"
#include "store/location.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "testhost.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

// Each test writes one configuration file, lets DatabaseLocation::configured() or BackupMedia read
// it, and compares what comes out. That file is the state they share, so init() and cleanup() run
// around every data row: the first moves the path into Qt's test folder, the second removes the
// file so that no row sees the settings of another.
class LocationTest : public QObject {
    Q_OBJECT

private:
    // Asks for the path anew each time. It must not be called before init() has switched the test
    // mode on, or it would name the clerk's real file.
    static QString configFile() { return Configuration::path(); }
    static void writeConfig(const QString &text)
    {
        // The test folder may not exist yet, and QFile does not create missing folders. The file
        // is flushed and closed when it goes out of scope, so the caller can read it back at once.
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

private slots:
    void init()
    {
        // Has to come before the first call of configFile(). If one of the checks below fails,
        // QtTest does not run the test function, and nothing is written to a wrong place.
        QStandardPaths::setTestModeEnabled(true);
        // Never the user's own configuration; the file is the one the
        // documentation names.
        QVERIFY(configFile().contains(u".qttest"_qs));
        QVERIFY(configFile().endsWith(u"/Vestrolo/Vestrolo.conf"_qs));
    }
    void cleanup() { QFile::remove(configFile()); }

    void theConfigurationNamesTheDatabase_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("described");
        QTest::newRow("nothing") << QString() << false << u"数据库：SQLite，位于 /data/database"_qs;
        QTest::newRow("only the diskette drive")
            << u"[backup]\ndriveA=/media/fd\n"_qs << false << u"数据库：SQLite，位于 /data/database"_qs;
        QTest::newRow("a server") << u"[database]\nhost=db.hotel.lan\nport=5433\nname=roommanage\nuser=desk\n"_qs << true
                                  << u"数据库：PostgreSQL，服务器 db.hotel.lan:5433，数据库 roommanage，用户 desk"_qs;
        QTest::newRow("a service") << u"[database]\nservice=hotel\n"_qs << true << u"数据库：PostgreSQL，service='hotel'"_qs;
        // A primary and its standby: the desk works on whichever takes writes.
        QTest::newRow("two hosts, one port")
            << u"[database]\nhost=db1.hotel.lan,db2.hotel.lan\nport=5432\nname=roommanage\n"_qs << true
            << u"数据库：PostgreSQL，服务器 db1.hotel.lan,db2.hotel.lan:5432，数据库 roommanage，target_session_attrs=read-write"_qs;
        // One port shared by two hosts is described beside them, as in the row above. A list of
        // ports moves to the connection keywords instead, and the blank after the comma is
        // dropped: "5432, 5433" becomes port=5432,5433.
        QTest::newRow("two hosts, a port each")
            << u"[database]\nhost=db1,db2\nport=5432, 5433\nname=roommanage\n"_qs << true
            << u"数据库：PostgreSQL，服务器 db1,db2，数据库 roommanage，port=5432,5433 target_session_attrs=read-write"_qs;
    }
    void theConfigurationNamesTheDatabase()
    {
        QFETCH(QString, config);
        QFETCH(bool, server);
        QFETCH(QString, described);
        writeConfig(config);
        const DatabaseLocation location = DatabaseLocation::configured(u"/data/database"_qs);
        QCOMPARE(location.backend == Backend::Postgres, server);
        // The data folder is kept even when a server is named, not only for SQLite.
        QCOMPARE(location.dataFolder, u"/data/database"_qs);
        QCOMPARE(location.described(), described);
    }

    // How the connection is encrypted: a host that is not this machine gets
    // verify-full unless the file says otherwise, and anything weaker for it
    // is warned of; this machine's socket and loopback keep libpq's default.
    void theEncryptionFollowsTheHost_data()
    {
        // The rows hold only the lines below the [database] heading, which the test puts in front.
        // An empty "keywords" means that nothing is added and libpq decides.
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<bool>("warned");
        QTest::newRow("another host") << u"host=db.hotel.lan\n"_qs << u"sslmode='verify-full'"_qs << false;
        QTest::newRow("another host, its CA")
            << u"host=10.0.0.5\nsslrootcert=/etc/vestrolo/ca.crt\n"_qs
            << u"sslmode='verify-full' sslrootcert='/etc/vestrolo/ca.crt'"_qs << false;
        QTest::newRow("another host, require") << u"host=db.hotel.lan\nsslmode=require\n"_qs << u"sslmode='require'"_qs << true;
        // verify-ca checks the certificate's issuer but not that it belongs to the host, so it
        // counts as weaker than verify-full and is warned of.
        QTest::newRow("another host, verify-ca") << u"host=db.hotel.lan\nsslmode=verify-ca\n"_qs << u"sslmode='verify-ca'"_qs
                                                 << true;
        QTest::newRow("one of two hosts elsewhere") << u"host=\"127.0.0.1,db.hotel.lan\"\n"_qs << u"target_session_attrs=read-write sslmode='verify-full'"_qs
                                                    << false;
        QTest::newRow("loopback") << u"host=127.0.0.1\n"_qs << QString() << false;
        QTest::newRow("localhost, disable") << u"host=localhost\nsslmode=disable\n"_qs << u"sslmode='disable'"_qs << false;
        // libpq takes a host that begins with a slash as the folder of a Unix socket, so no
        // network is crossed.
        QTest::newRow("the socket") << u"host=/run/postgresql\nname=roommanage\n"_qs << QString() << false;
        // The host stands in the service definition, not in this file, so no sslmode is added and
        // nothing is warned of.
        QTest::newRow("a service") << u"service=hotel\n"_qs << u"service='hotel'"_qs << false;
    }
    void theEncryptionFollowsTheHost()
    {
        QFETCH(QString, config);
        QFETCH(QString, keywords);
        QFETCH(bool, warned);
        writeConfig(u"[database]\n"_qs + config);
        const DatabaseLocation location = DatabaseLocation::configured(u"/data/database"_qs);
        // Compares the whole string, so the order of the keywords and their quoting are fixed too.
        QCOMPARE(location.connectOptions(), keywords);
        QCOMPARE(!location.encryptionWarning().isEmpty(), warned);
        // The warning has to name the mode in force, for example sslmode=require, so that the
        // clerk can find the line to change.
        if (warned)
            QVERIFY(location.encryptionWarning().contains(u"sslmode="_qs + location.sslMode));
    }

    // sslrootcert may name a file in the clerk's home.
    void theCertificateMayBeInTheHome()
    {
        writeConfig(u"[database]\nhost=db\nsslrootcert=~/.postgresql/house-ca.crt\n"_qs);
        // The tilde is a convention of the shell, not part of a file name, so the stored path must
        // already be the full one.
        QCOMPARE(DatabaseLocation::configured(u"/data/database"_qs).sslRootCert,
                 QDir::homePath() + u"/.postgresql/house-ca.crt"_qs);
    }

    // The same file names the folder that stands for drive A.
    void theDisketteDriveIsReadFromTheSameFile()
    {
        writeConfig(u"[backup]\ndriveA=/media/fd\n[database]\nhost=db\n"_qs);
        QCOMPARE(BackupMedia().driveA(), u"/media/fd"_qs);
    }

    // A password written into the configuration would lie there in clear:
    // the program refuses to start and says where the password belongs.
    void aPasswordInTheConfigurationIsRefused_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("said");
        QTest::newRow("password") << u"[database]\nhost=db\npassword=secret\n"_qs << u"~/.pgpass"_qs;
        // The key alone is enough for a refusal, even with no value after it.
        QTest::newRow("empty password") << u"[database]\nhost=db\npassword=\n"_qs << u"~/.pgpass"_qs;
        QTest::newRow("bad port") << u"[database]\nhost=db\nport=54x\n"_qs << u"端口 54x"_qs;
        QTest::newRow("bad sslmode") << u"[database]\nhost=db\nsslmode=verify\n"_qs << u"sslmode verify 不对"_qs;
        // One wrong entry refuses the whole list, and the message quotes the list as it was
        // written. Port 0 is a number but not one a server can be reached on.
        QTest::newRow("a bad port of two") << u"[database]\nhost=db1,db2\nport=5432,0\n"_qs << u"端口 5432,0"_qs;
    }
    void aPasswordInTheConfigurationIsRefused()
    {
        QFETCH(QString, config);
        QFETCH(QString, said);
        writeConfig(config);
        try {
            DatabaseLocation::configured(u"/data/database"_qs);
            // Reached only if configured() did not throw. QFAIL records the failure and returns,
            // so the handler below does not swallow it.
            QFAIL("the configuration was taken");
        } catch (const StoreError &error) {
            QVERIFY2(error.message().contains(said), qPrintable(error.message()));
            // The refusal must not repeat the password, or it would spread to wherever the message
            // is shown or logged.
            QVERIFY(!error.message().contains(u"secret"_qs));
        }
    }

    // The start-up reads the configuration and works on the server it names.
    void theProgramOpensTheServerItIsConfiguredFor()
    {
        if (!TestServer::inUse())
            QSKIP("needs the test server (VESTROLO_TEST_POSTGRES)");
        // A new database for this run, so the room inserted below meets no row left by another
        // test.
        const QString database = TestServer::createDatabase();
        writeConfig(TestServer::configuration(database));
        QTemporaryDir dir;
        {
            Store &store = Store::open(DatabaseLocation::configured(dir.path() + u"/database"_qs));
            QCOMPARE(store.backend(), Backend::Postgres);
            store.table(Tables::rooms).insert(Row().set(u"房间号"_qs, u"101"_qs));
            // The store is closed before the check, so what is read below comes from the server
            // and not from anything the store holds. The reference must not be used after this.
            Store::close();
        }
        // A connection of its own with plain SQL goes round Store, which shows that the row really
        // reached the configured server.
        QSqlDatabase other = TestServer::connect(database, u"check"_qs);
        {
            // The query lives in a block of its own because it has to be gone before its
            // connection is closed and removed.
            QSqlQuery q(other);
            QVERIFY(q.exec(u"SELECT \"房间号\" FROM tabkfinfo"_qs) && q.next());
            QCOMPARE(q.value(0).toString(), u"101"_qs);
        }
        other.close();
        // Lets go of the last handle on the connection; removeDatabase() warns of a connection
        // still in use if one is left.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"check"_qs);
        // Comes last because PostgreSQL does not normally drop a database while a session is still
        // connected to it.
        TestServer::dropDatabase(database);
    }
};

QTEST_MAIN(LocationTest)
#include "tst_location.moc"
