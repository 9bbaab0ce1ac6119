// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <memory>

namespace vestrolo {

// The drives a backup is written to and read from. Drive A: of a typed path
// stands for a folder of this system, the mount point of the diskette (or
// memory stick) drive; the free space of a drive is asked here too. Tests
// install media of their own.
class BackupMedia {
public:
    // Drive A: when the settings name no other folder.
    static QString defaultDriveA() { return QStringLiteral("/media/floppy"); }

    virtual ~BackupMedia() = default;
    // The folder drive A: stands for: the setting "backup/driveA" of the
    // application's settings file, /media/floppy when it is not set.
    virtual QString driveA() const;
    // Whether a disk is in drive A: its folder is the top of a mounted file
    // system (an empty mount point is no disk).
    virtual bool diskInDriveA() const;
    // Free bytes the application may write on the drive that holds the
    // folder; -1 when the folder's drive cannot be asked.
    virtual qint64 freeBytes(const QString &folder) const;

    static BackupMedia &current();
    // Installs other media (nullptr: this system's drives again).
    static void install(std::unique_ptr<BackupMedia> media);
};

// Where the files of one backup are, read from the path a user typed. The
// typed path is used as typed: a file's full name is the path immediately
// followed by the file's name, so a folder path ends with "\" or "/", and
// "D:\1111" puts the files beside the folder 1111 with names beginning with
// 1111. A path beginning with "A:" or "a:" is on the diskettes of drive A:.
struct BackupTarget {
    QString typed; // the path box's text without leading and trailing blanks
    bool diskette = false;
    QString prefix; // the file system path that every file name is appended to

    static BackupTarget fromTyped(const QString &text, const BackupMedia &media = BackupMedia::current());
    // The full path of the backup file with that 8-character name.
    QString filePath(const QString &name) const;
    // The folder the files land in.
    QString folder() const;
};

} // namespace vestrolo
