// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files of a data folder, to tell that nothing was written to them, and
// the start-up of the program on a folder, as the real program makes it.
#pragma once

#include "shell/startup.h"
#include "store/integrity/folderlock.h"
#include "store/integrity/storelog.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStorageInfo>

namespace vestrolo::test {

// A hash of every file of the folder that holds data: the database, its
// journal, the catalogue and its journal. The shared-memory index of a
// journal (which every reader writes), the lock and the log are the
// program's own, not data.
inline QMap<QString, QByteArray> dataFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(u"-shm"_qs) || name == FolderLock::fileName() || name.startsWith(StoreLog::fileName()))
            continue;
        QFile file(folder + u'/' + name);
        file.open(QIODevice::ReadOnly);
        files.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// The files of `before` that are missing or changed in `after`.
inline QStringList changedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            changed << it.key();
    return changed;
}

// Runs a shell command as root would (mount, umount); false when it fails.
inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A small file system of its own (tmpfs of `size`, "4m") mounted at
// `folder` for as long as the object lives, where the machine lets a test
// mount one; `mounted` says whether it did. The store is closed before it
// goes.
class SmallDisk {
public:
    SmallDisk(const QString &folder, const QString &size) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                  QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
    }
    ~SmallDisk()
    {
        if (!m_mounted)
            return;
        Store::close();
        run(QStringLiteral("umount"), {m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // Fills the disk with another file until no more than `leave` bytes are
    // free (0: until it is full).
    void fill(qint64 leave = 0) const
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (QStorageInfo(m_folder).bytesAvailable() > leave && filler.write(block) == block.size() && filler.flush()) {
        }
    }
    bool makeRoom() const { return QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_folder + QStringLiteral("/filler"); }
    QString m_folder;
    bool m_mounted = false;
};

} // namespace vestrolo::test
