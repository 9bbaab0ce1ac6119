// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupparts.h"

#include "store/backup/backupformat.h"
#include "store/sql/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestrolo {

namespace {

// The tables a SQLite file names, read from its first page alone and
// without writing anything beside it; empty when it is none.
QStringList tablesOf(const QString &path)
{
    QStringList tables;
    const QByteArray uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt *names = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &names, nullptr) == SQLITE_OK)
            while (sqlite3_step(names) == SQLITE_ROW)
                tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
    }
    sqlite3_close_v2(db);
    return tables;
}

bool holdsOurs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArrayView("SQLite format 3\0", 16))
        return false;
    const QStringList tables = tablesOf(path);
    if (tables.contains(BackupFormat::kHeader))
        return true;
    const std::vector<TableDef> &layout = Schema::tables();
    return std::all_of(layout.begin(), layout.end(), [&](const TableDef &def) { return tables.contains(def.name); });
}

} // namespace

QString BackupParts::suffix() { return QStringLiteral(".part"); }

BackupParts::Writing::Writing(const QString &part)
{
    m_fd = ::open(QFile::encodeName(part).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (m_fd < 0) {
        // Any other failure is SQLite's to tell when it opens the file.
        m_existed = errno == EEXIST;
        return;
    }
    // Held until the part has its own name or is gone; the lock goes with
    // the program however it ends.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
}

BackupParts::Writing::~Writing()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BackupParts::isAbandoned(const QString &path)
{
    static const QRegularExpression ourName(QStringLiteral("[0-9]{8}\\.sqlite\\.part$"));
    if (!ourName.match(QFileInfo(path).fileName()).hasMatch())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // A writer holds its lock: while it does, the part is no leftover.
    const bool abandoned =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) == 0 && holdsOurs(path);
    ::close(fd);
    return abandoned;
}

QStringList BackupParts::removeAbandoned(const QString &folder)
{
    QStringList removed;
    QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.sqlite") + suffix()}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (isAbandoned(path) && QFile::remove(path))
            removed << QDir::toNativeSeparators(path);
    }
    return removed;
}

} // namespace vestrolo
