// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backup files changed as anyone can: the parts' sums made to fit the rows a
// file holds, and a file made into one of the versions before digests.
#pragma once

#include "store/backup/backupformat.h"
#include "store/sql/sqlfunctions.h"
#include "store/sql/store.h"

#include <QSqlQuery>
#include <QtTest>

namespace vestrolo::test {

// The parts' sums of the attached file made to fit its rows, as its version
// keeps them (the sum functions being public).
inline void fitSums(BackupFormat::FileConnection &files)
{
    QSqlQuery header = files.exec(u"SELECT version FROM vestrolo_file.vestrolo_backup"_qs);
    QVERIFY(header.next());
    const int version = header.value(0).toInt();
    QStringList tables;
    QSqlQuery parts = files.exec(u"SELECT tablename FROM vestrolo_file.vestrolo_parts WHERE rows > 0"_qs);
    while (parts.next())
        tables << parts.value(0).toString();
    for (const QString &table : tables)
        files.exec(u"UPDATE vestrolo_file.vestrolo_parts SET checksum = ? WHERE tablename = ?"_qs,
                   {BackupFormat::partSum(files, version, Schema::table(table)), table});
    // A part of no rows has the sum of no rows (its table may be absent).
    const QVariant noRows = BackupFormat::keepsDigests(version) ? QVariant(RowDigest().value()) : QVariant(qint64(0));
    files.exec(u"UPDATE vestrolo_file.vestrolo_parts SET checksum = ? WHERE rows = 0"_qs, {noRows});
}

// The backup file as an earlier version wrote it: the tables that version
// knew, its version in the header (the image's even one beside the rows'
// odd one), each part's sum as it kept them.
inline void writeAsVersion(const QString &file, int rowsVersion)
{
    BackupFormat::FileConnection files(Store::current());
    BackupFormat::Attached attached(files, file);
    int version = rowsVersion;
    {
        QSqlQuery header = files.exec(u"SELECT version FROM vestrolo_file.vestrolo_backup"_qs);
        QVERIFY(header.next());
        if (BackupFormat::isImage(header.value(0).toInt()))
            version = rowsVersion + 1;
    }
    files.exec(u"UPDATE vestrolo_file.vestrolo_backup SET version = ?"_qs, {version});
    for (const TableDef &def : Schema::tables()) {
        if (BackupFormat::holds(version, def))
            continue;
        files.exec(u"DELETE FROM vestrolo_file.vestrolo_parts WHERE tablename = ?"_qs, {def.name});
        files.exec(u"DROP TABLE IF EXISTS vestrolo_file.%1"_qs.arg(quoted(def.name)));
    }
    // A version with digests keeps an empty part's digest as written (no
    // zero, and fitSums cannot make it again where the file holds no such
    // table); the 64-bit sum of an empty part is 0.
    files.exec(rowsVersion >= BackupFormat::kDigestRowsVersion
                   ? u"UPDATE vestrolo_file.vestrolo_parts SET checksum = 0 WHERE rows > 0"_qs
                   : u"UPDATE vestrolo_file.vestrolo_parts SET checksum = 0"_qs);
    fitSums(files);
}

// What a backup of the version brings back of the tables in `snapshot`:
// the tables it did not hold come back empty.
template <typename Snapshot>
Snapshot heldByVersion(Snapshot snapshot, int version)
{
    for (const TableDef &def : Schema::tables())
        if (!BackupFormat::holds(version, def))
            snapshot.remove(def.name);
    return snapshot;
}

// The backup file as the versions before digests wrote it.
inline void writeAsEarlierVersion(const QString &file) { writeAsVersion(file, BackupFormat::kRowsVersion); }

} // namespace vestrolo::test
