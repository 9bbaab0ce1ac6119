// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// databasebackup — 数据恢复
#pragma once

#include "widgets/screen.h"

class QLineEdit;

namespace vestrolo {

class RestoreStaging;
struct BackupTarget;
struct CatalogueEntry;

// The restore screen `databasebackup` "数据恢复": brings back the last backup
// listed in the catalogue `bak`, from the diskettes of drive A: in the order
// of the catalogue or from a folder. Every file is read and checked before
// anything changes; only a complete backup replaces the tables, all in one
// transaction. Anything missing, unreadable, foreign or out of order, any
// value the tables cannot take, and any failure of the database leaves the
// data as it was and says so.
class Restore : public Screen {
    Q_OBJECT
public:
    Restore();

private:
    void start();
    void run(const BackupTarget &target);
    // Reads one catalogued file; false when the restore stopped.
    bool read(const BackupTarget &target, const CatalogueEntry &entry, RestoreStaging &staging);
    // The titles of the other open windows that show rows of the tables.
    QStringList otherWindows() const;

    QLineEdit *m_path;
};

} // namespace vestrolo
