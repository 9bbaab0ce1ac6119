// The files of a data folder, to tell that nothing was written to them, and
// the start-up of the program on a folder, as the real program makes it.
#pragma once

#include "shell/startup.h"
#include "store/folderlock.h"
#include "store/storelog.h"
#include "testhost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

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

} // namespace vestrolo::test
