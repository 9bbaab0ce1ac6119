// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/restorecopy.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>

namespace vestrolo {

namespace {

// The bytes of the database's own pages, as the header of the SQLite file
// says (its page count times its page size); -1 when the file is no SQLite
// database or its header does not say, or the file is shorter than that.
qint64 ownBytes(QFile &file)
{
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return -1;
    auto number = [&](int at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(header[at + i]);
        return value;
    };
    const quint32 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return -1;
    // The page count is valid while the change counter and the version it
    // is valid for agree, which every SQLite since 3.7 keeps so.
    const quint32 pages = number(28, 4);
    if (pages == 0 || number(24, 4) != number(92, 4))
        return -1;
    const qint64 bytes = qint64(pages) * pageSize;
    return file.size() < bytes ? -1 : bytes;
}

} // namespace

CopyResult copyOff(const QString &from, QTemporaryFile &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return CopyResult::Unreadable;
    qint64 left = ownBytes(source);
    if (left < 0)
        return source.error() != QFileDevice::NoError ? CopyResult::Unreadable : CopyResult::Foreign;
    if (!source.seek(0))
        return CopyResult::Unreadable;
    while (left > 0) {
        const QByteArray chunk = source.read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            return CopyResult::Unreadable;
        left -= chunk.size();
        if (to.write(chunk) != chunk.size())
            return CopyResult::NoRoom;
    }
    if (source.error() != QFileDevice::NoError)
        return CopyResult::Unreadable;
    return to.flush() ? CopyResult::Done : CopyResult::NoRoom;
}

} // namespace vestrolo
