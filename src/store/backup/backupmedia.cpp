// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupmedia.h"

#include "store/backup/backupformat.h"
#include "store/configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>

#include <sys/statvfs.h>

namespace vestrolo {

namespace {
std::unique_ptr<BackupMedia> &installed()
{
    static std::unique_ptr<BackupMedia> media;
    return media;
}

// Both separators a user may type; the file system knows "/".
QString withSlashes(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}
} // namespace

QString BackupMedia::driveA() const
{
    // ~/.config/Vestrolo/Vestrolo.conf, key backup/driveA.
    const QSettings settings(Configuration::path(), QSettings::IniFormat);
    const QString folder = settings.value(QStringLiteral("backup/driveA")).toString().trimmed();
    return folder.isEmpty() ? defaultDriveA() : QDir::cleanPath(folder);
}

bool BackupMedia::diskInDriveA() const
{
    const QFileInfo folder(driveA());
    if (!folder.isDir())
        return false;
    const QStorageInfo storage(folder.absoluteFilePath());
    return storage.isValid() && storage.isReady() && QDir(storage.rootPath()).canonicalPath() == folder.canonicalFilePath();
}

qint64 BackupMedia::freeBytes(const QString &folder) const
{
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReady())
        return storage.bytesAvailable();
    // In a chroot or a container whose root is no mount of its own the mount
    // table lists no file system for the folder; the folder itself still
    // says how much room its disk has.
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

BackupMedia &BackupMedia::current()
{
    std::unique_ptr<BackupMedia> &media = installed();
    if (!media)
        media = std::make_unique<BackupMedia>();
    return *media;
}

void BackupMedia::install(std::unique_ptr<BackupMedia> media) { installed() = std::move(media); }

BackupTarget BackupTarget::fromTyped(const QString &text, const BackupMedia &media)
{
    BackupTarget target;
    target.typed = text.trimmed();
    target.diskette = target.typed.startsWith(QStringLiteral("A:"), Qt::CaseInsensitive);
    if (target.diskette) {
        // "A:\" is the top of the disk, "a:\backup\" a folder on it.
        QString rest = withSlashes(target.typed.mid(2));
        if (!rest.startsWith(u'/'))
            rest.prepend(u'/');
        QString drive = media.driveA();
        while (drive.endsWith(u'/'))
            drive.chop(1);
        target.prefix = drive + rest;
    } else {
        target.prefix = withSlashes(target.typed);
    }
    return target;
}

QString BackupTarget::filePath(const QString &name) const { return prefix + name + BackupFiles::extension(); }

QString BackupTarget::folder() const { return QFileInfo(prefix + QStringLiteral("x")).absolutePath(); }

} // namespace vestrolo
