// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupimage.h"

#include "store/backup/backupformat.h"
#include "store/backup/backupmedia.h"
#include "store/sql/sqlitelink.h"
#include "store/sql/statement.h"
#include "store/sql/storeerror.h"
#include "store/taskprogress.h"

#include <QFile>
#include <QStringList>

namespace vestrolo {

bool BackupImage::fits(const QString &databasePath, const QString &folder)
{
    SqliteLink data(databasePath, SqliteLink::Mode::Read);
    const qint64 bytes = data.single(QStringLiteral("PRAGMA page_count")).toLongLong()
                         * data.single(QStringLiteral("PRAGMA page_size")).toLongLong();
    // Room for the image, its header and a margin.
    return BackupMedia::current().freeBytes(folder) > bytes + (1 << 20);
}

void BackupImage::copy(SqliteLink &from, const QString &schema, const QString &to, TaskProgress *progress, const QString &doing)
{
    {
        SqliteLink file(to, SqliteLink::Mode::Own);
        // The first page, committed now with the pages' own size, names the
        // backup's header table until the copy ends (the copy writes that
        // page last): a file cut short is told as ours (BackupParts).
        file.exec(QStringLiteral("PRAGMA page_size = %1")
                      .arg(from.single(QStringLiteral("PRAGMA %1.page_size").arg(quoted(schema))).toLongLong()));
        file.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        file.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        file.exec(QStringLiteral("CREATE TABLE %1 (format TEXT)").arg(quoted(BackupFormat::kHeader)));
        file.copyPagesFrom(from, schema, [&](qint64 copied, qint64 pages, bool) {
            if (progress) {
                progress->checkStopped();
                progress->report(doing, int(75 * copied / pages));
            }
        });
    }
    // The pages are those of a database kept with a write-ahead log; the
    // image holds every page itself, so it is marked as a database of an
    // ordinary journal, which opens read-only wherever it lies.
    QFile file(to);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(18) || file.write("\x01\x01", 2) != 2 || !file.flush())
        throw StoreError(StoreError::Kind::DiskError, QStringLiteral("不能写入文件 %1。").arg(BackupFormat::shown(to)),
                         StoreError::reasonOf(StoreError::Kind::DiskError));
}

namespace {

// What of a database file decides whether the pages of one may take the
// place of the other's: the page size and the other settings of its header,
// and every table and index as SQL (the header and list of parts of a
// backup file aside).
QStringList shapeOf(const QString &path)
{
    SqliteLink db(path, SqliteLink::Mode::Read);
    QStringList shape;
    for (const char *setting : {"page_size", "auto_vacuum", "encoding", "user_version", "application_id"})
        shape << QString::fromLatin1(setting) + u'='
                     + db.single(QStringLiteral("PRAGMA main.%1").arg(QLatin1String(setting))).toString();
    Statement entries(db.handle(), QStringLiteral("SELECT type, name, tbl_name, coalesce(sql, '') FROM main.sqlite_master "
                                                  "WHERE name NOT IN (?, ?) ORDER BY type, name"));
    entries.bind(1, BackupFormat::kHeader);
    entries.bind(2, BackupFormat::kParts);
    while (entries.step())
        shape << QStringList{entries.text(0), entries.text(1), entries.text(2), entries.text(3)}.join(u'\x1f');
    return shape;
}

} // namespace

bool BackupImage::takesThePlaceOf(const QString &image, const QString &databasePath)
{
    return shapeOf(image) == shapeOf(databasePath);
}

} // namespace vestrolo
