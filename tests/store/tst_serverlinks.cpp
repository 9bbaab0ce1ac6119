// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desk's connections to a server reached over TCP with TLS (the test
// command's run on `pgcluster.sh start --tls`): every one is encrypted, a
// server whose certificate another authority signed is refused, and a weak
// setting for a host that is not this machine is said at start and in the
// about box. Elsewhere these skip.
#include "shell/startup.h"
#include "store/configuration.h"
#include "store/sql/store.h"
#include "testhost.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using namespace vestrolo;
using namespace vestrolo::test;

class ServerLinksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHost> host;

    static bool overTls() { return TestServer::connectionString().contains(u"sslmode=verify-full"_qs); }
    static void writeConfig(const QString &text)
    {
        QDir().mkpath(QFileInfo(Configuration::path()).absolutePath());
        QFile file(Configuration::path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // The test server's configuration for the host's database, with one
    // keyword's value replaced.
    QString configurationWith(const QString &key, const QString &value) const
    {
        QString text = TestServer::configuration(host->serverDatabase());
        text.replace(QRegularExpression(u"(?m)^"_qs + key + u"=.*$"_qs), key + u'=' + value);
        return text;
    }

private slots:
    void init()
    {
        if (!TestServer::inUse() || !overTls())
            QSKIP("needs the test server reached over TLS (pgcluster.sh start --tls)");
        host = std::make_unique<TestHost>();
    }
    void cleanup()
    {
        host.reset();
        QFile::remove(Configuration::path());
        qunsetenv("PGHOSTADDR");
    }

    // The connection that saves, the one that hears the other desks and a
    // result's reader: each is encrypted, and the about box has no warning
    // for the loopback it reaches.
    void everyConnectionOfTheDeskIsEncrypted()
    {
        const std::shared_ptr<ResultSet> result = host->table(Tables::rooms).query(Condition::all());
        QSqlQuery own = Store::current().exec(u"SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_qs);
        QVERIFY(own.next());
        QCOMPARE(own.value(0).toBool(), true);
        QSqlQuery all = Store::current().exec(
            u"SELECT count(*), bool_and(s.ssl), string_agg(DISTINCT a.application_name, ',' ORDER BY a.application_name) "
            u"FROM pg_stat_activity a JOIN pg_stat_ssl s USING (pid) "
            u"WHERE a.datname = current_database() AND a.application_name LIKE 'Vestrolo%'"_qs);
        QVERIFY(all.next());
        QCOMPARE(all.value(2).toString(), u"Vestrolo,Vestrolo listener,Vestrolo result"_qs);
        QCOMPARE(all.value(1).toBool(), true);
        Screen *about = host->open(u"about"_qs);
        QVERIFY(about);
        QVERIFY(!about->findChild<QLabel *>(u"encryption"_qs));
    }

    // A server certificate signed by another authority than the desk's
    // sslrootcert: nothing is sent, the program ends, the clerk reads why in
    // Chinese and libpq's words are in the details.
    void aCertificateOfAnotherAuthorityIsRefused()
    {
        QProcess openssl;
        const QString other = host->filesFolder() + u"/other-ca.crt"_qs;
        QDir().mkpath(host->filesFolder());
        openssl.start(u"openssl"_qs, {u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"rsa:2048"_qs, u"-nodes"_qs, u"-days"_qs, u"1"_qs,
                                      u"-subj"_qs, u"/CN=Another CA"_qs, u"-keyout"_qs, host->filesFolder() + u"/other-ca.key"_qs,
                                      u"-out"_qs, other});
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
        writeConfig(configurationWith(u"sslrootcert"_qs, other));
        Store::close();
        QVERIFY(!Startup::openConfigured(host->dataFolder()));
        const QList<Box> boxes = host->messages().boxes();
        QCOMPARE(boxes, (QList<Box>{notice(u"Vestrolo"_qs, u"数据库服务器的证书没有通过验证，程序拒绝了这个连接，没有发送任何数据。"
                                                          u"请检查配置文件中的 sslrootcert（签发服务器证书的机构的证书），"
                                                          u"以及服务器的名称是否与证书上的相符。"_qs)}));
        QVERIFY2(boxes.front().details.contains(u"certificate verify failed"_qs), qPrintable(boxes.front().details));
        QVERIFY(!Store::isOpen());
    }

    // A host that is not this machine, reached with sslmode=require (no check
    // of the certificate): the desk works, and says so once at start and in
    // the about box, whose other lines stay as they are.
    void aWeakSettingForAnotherHostIsSaidAtStartAndInTheAboutBox()
    {
        // The name is another machine's; libpq goes to the test server's address.
        qputenv("PGHOSTADDR", "127.0.0.1");
        writeConfig(configurationWith(u"host"_qs, u"db.hotel.lan"_qs).replace(u"sslmode=verify-full"_qs, u"sslmode=require"_qs));
        Store::close();
        QVERIFY(Startup::openConfigured(host->dataFolder()));
        const QString warning = u"与数据库服务器 db.hotel.lan 的连接没有经过证书验证的加密（sslmode=require），"
                                u"客人的资料在网络上可能被他人看到或改动。请按说明配置 sslmode=verify-full 和 sslrootcert。"_qs;
        QCOMPARE(host->messages().boxes(), QList<Box>{notice(u"Vestrolo"_qs, warning)});
        Screen *about = host->open(u"about"_qs);
        QVERIFY(about);
        QCOMPARE(find<QLabel>(about, u"encryption"_qs)->text(), warning);
        QCOMPARE(find<QLabel>(about, u"version"_qs)->text(), u"版本号：v3.0"_qs);
        QVERIFY(find<QLabel>(about, u"database"_qs)->text().startsWith(u"数据库：PostgreSQL，服务器 db.hotel.lan:"_qs));
        QCOMPARE(host->messages().boxes().size(), 1);
    }
};

QTEST_MAIN(ServerLinksTest)
#include "tst_serverlinks.moc"
