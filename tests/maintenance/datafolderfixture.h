// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The world of a data-folder test on SQLite: a logged-in administrator's
// host, a place beside its data folder for backups, a house backed up there,
// and a save through a screen, as a clerk would make it.
#pragma once

#include "backupscreens.h"
#include "smallhouse.h"
#include "store/sql/store.h"
#include "testhost.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace vestrolo::test {

inline const QString kStart = u"Vestrolo"_qs;

class DataFolderFixture {
protected:
    std::unique_ptr<TestHost> host;
    std::unique_ptr<QTemporaryDir> place;

    void setUp()
    {
        host = std::make_unique<TestHost>();
        if (host->onServer())
            QSKIP("the data folder's own database file: SQLite only");
        place = std::make_unique<QTemporaryDir>();
        host->loginAs(1, u"管理员"_qs);
    }
    void tearDown()
    {
        host.reset();
        place.reset();
    }

    QString folder() const { return host->dataFolder(); }
    QString database() const { return folder() + u"/roommanage.sqlite"_qs; }
    QString backupFolder() const { return place->path() + u"/bak/"_qs; }

    // A house of 3,000 stays, backed up, the store closed with its journal
    // copied into the file.
    void aBackedUpHouse()
    {
        fillSmallHouse(*host);
        {
            Transaction transaction;
            for (int i = 1; i <= 3000; ++i)
                host->insert(Tables::stays, stay(QStringLiteral("2003-07-%1ZSD%2")
                                                     .arg(1 + i % 16, 2, 10, QLatin1Char('0'))
                                                     .arg(i + 1, 4, 10, QLatin1Char('0')),
                                                 QString::number(200 + i % 50), true));
            transaction.commit();
        }
        QDir().mkpath(backupFolder());
        runBackupScreen(*host, u"databasebak"_qs, backupFolder());
        QCOMPARE(host->messages().last(), plain(u"数据备份"_qs, u"备份完毕。数据备份路径为："_qs + backupFolder()));
        host->messages().clear();
    }
    // Saving a room type through its screen, as a clerk would.
    void saveARoomType(const QString &name)
    {
        Screen *screen = host->open(u"kflxmanage"_qs);
        QVERIFY(screen);
        click(button(screen, u"添加"_qs));
        typeInto(find<QLineEdit>(screen, u"客房类型"_qs), name);
        host->messages().yes();
        click(button(screen, u"保存"_qs));
        screen->closeScreen();
        settle();
    }
};

} // namespace vestrolo::test
