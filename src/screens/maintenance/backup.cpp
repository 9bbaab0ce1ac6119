// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// databasebak — 数据备份
#include "screens/maintenance/backup.h"

#include "screens/patterns/pathscreen.h"
#include "store/backup/backupmedia.h"
#include "store/backup/backupwriter.h"
#include "store/sql/store.h"
#include "store/taskprogress.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/progresswindow.h"
#include "widgets/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("数据备份");
// Shown after a failed or stopped backup, alone or below its cause. It stays true even when some
// disks are already written, because the catalogue is changed only by writer.record() at the end
// of start().
const QString kNotDone = QStringLiteral("数据没有备份，上次备份的记录保持不变。");

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Why nothing can be written into the folder; empty when it can.
QString folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    // A path that names a plain file is reported like a missing one, since files can only be put
    // into a folder. This test comes before the one for write access, so that a mistyped path is
    // not blamed on its permissions.
    if (!info.exists() || !info.isDir())
        return QStringLiteral("备份路径 %1 不存在。").arg(shown(folder));
    if (!info.isWritable())
        return QStringLiteral("备份路径 %1 不能写入。").arg(shown(folder));
    return {};
}

// Rounds up to whole kilobytes: 1 byte gives 1, 1024 bytes give 1 and 1025 give 2. A need of a few
// bytes is therefore never shown as 0 KB.
QString kilobytes(qint64 bytes) { return QString::number((bytes + 1023) / 1024); }
} // namespace

Backup::Backup() : Screen(QStringLiteral("databasebak"), kTitle, PathScreen::traits())
{
    m_path = PathScreen::pathBox();

    auto *where = new QHBoxLayout;
    where->addWidget(new QLabel(QStringLiteral("将数据备份到")));
    where->addWidget(m_path, 1);
    where->addWidget(new QLabel(QStringLiteral("中。")));

    QPushButton *start = PathScreen::layOut(this, where, QStringLiteral("开始备份"));
    connect(start, &QPushButton::clicked, this, &Backup::start);
    m_path->setFocus();
}

void Backup::start()
{
    const BackupTarget target = BackupTarget::fromTyped(m_path->text());
    if (target.typed.isEmpty()) {
        Messages::notice(this, kTitle, QStringLiteral("请输入数据备份的路径！"));
        m_path->setFocus();
        return;
    }
    try {
        Store &store = Store::current();
        // A backup of a damaged file would take the place of the last good
        // one in the catalogue: the database is checked whole with the
        // first disk, and a file found damaged is not backed up.
        if (store.isDamaged()) {
            Messages::notice(this, kTitle, store.damageMessage() + u'\n' + kNotDone);
            return;
        }
        BackupWriter writer(store);
        writer.startCheck();
        try {
            if (!(target.diskette ? toDiskettes(target, writer) : toFolder(target, writer)))
                return;
        } catch (const BackupError &error) {
            if (error.kind() != BackupError::Damaged)
                throw;
            store.markDamaged(error.message());
            Messages::notice(this, kTitle, store.damageMessage() + u'\n' + kNotDone);
            return;
        }
        try {
            // Its commit waits for the disk: on SQLite the screens keep
            // painting meanwhile.
            if (writer.writesOnItsOwn()) {
                ProgressWindow::runAside([&] { writer.record(target.typed); });
                Store::noteBackupInTrail(store, target.typed);
            } else
                writer.record(target.typed);
        } catch (const StoreError &error) {
            Messages::notice(this, kTitle,
                             QStringLiteral("备份文件已经写好，但备份记录不能更新：%1\n%2").arg(error.reason(), kNotDone),
                             error.details());
            return;
        }
        if (target.diskette)
            Messages::plain(this, kTitle,
                            QStringLiteral("备份完毕,共") + BackupFiles::diskNumber(int(writer.written().size()))
                                + QStringLiteral("张磁盘"));
        else
            Messages::plain(this, kTitle, QStringLiteral("备份完毕。数据备份路径为：") + target.typed);
    } catch (const StoreError &error) {
        Messages::notice(this, kTitle, error.reason() + u'\n' + kNotDone, error.details());
    }
}

