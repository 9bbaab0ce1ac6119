// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Backup files changed as anyone can: the parts' sums made to fit the rows a
// file holds, and a file made into one of the versions before digests.
#pragma once

#include "store/backup/backupformat.h"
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
}

// The backup file as the versions before digests wrote it: the same tables,
// their version in the header, each part's 64-bit checksum (0 for a part of
// no rows).
inline void writeAsEarlierVersion(const QString &file)
{
    BackupFormat::FileConnection files(Store::current());
    BackupFormat::Attached attached(files, file);
    files.exec(u"UPDATE vestrolo_file.vestrolo_backup SET version = CASE version WHEN ? THEN ? ELSE ? END"_qs,
               {BackupFormat::kDigestImageVersion, BackupFormat::kImageVersion, BackupFormat::kRowsVersion});
    files.exec(u"UPDATE vestrolo_file.vestrolo_parts SET checksum = 0"_qs);
    fitSums(files);
}

} // namespace vestrolo::test
