// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/integrity/folderlock.h"

#include "store/sql/storeerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vestrolo {

namespace {

// Takes a POSIX record lock on one file in the data folder and keeps its descriptor open for as
// long as the object lives; closing the descriptor in the destructor gives the lock up. When
// another process has it, the constructor asks the system which one, looks its name up under /proc
// and throws with both in the text. The lock request and the question about its holder use the
// same description, a length of 0 reaching to the end of the file however long it grows.
struct flock wholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// The name a running process goes by ("vestrolo"), empty when unknown.
QString processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

QString FolderLock::fileName() { return QStringLiteral("vestrolo.lock"); }

FolderLock::FolderLock(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QByteArray path = QFile::encodeName(folder + u'/' + fileName());
    // Opened without O_TRUNC, since the file may hold the number of a program that still has the
    // lock.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw StoreError(StoreError::Kind::ReadOnly, QStringLiteral("数据目录 %1 不能写入。").arg(shown),
                         StoreError::reasonOf(StoreError::Kind::ReadOnly), QString::fromLocal8Bit(strerror(errno)));
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(m_fd, F_SETLK, &lock) != 0) {
        // Kept at once, because the calls that follow may overwrite errno.
        const int failure = errno;
        struct flock probe = wholeFile(F_WRLCK);
        // F_GETLK replaces `probe` with the lock in the way, or sets F_UNLCK if it has gone
        // meanwhile; the number is then 0.
        const qint64 pid = ::fcntl(m_fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? probe.l_pid : 0;
        ::close(m_fd);
        m_fd = -1;
        if (failure != EACCES && failure != EAGAIN)
            throw StoreError(StoreError::Kind::DiskError, QStringLiteral("数据目录 %1 不能锁定。").arg(shown),
                             StoreError::reasonOf(StoreError::Kind::DiskError), QString::fromLocal8Bit(strerror(failure)));
        const QString name = processName(pid);
        const QString who = pid == 0
                                ? QStringLiteral("另一个程序")
                                : QStringLiteral("进程 %1%2").arg(pid).arg(name.isEmpty() ? QString() : u'（' + name + u'）');
        const QString text =
            QStringLiteral(
                "数据目录 %1 "
                "正由%2使用。同一个数据目录只能由一个程序使用，两个程序同时保存会互相冲突。请使用已经打开的程序，或者先退出它。")
                .arg(shown, who);
        throw StoreError(StoreError::Kind::InUse, text, text, QStringLiteral("lock held by pid %1").arg(pid));
    }
    // The holder's process number, for whoever looks at the file.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Emptied first, or "678" written over "12345" would leave a stray "5" line behind.
    if (::ftruncate(m_fd, 0) == 0 && ::write(m_fd, pid.constData(), size_t(pid.size())) < 0) {
        // The lock holds without the number written.
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace vestrolo
