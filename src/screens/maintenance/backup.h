// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// databasebak — 数据备份
#pragma once

#include "widgets/screen.h"

class QLineEdit;

namespace vestrolo {

class BackupWriter;
struct BackupTarget;
struct DiskPlan;

// The backup screen `databasebak` "数据备份": copies every table into backup
// files, onto a series of diskettes in drive A: (asking for one disk after
// the other and filling each as far as its free space allows) or into a
// folder in one file. The catalogue `bak` lists the new backup's files only
// once all of them are written and read back; until then, and after any
// failure, it still lists the previous backup.
class Backup : public Screen {
    Q_OBJECT
public:
    Backup();

private:
    void start();
    // Each returns false when the backup stopped (the user has been told why).
    bool toDiskettes(const BackupTarget &target, BackupWriter &writer);
    bool toFolder(const BackupTarget &target, BackupWriter &writer);
    // Waits for the check of the whole database begun with the backup:
    // damage found is told before anything else (BackupError Damaged).
    void ensureSound(BackupWriter &writer);
    // The writer's next plan, made aside from the screen's thread on SQLite.
    DiskPlan planDisk(BackupWriter &writer, qint64 freeBytes);
    // Writes one disk (in a progress window on SQLite); false on 取消.
    bool writeDisk(BackupWriter &writer, const DiskPlan &plan, const QString &path, const QString &name, int disk);

    QLineEdit *m_path;
};

} // namespace vestrolo
