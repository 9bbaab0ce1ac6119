// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/storeerror.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <cerrno>
#include <initializer_list>

namespace vestrolo {

namespace {
// SQLite's primary result codes that a clerk can meet.
constexpr int kPerm = 3;
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8;
constexpr int kIoErr = 10;
constexpr int kCorrupt = 11;
constexpr int kFull = 13;
constexpr int kCantOpen = 14;
constexpr int kAuth = 23;
constexpr int kNotADb = 26;
} // namespace

// The exception's own what() carries only the message, as UTF-8; the kind, the reason and the
// driver's text travel in the members beside it. The message is the full text for the user, the
// reason a shorter one that can be put into another message.
StoreError::StoreError(Kind kind, const QString &message, const QString &reason, const QString &details)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_reason(reason), m_details(details)
{
}

// Takes SQLite's plain or extended result codes: the low byte of an extended code is its primary
// code. For example 778 is 3 * 256 + 10, so it is handled as kIoErr.
StoreError::Kind StoreError::kindOfCode(int code, int systemError)
{
    // These two codes only say that a call to the system failed, so the errno is asked first. This
    // must come before the switch, which would tell a full disk as DiskError or Missing. With an
    // errno of 0, as the store passes for a connection other than its main one, the switch
    // decides.
    if ((code & 0xff) == kIoErr || (code & 0xff) == kCantOpen) {
        if (systemError == ENOSPC || systemError == EDQUOT)
            return Kind::DiskFull;
        if (systemError == EROFS || systemError == EACCES || systemError == EPERM)
            return Kind::ReadOnly;
    }
    switch (code & 0xff) {
    case kFull:
        return Kind::DiskFull;
    case kReadOnly:
    case kPerm:
        return Kind::ReadOnly;
    case kBusy:
    case kLocked:
        return Kind::Busy;
    case kCorrupt:
    case kNotADb:
    case kAuth: // writes are refused once the file is found damaged
        return Kind::Damaged;
    case kCantOpen:
        return Kind::Missing;
    case kIoErr:
        return Kind::DiskError;
    default:
        return Kind::Other;
    }
}

// told() cuts these texts at their first full-width comma: what happened stands before it, what to
// do after it. A text for a kind that kindOfCode() or kindOfServerCode() can return needs that
// comma. Layout has none, and neither of them returns it.
QString StoreError::reasonOf(Kind kind)
{
    switch (kind) {
    case Kind::DiskFull:
        return QStringLiteral("磁盘空间已满，请腾出磁盘空间后再试。");
    case Kind::ReadOnly:
        return QStringLiteral("数据目录或数据库文件是只读的，不能写入，请检查数据目录的写入权限后再试。");
    case Kind::Busy:
        return QStringLiteral("数据库正被其他程序使用，请关闭其他程序后再试。");
    case Kind::Damaged:
        return QStringLiteral("数据库文件已经损坏，请恢复上次的备份。");
    case Kind::Missing:
        return QStringLiteral("数据库文件不见了或者打不开，请检查数据目录，然后重新启动程序。");
    case Kind::DiskError:
        return QStringLiteral("读写磁盘时出错，请检查磁盘后再试。");
    case Kind::InUse:
        return QStringLiteral("数据目录正由另一个程序使用，请先退出那个程序。");
    case Kind::Layout:
        return QStringLiteral("数据库的表结构与本程序不符。");
    case Kind::NoRight:
        return QStringLiteral("数据库用户没有所需的权限，请数据库管理员授予这项权限后再试。");
    case Kind::ServerGone:
        return QStringLiteral("与数据库服务器的连接断开了，请检查服务器和网络后再试。");
    // Both fall through to the general text at the end. connecting() does not ask for the reason
    // of ServerRefused, as it passes its own message for that.
    case Kind::ServerRefused:
    case Kind::Other:
        break;
    }
    return QStringLiteral("数据库出错，请把数据目录中的 vestrolo.log 交给维护人员。");
}

StoreError::Kind StoreError::kindOfServerCode(const QString &sqlState, const QString &driverText)
{
    // Class 08 and the server's shutdown and start-up; libpq's own findings
    // on a connection that is gone carry no code.
    if (sqlState.startsWith(u"08") || sqlState == u"57P01" || sqlState == u"57P02" || sqlState == u"57P03")
        return Kind::ServerGone;
    // The driver's text is searched only when there is no code; a code that is present decides
    // alone. The text is lowered first, so a phrase added here must be in lower case.
    if (sqlState.isEmpty()) {
        const QString text = driverText.toLower();
        for (const char *gone : {"server closed the connection", "no connection to the server", "could not receive data",
                                 "could not send data", "ssl syscall error", "terminating connection", "connection lost"})
            if (text.contains(QLatin1StringView(gone)))
                return Kind::ServerGone;
    }
    if (sqlState == u"53100")
        return Kind::DiskFull;
    // fromServer() sends this code to missingRight() before it asks here, so this branch matters
    // only to a caller that wants the kind alone.
    if (sqlState == u"42501")
        return Kind::NoRight;
    if (sqlState == u"25006")
        return Kind::ReadOnly;
    if (sqlState == u"55P03" || sqlState == u"55006")
        return Kind::Busy;
    if (sqlState == u"XX001" || sqlState == u"XX002")
        return Kind::Damaged;
    if (sqlState.startsWith(u"58"))
        return Kind::DiskError;
    // Also reached without a code, when the text holds none of the phrases above.
    return Kind::Other;
}

StoreError StoreError::fromDriver(int code, const QString &driverText, bool writing, int systemError)
{
    return told(kindOfCode(code, systemError), driverText, writing);
}

// The statement is used only to name a missing right; the other kinds are told from the code and
// the driver's text.
StoreError StoreError::fromServer(const QString &sqlState, const QString &driverText, bool writing, const QString &sql)
{
    if (sqlState == u"42501")
        return missingRight(driverText, writing, sql);
    return told(kindOfServerCode(sqlState, driverText), driverText, writing);
}

// Sorts a failed login by the driver's text alone. The groups are tried from top to bottom and the
// first phrase found decides, so their order matters for a text that fits two of them.
StoreError StoreError::connecting(const QString &driverText)
{
    const QString text = driverText.toLower();
    auto says = [&text](std::initializer_list<const char *> phrases) {
        for (const char *phrase : phrases)
            if (text.contains(QLatin1StringView(phrase)))
                return true;
        return false;
    };
    // Nothing was being read or saved yet, so there is no outcome to tell, and the same text
    // serves as message and reason.
    auto refused = [&](const QString &message) { return StoreError(Kind::ServerRefused, message, message, driverText); };
    if (says({"password authentication failed", "no password supplied", "authentication failed"}))
        return refused(QStringLiteral("数据库服务器拒绝了登录：用户名或密码不对。"
                                      "请检查 PostgreSQL 的密码文件 ~/.pgpass 中这个服务器的密码。"));
    if (says({"no pg_hba.conf entry", "permission denied", "not permitted", "connect privilege"}))
        return refused(QStringLiteral("数据库服务器不允许这个用户从本机连接这个数据库。请数据库管理员给出连接的权限。"));
    if (says({"does not exist"}))
        return refused(QStringLiteral("数据库服务器上没有配置文件所写的数据库或用户。"
                                      "请检查配置文件 [database] 中的 name 和 user。"));
    if (says({"does not support ssl"}))
        return refused(QStringLiteral("数据库服务器不接受加密连接，而本机只用加密连接。"
                                      "请按说明给服务器配上证书并打开 ssl。"));
    if (says({"certificate", "does not match host name", "ssl error", "sslrootcert", "tlsv1 alert"}))
        return refused(QStringLiteral("数据库服务器的证书没有通过验证，程序拒绝了这个连接，没有发送任何数据。"
                                      "请检查配置文件中的 sslrootcert（签发服务器证书的机构的证书），"
                                      "以及服务器的名称是否与证书上的相符。"));
    // A text that fits no group is taken as a server out of reach, which is ServerGone and not
    // ServerRefused.
    const QString message = QStringLiteral("无法连接数据库服务器。请检查服务器是否开着、网络是否通畅，然后再试。");
    return StoreError(Kind::ServerGone, message, reasonOf(Kind::ServerGone), driverText);
}

namespace {
// Guards g_serverRole, the one role name for the whole process: setServerRole() replaces it and
// missingRight() copies it, possibly on different threads.
QMutex g_roleMutex;
QString g_serverRole;

// The right a statement needs on the object the server names, by what it
// does.
QString rightOf(const QString &sql, const QString &object, bool ofOwner)
{
    // Ownership is asked for whatever the statement does, so this comes before its first word is
    // looked at.
    if (ofOwner)
        return QStringLiteral("OWNER");
    // The kind of object is weighed before the verb. An INSERT refused on the sequence that
    // numbers its rows lacks USAGE on the sequence, not INSERT on the table.
    const QString head = sql.trimmed().left(20).toUpper();
    // Numbers are drawn from a sequence, names looked up in a schema.
    if (object == u"sequence" || (object == u"schema" && !head.startsWith(u"CREATE")))
        return QStringLiteral("USAGE");
    if (object == u"database")
        return head.startsWith(u"CREATE TEMP") ? QStringLiteral("TEMPORARY") : QStringLiteral("CONNECT");
    for (const char *right : {"INSERT", "UPDATE", "DELETE", "TRUNCATE", "REFERENCES", "TRIGGER"})
        if (head.startsWith(QLatin1String(right)))
            return QLatin1String(right);
    // Must stand before the plain CREATE below, which matches the same beginning.
    if (head.startsWith(u"CREATE TEMP"))
        return QStringLiteral("TEMPORARY");
    if (head.startsWith(u"CREATE"))
        return QStringLiteral("CREATE");
    // A table is locked for sole use by those who may change its rows.
    if (head.startsWith(u"LOCK"))
        return QStringLiteral("UPDATE 或 DELETE");
    if (head.startsWith(u"SELECT") || head.startsWith(u"WITH"))
        return QStringLiteral("SELECT");
    // Left empty for other statements; missingRight() then speaks of access in general.
    return {};
}
} // namespace

void StoreError::setServerRole(const QString &role)
{
    QMutexLocker lock(&g_roleMutex);
    g_serverRole = role;
}

StoreError StoreError::missingRight(const QString &driverText, bool writing, const QString &sql)
{
    // Copied under the lock, which is released before the message is put together.
    QString role;
    {
        QMutexLocker lock(&g_roleMutex);
        role = g_serverRole;
    }
    // "permission denied for table tabkfyd", "must be owner of table tabkfyd"
    static const QRegularExpression object(
        QStringLiteral("(permission denied for|must be owner of) (table|schema|sequence|database|function|view) \"?([^\"\\s]+)"));
    // Group 1 is the phrase, group 2 the kind of object, group 3 its name without the opening or
    // closing quote. Without a match the groups are empty: the message then names no object, and
    // the right follows from the statement alone.
    const QRegularExpressionMatch found = object.match(driverText);
    QString what;
    if (found.hasMatch()) {
        // Holds each kind of object the pattern accepts; one added there needs its Chinese name
        // here.
        static const QHash<QString, QString> kinds = {
            {QStringLiteral("table"), QStringLiteral("数据表")},  {QStringLiteral("schema"), QStringLiteral("模式")},
            {QStringLiteral("sequence"), QStringLiteral("序列")}, {QStringLiteral("database"), QStringLiteral("数据库")},
            {QStringLiteral("function"), QStringLiteral("函数")}, {QStringLiteral("view"), QStringLiteral("视图")},
        };
        what = kinds.value(found.captured(2)) + u' ' + found.captured(3);
    }
    // The three values below go in through one arg() call, which replaces them in a single pass,
    // so a percent sign in a role's or table's name is not taken for a placeholder.
    const QString right = rightOf(sql, found.captured(2), found.captured(1) == u"must be owner of");
    // "数据库用户 frontdesk 没有数据表 tabkfyd 的 INSERT 权限"
    const QString missing = QStringLiteral("数据库用户 %1 没有%2 %3 权限")
                                .arg(role.isEmpty() ? QStringLiteral("（本前台的登录用户）") : role,
                                     what.isEmpty() ? QString() : what + QStringLiteral(" 的"),
                                     right.isEmpty() ? QStringLiteral("访问") : right);
    const QString todo = QStringLiteral("请数据库管理员授予这项权限（或用 vestrolo --setup-server 重新设置数据库）后再试。");
    const QString outcome = writing ? QStringLiteral("这次保存没有完成，已保存的数据没有丢失。")
                                    : QStringLiteral("数据没有读出来，已保存的数据没有改变。");
    // The message says what became of the data between the missing right and the advice; the
    // reason leaves that out.
    return StoreError(Kind::NoRight, missing + u'。' + outcome + todo, missing + u'，' + todo, driverText);
}

// Puts the outcome into the middle of the kind's reason, while the reason itself is kept whole
// beside the message.
StoreError StoreError::told(Kind kind, const QString &driverText, bool writing)
{
    const QString reason = reasonOf(kind);
    // "磁盘空间已满。这次保存没有完成，已保存的数据没有丢失。请腾出磁盘空间后再试。"
    const qsizetype comma = reason.indexOf(u'，');
    const QString what = reason.left(comma) + u'。';
    const QString todo = reason.mid(comma + 1);
    // The store counts a failed read inside a transaction as writing, since the save around it
    // fails too.
    const QString outcome = writing ? QStringLiteral("这次保存没有完成，已保存的数据没有丢失。")
                                    : QStringLiteral("数据没有读出来，已保存的数据没有改变。");
    return StoreError(kind, what + outcome + todo, reason, driverText);
}

} // namespace vestrolo
