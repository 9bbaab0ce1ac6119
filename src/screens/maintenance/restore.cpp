// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// databasebackup — 数据恢复
#include "screens/maintenance/restore.h"

#include "screens/patterns/pathscreen.h"
#include "store/backup/backupmedia.h"
#include "store/backup/restorestaging.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "store/tables/catalogue.h"
#include "store/taskprogress.h"
#include "store/trail/trailkeep.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/progresswindow.h"
#include "widgets/registry.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kTitle = QStringLiteral("数据恢复");
const QString kUnchanged = QStringLiteral("数据没有恢复，现有数据保持不变。");

// Windows that hold no rows of the tables and may stay open while the rows
// are replaced.
bool holdsNoRows(const QString &formName)
{
    static const QStringList forms{QStringLiteral("databasebak"), QStringLiteral("databasebackup"), QStringLiteral("syscsh"),
                                   QStringLiteral("help"), QStringLiteral("about")};
    return forms.contains(formName);
}
} // namespace

Restore::Restore() : Screen(QStringLiteral("databasebackup"), kTitle, PathScreen::traits())
{
    m_path = PathScreen::pathBox();

    auto *where = new QHBoxLayout;
    where->addWidget(new QLabel(QStringLiteral("请输入备份数据所在路径")));
    where->addWidget(m_path, 1);

    QPushButton *start = PathScreen::layOut(this, where, QStringLiteral("开始恢复"));
    connect(start, &QPushButton::clicked, this, &Restore::start);
    m_path->setFocus();
}

QStringList Restore::otherWindows() const
{
    QStringList titles;
    for (Screen *screen : Screen::openScreens())
        if (screen != this && !screen->isClosing() && screen->traits().shown && !holdsNoRows(screen->formName()))
            titles << screen->windowTitle();
    return titles;
}

void Restore::start()
{
    const BackupTarget target = BackupTarget::fromTyped(m_path->text());
    if (target.typed.isEmpty()) {
        Messages::notice(this, kTitle, QStringLiteral("请输入备份数据所在路径！"));
        m_path->setFocus();
        return;
    }
    // Whatever stops a restore, the clerk learns why and that the data are
    // as they were.
    try {
        run(target);
    } catch (const StoreError &error) {
        Messages::notice(this, kTitle, error.reason() + u'\n' + kUnchanged, error.details());
    } catch (const std::exception &error) {
        Messages::notice(this, kTitle, QStringLiteral("程序错误。\n") + kUnchanged, QString::fromLocal8Bit(error.what()));
    }
}

void Restore::run(const BackupTarget &target)
{
    // Other windows keep rows by their place in the tables; once the
    // places hold other rows, a save there would change the wrong row.
    if (const QStringList others = otherWindows(); !others.isEmpty()) {
        Messages::notice(this, kTitle, QStringLiteral("恢复数据将替换全部数据，请先关闭其他窗口：%1。").arg(others.join(u'、')));
        return;
    }
    Store &store = Store::current();
    // On a server the same holds for the windows of other desks, which
    // this desk cannot see: their programs must be closed first.
    if (const int others = store.otherDesks(); others > 0) {
        Messages::notice(this, kTitle,
                         QStringLiteral("恢复数据将替换全部数据，请先退出其他前台的程序（还有%1台在使用数据库）。\n").arg(others)
                             + kUnchanged);
        return;
    }
    std::vector<CatalogueEntry> entries;
    for (const Row &row : store.table(Catalogue::table).select())
        entries.push_back({row.text(Catalogue::fileName).trimmed(), int(row.integer(Catalogue::disk))});
    if (entries.empty()) {
        Messages::notice(this, kTitle, QStringLiteral("没有可以恢复的备份：备份记录是空的。\n") + kUnchanged);
        return;
    }
    RestoreStaging staging(store, entries);
    for (const CatalogueEntry &entry : entries)
        if (!read(target, entry, staging))
            return;
    // The house's trail is no part of what a backup replaces.
    Trail::KeptTrail keptTrail(store, target.typed);
    if (staging.replacesOnItsOwn()) {
        // Until the commit a 取消 rolls everything back.
        const bool replaced = ProgressWindow::run(this, kTitle, QStringLiteral("正在恢复数据……"), true,
                                                  [&](TaskProgress &progress) { staging.replaceTables(&progress); });
        if (!replaced) {
            Messages::notice(this, kTitle, kUnchanged);
            return;
        }
    } else {
        staging.replaceTables();
    }
    keptTrail.putBack();
    if (target.diskette)
        Messages::plain(this, kTitle,
                        QStringLiteral("恢复完毕,共") + BackupFiles::diskNumber(entries.back().disk) + QStringLiteral("张磁盘"));
    else
        Messages::plain(this, kTitle, QStringLiteral("数据恢复完毕。"));
}

bool Restore::read(const BackupTarget &target, const CatalogueEntry &entry, RestoreStaging &staging)
{
    const BackupMedia &media = BackupMedia::current();
    const QString disk = BackupFiles::diskNumber(entry.disk);
    for (;;) {
        QString problem;
        if (target.diskette) {
            Messages::notice(this, kTitle, QStringLiteral("请插入第") + disk + QStringLiteral("张恢复盘"));
            if (!media.diskInDriveA())
                problem = QStringLiteral("驱动器A:（%1）中没有磁盘。").arg(QDir::toNativeSeparators(media.driveA()));
        }
        if (problem.isEmpty()) {
            try {
                // Reading and checking a large file takes seconds: the
                // window tells what is being read and checked, and 取消
                // leaves everything as before.
                std::unique_ptr<RestoreStaging::Prepared> prepared;
                const bool read =
                    ProgressWindow::run(this, kTitle, QStringLiteral("正在读入备份文件……"), true,
                                        [&](TaskProgress &progress) { prepared = staging.prepare(target, entry, &progress); });
                if (!read) {
                    Messages::notice(this, kTitle, kUnchanged);
                    return false;
                }
                staging.stage(std::move(prepared));
                return true;
            } catch (const BackupError &error) {
                // A crafted value is no wrong disk: the restore ends.
                if (error.kind() == BackupError::Invalid)
                    throw;
                problem = error.message();
                if (target.diskette && error.kind() == BackupError::Missing)
                    problem += QStringLiteral("请确认插入的是第%1张恢复盘。").arg(disk);
            }
        }
        if (!target.diskette) {
            Messages::notice(this, kTitle, problem + u'\n' + kUnchanged);
            return false;
        }
        if (!Messages::question(this, kTitle, problem + QStringLiteral("\n重新插入第%1张恢复盘吗？").arg(disk))) {
            Messages::notice(this, kTitle, kUnchanged);
            return false;
        }
    }
}

VESTROLO_REGISTER_SCREEN("databasebackup", Restore)

} // namespace vestrolo
