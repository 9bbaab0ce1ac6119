// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The backup and restore screens as a clerk uses them, the texts their boxes
// end with, a drive A: whose free space the test sets, and the world of a
// backup test: a house, a place for backup folders and the drive.
#pragma once

#include "smallhouse.h"
#include "store/backup/backupmedia.h"
#include "testhost.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace vestrolo::test {

inline const QString kBackup = u"数据备份"_qs;
inline const QString kRestore = u"数据恢复"_qs;
inline const QString kNotBackedUp = u"数据没有备份，上次备份的记录保持不变。"_qs;
inline const QString kUnchanged = u"数据没有恢复，现有数据保持不变。"_qs;

// Opens the backup (databasebak) or restore (databasebackup) screen, types
// the path, presses its button, then closes it.
inline void runBackupScreen(TestHost &host, const QString &form, const QString &path)
{
    Screen *screen = host.open(form);
    QVERIFY(screen);
    typeInto(find<QLineEdit>(screen, u"path"_qs), path);
    click(button(screen, form == u"databasebak" ? u"开始备份"_qs : u"开始恢复"_qs));
    screen->closeScreen();
    settle();
}

// Drive A: is a folder; its free space is whatever the test says.
class FakeDrive : public BackupMedia {
public:
    QString folder;
    bool diskIn = true;
    std::function<qint64()> free = [] { return qint64(1) << 40; };

    QString driveA() const override { return folder; }
    bool diskInDriveA() const override { return diskIn; }
    qint64 freeBytes(const QString &) const override { return free(); }
};

// A logged-in administrator's host, a temporary place for the backups and
// the fake drive A: (the folder floppy in that place), from setUp to
// tearDown.
class BackupFixture {
protected:
    std::unique_ptr<TestHost> host;
    std::unique_ptr<QTemporaryDir> place;
    FakeDrive *drive = nullptr;

    void setUp()
    {
        host = std::make_unique<TestHost>();
        place = std::make_unique<QTemporaryDir>();
        auto fake = std::make_unique<FakeDrive>();
        drive = fake.get();
        drive->folder = folder(u"floppy"_qs);
        BackupMedia::install(std::move(fake));
        host->loginAs(1, u"管理员"_qs);
    }
    void tearDown()
    {
        host.reset();
        BackupMedia::install(nullptr);
        place.reset();
    }

    QString folder(const QString &name)
    {
        const QString path = place->path() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }
    QList<std::pair<QString, qint64>> catalogue()
    {
        QList<std::pair<QString, qint64>> entries;
        for (const Row &row : host->rows(Tables::backupCatalogue))
            entries << std::pair{row.text(u"diskinfo"_qs), row.integer(u"diskno"_qs)};
        return entries;
    }
    void backUp(const QString &path) { runBackupScreen(*host, u"databasebak"_qs, path); }
    void restore(const QString &path) { runBackupScreen(*host, u"databasebackup"_qs, path); }

    // Work done after a backup, which a restore takes back.
    void changeTheData()
    {
        host->table(Tables::stays).remove(Condition::all());
        host->insert(Tables::reservations, reservation(u"周九"_qs, u"9"_qs));
        host->table(Tables::rooms).update(Condition::all(), Row().set(u"房态"_qs, u"空闲"));
        host->table(Tables::purview).remove(Condition::raw(u"rowid = 2"_qs));
        host->table(Tables::ownUnit).update(Condition::all(), Row().set(u"单位名称"_qs, u"秋月宾馆"));
    }
};

} // namespace vestrolo::test
