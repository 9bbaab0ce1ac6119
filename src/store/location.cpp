// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/location.h"

#include "store/configuration.h"
#include "store/sql/storeerror.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace vestrolo {

namespace {

QString shownFolder(const QString &folder) { return QDir::toNativeSeparators(folder); }

// A connection string as it may be shown: without a password.
QString withoutPassword(QString options)
{
    // The quoted form is tried first, so that a value with blanks is taken whole: "password='a b'
    // user=x" becomes "password=*** user=x". An unquoted value ends at the next blank.
    static const QRegularExpression password(QStringLiteral("password\\s*=\\s*('([^'\\\\]|\\\\.)*'|\\S*)"));
    options.replace(password, QStringLiteral("password=***"));
    return options.simplified();
}

// A value of a libpq keyword, quoted.
QString libpqValue(QString value)
{
    // Backslashes are doubled before quotes are escaped: a'b becomes 'a\'b'. The other way round,
    // the backslash put before the quote would itself be doubled, and the quote would end the
    // value early.
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

DatabaseLocation DatabaseLocation::sqlite(const QString &dataFolder)
{
    DatabaseLocation location;
    location.dataFolder = dataFolder;
    return location;
}

DatabaseLocation DatabaseLocation::server(const QString &connectionString, const QString &dataFolder, const QString &database)
{
    // Host, port, user and database keep their defaults, because the whole connection string
    // travels in `options`.
    DatabaseLocation location;
    location.backend = Backend::Postgres;
    location.dataFolder = dataFolder;
    location.options = connectionString.trimmed();
    // Of two equal keywords libpq takes the later one.
    if (!database.isEmpty())
        location.options += QStringLiteral(" dbname='%1'").arg(database);
    return location;
}

// Reads the [database] group, checks it and fills in what it leaves out. Besides a password, a
// wrong sslmode or port also throws, so a mistyped server setting does not quietly fall back to
// SQLite.
DatabaseLocation DatabaseLocation::configured(const QString &dataFolder)
{
    const QSettings settings(Configuration::path(), QSettings::IniFormat);
    auto value = [&](const char *key) {
        // An INI value with commas ("db1,db2") reads as a list.
        const QVariant v = settings.value(QStringLiteral("database/") + QLatin1StringView(key));
        return (v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString()).trimmed();
    };
    // The key alone is enough to be refused, even with an empty value.
    if (settings.contains(QStringLiteral("database/password")))
        throw StoreError(QStringLiteral("配置文件 %1 中写有数据库密码。密码不能写在配置文件中，"
                                        "请删去这一行，把密码写入 PostgreSQL 的密码文件 ~/.pgpass。")
                             .arg(shownFolder(settings.fileName())));
    DatabaseLocation location = sqlite(dataFolder);
    const QString service = value("service");
    location.host = value("host");
    location.database = value("name");
    location.user = value("user");
    // A user, port or sslmode by itself does not choose a server; one of service, host or name
    // must be set.
    if (service.isEmpty() && location.host.isEmpty() && location.database.isEmpty())
        return location; // nothing named: this desk's own SQLite database
    location.backend = Backend::Postgres;
    location.sslMode = value("sslmode");
    static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                                   QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (!location.sslMode.isEmpty() && !modes.contains(location.sslMode))
        throw StoreError(QStringLiteral("配置文件 %1 中的 sslmode %2 不对，应为 %3 之一。")
                             .arg(shownFolder(settings.fileName()), location.sslMode, modes.join(QStringLiteral("、"))));
    // Applies only to a host named here. With a service alone, sslMode stays empty and no keyword
    // is sent that would override the service file.
    if (location.sslMode.isEmpty() && !location.host.isEmpty() && !isThisMachine(location.host))
        location.sslMode = QStringLiteral("verify-full");
    location.sslRootCert = value("sslrootcert");
    // The shell expands "~", libpq does not. mid(1) keeps the slash, so "~/ca.crt" becomes the
    // home path followed by "/ca.crt".
    if (location.sslRootCert.startsWith(QStringLiteral("~/")))
        location.sslRootCert = QDir::homePath() + location.sslRootCert.mid(1);
    const QString port = value("port");
    // One port for every host, or one for each host ("5432,5433").
    const QStringList ports = port.split(u',', Qt::SkipEmptyParts);
    // Every port must lie in 1 to 65535. With an empty setting the loop does not run and the port
    // stays -1; with a single one the loop leaves its number in `port`.
    for (const QString &each : ports) {
        bool ok = false;
        const int number = each.trimmed().toInt(&ok);
        if (!ok || number <= 0 || number > 65535)
            throw StoreError(QStringLiteral("配置文件 %1 中的数据库端口 %2 不对。").arg(shownFolder(settings.fileName()), port));
        location.port = number;
    }
    QStringList options;
    // A list does not fit the numeric field, so it goes into the options instead: "5432, 5433"
    // becomes "port=5432,5433" and `port` returns to -1.
    if (ports.size() > 1) {
        location.port = -1;
        options << QStringLiteral("port=%1").arg(port.simplified().remove(u' '));
    }
    if (!service.isEmpty())
        options << QStringLiteral("service=") + libpqValue(service);
    // A primary and its standby ("db1,db2"): the desk works on whichever of
    // them takes writes, and after the standby's promotion on that one.
    if (location.host.contains(u','))
        options << QStringLiteral("target_session_attrs=read-write");
    location.options = options.join(u' ');
    return location;
}

// An empty name or one starting with "/" or "@" stands for a Unix socket. One remote host is
// enough for false: "localhost,db2" is not this machine. An empty text splits into one empty name
// and so counts as local.
bool DatabaseLocation::isThisMachine(const QString &host)
{
    // libpq takes a list of hosts; each must be this machine.
    for (QString one : host.split(u',')) {
        one = one.trimmed();
        const bool local = one.isEmpty() || one.startsWith(u'/') || one.startsWith(u'@') || one == u"localhost"
                           || one == u"::1" || one.startsWith(QStringLiteral("127."));
        if (!local)
            return false;
    }
    return true;
}

// The ssl keywords come after `options`: as libpq takes the later of two equal keywords, the
// fields here win over the same keyword in the options.
QString DatabaseLocation::connectOptions() const
{
    QStringList keywords;
    if (!options.isEmpty())
        keywords << options;
    if (!sslMode.isEmpty())
        keywords << QStringLiteral("sslmode=") + libpqValue(sslMode);
    if (!sslRootCert.isEmpty())
        keywords << QStringLiteral("sslrootcert=") + libpqValue(sslRootCert);
    return keywords.join(u' ');
}

QString DatabaseLocation::encryptionWarning() const
{
    // verify-ca is warned about too: it checks the certificate but not that the name in it is the
    // server's.
    if (backend != Backend::Postgres || isThisMachine(host) || sslMode == u"verify-full")
        return {};
    return QStringLiteral("与数据库服务器 %1 的连接没有经过证书验证的加密（sslmode=%2），客人的资料在网络上可能被他人看到或改动。"
                          "请按说明配置 sslmode=verify-full 和 sslrootcert。")
        .arg(host, sslMode);
}

QString DatabaseLocation::described() const
{
    if (backend == Backend::SQLite)
        return QStringLiteral("数据库：SQLite，位于 %1").arg(shownFolder(dataFolder));
    QStringList parts;
    // A port of -1 means none was set, or a list that is shown with the options below.
    if (!host.isEmpty())
        parts << QStringLiteral("服务器 %1%2").arg(host, port > 0 ? QStringLiteral(":%1").arg(port) : QString());
    if (!database.isEmpty())
        parts << QStringLiteral("数据库 %1").arg(database);
    if (!user.isEmpty())
        parts << QStringLiteral("用户 %1").arg(user);
    // The options may be a whole connection string, so they pass through withoutPassword() before
    // they are shown.
    if (!options.isEmpty())
        parts << withoutPassword(options);
    return QStringLiteral("数据库：PostgreSQL，%1").arg(parts.join(QStringLiteral("，")));
}

} // namespace vestrolo