bool Backup::toDiskettes(const BackupTarget &target, BackupWriter &writer)
{
    const BackupMedia &media = BackupMedia::current();
    ensureSound(writer);
    int disk = 1;
    while (!writer.finished()) {
        Messages::notice(this, kTitle, QStringLiteral("请插入第") + BackupFiles::diskNumber(disk) + QStringLiteral("张备份盘"));
        QString problem;
        if (!media.diskInDriveA())
            problem = QStringLiteral("驱动器A:（%1）中没有磁盘。").arg(shown(media.driveA()));
        else
            problem = folderProblem(target.folder());
        const qint64 free = problem.isEmpty() ? media.freeBytes(target.folder()) : -1;
        if (problem.isEmpty() && free < 0)
            problem = QStringLiteral("不能得到第%1张备份盘的剩余空间。").arg(BackupFiles::diskNumber(disk));
        if (problem.isEmpty()) {
            const DiskPlan plan = planDisk(writer, free);
            if (plan.rows() == 0 && !plan.finishesBackup) {
                // A full disk would hold nothing and be asked for again and
                // again: the user chooses another disk or stops.
                problem = QStringLiteral("第%1张备份盘上的剩余空间放不下一行数据。").arg(BackupFiles::diskNumber(disk));
            } else {
                try {
                    const QString name = writer.newName(target);
                    if (!writeDisk(writer, plan, target.filePath(name), name, disk)) {
                        Messages::notice(this, kTitle, kNotDone);
                        return false;
                    }
                    ++disk;
                    continue;
                } catch (const BackupError &error) {
                    if (error.kind() == BackupError::Damaged)
                        throw;
                    problem = error.message();
                }
            }
        }
        if (!Messages::question(this, kTitle, problem + QStringLiteral("\n换一张盘继续备份吗？"))) {
            Messages::notice(this, kTitle, kNotDone);
            return false;
        }
    }
    return true;
}

void Backup::ensureSound(BackupWriter &writer)
{
    // Without a check under way there is nothing to wait for. Otherwise the window offers no 取消,
    // and damage leaves this method as an exception that start() catches.
    if (!writer.checking())
        return;
    ProgressWindow::run(this, kTitle, QStringLiteral("正在检查数据库文件……"), false,
                        [&](TaskProgress &progress) { writer.finishCheck(&progress); });
}

DiskPlan Backup::planDisk(BackupWriter &writer, qint64 freeBytes)
{
    // Counting the rows of a large house takes a while: aside from the
    // screen's thread where the writer reads on connections of its own.
    if (!writer.writesOnItsOwn())
        return writer.plan(freeBytes);
    DiskPlan plan;
    ProgressWindow::runAside([&] { plan = writer.plan(freeBytes); });
    return plan;
}

bool Backup::writeDisk(BackupWriter &writer, const DiskPlan &plan, const QString &path, const QString &name, int disk)
{
    // Here the write runs without a window and so cannot be cancelled: the result is true, and a
    // failure arrives as an exception.
    if (!writer.writesOnItsOwn()) {
        writer.write(plan, path, name, disk);
        return true;
    }
    // A large house takes seconds: the window tells which table goes onto
    // the disk, and 取消 is offered until the file is written and read back
    // (a backup stopped leaves no file of its own and the catalogue as it was).
    return ProgressWindow::run(this, kTitle, QStringLiteral("正在准备备份……"), true,
                               [&](TaskProgress &progress) { writer.write(plan, path, name, disk, &progress); });
}

bool Backup::toFolder(const BackupTarget &target, BackupWriter &writer)
{
    const BackupMedia &media = BackupMedia::current();
    const QString folder = target.folder();
    QString problem = folderProblem(folder);
    const qint64 free = problem.isEmpty() ? media.freeBytes(folder) : -1;
    if (problem.isEmpty() && free < 0)
        problem = QStringLiteral("不能得到备份路径 %1 所在磁盘的剩余空间。").arg(shown(folder));
    if (problem.isEmpty()) {
        // One file holds the whole backup; a backup cut short would replace
        // a complete one in the catalogue, so it is not written at all.
        const DiskPlan plan = planDisk(writer, free);
        if (!plan.finishesBackup) {
            problem = QStringLiteral("备份路径所在的磁盘空间不足：需要 %1 KB，只有 %2 KB。")
                          .arg(kilobytes(writer.bytesNeeded()), kilobytes(free));
        } else {
            try {
                const QString name = writer.newName(target);
                if (writeDisk(writer, plan, target.filePath(name), name, 1))
                    return true;
                Messages::notice(this, kTitle, kNotDone);
                return false;
            } catch (const BackupError &error) {
                if (error.kind() == BackupError::Damaged)
                    throw;
                problem = error.message();
            }
        }
    }
    ensureSound(writer);
    Messages::notice(this, kTitle, problem + u'\n' + kNotDone);
    return false;
}

VESTROLO_REGISTER_SCREEN("databasebak", Backup)

} // namespace vestrolo
