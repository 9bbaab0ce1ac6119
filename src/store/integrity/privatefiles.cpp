// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/integrity/privatefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestrolo {

namespace {
// Creates folders and files that only their owner can use, and takes the rights of group and
// others away from what already exists. The two creating functions pass the rights in the system
// call itself, so there is no moment with wider ones; they leave an existing entry as it is, and
// tighten() deals with those.
constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;
} // namespace

bool PrivateFiles::makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // Missing parents get the usual rights; only the last folder is made private.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0 || errno == EEXIST;
}

bool PrivateFiles::createFile(const QString &path)
{
    // With O_EXCL an existing file is neither opened nor emptied, and counts as success below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

QStringList PrivateFiles::tighten(const QString &folder)
{
    QStringList changed;
    auto tightenOne = [&](const QString &path) {
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        // Links are left alone: their rights are those of what they point to.
        if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode) || (info.st_mode & kOthersRights) == 0)
            return;
        // Drops the file type bits; 0644 then becomes 0600, and 0755 becomes 0700.
        const mode_t mode = info.st_mode & 07777;
        if (::chmod(name.constData(), mode & ~kOthersRights) == 0)
            changed << QStringLiteral("%1（%2 改为 %3）")
                           .arg(QDir::toNativeSeparators(path), QString::number(mode, 8).rightJustified(4, u'0'),
                                QString::number(mode & ~kOthersRights, 8).rightJustified(4, u'0'));
    };
    // Done separately, as the iterator gives only what is inside the folder.
    tightenOne(folder);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        tightenOne(entries.next());
    return changed;
}

} // namespace vestrolo
