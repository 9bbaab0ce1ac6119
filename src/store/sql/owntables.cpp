// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupformat.h"
#include "store/sql/schemabuild.h"
#include "store/tables/housesettings.h"
#include "store/tables/trail.h"

namespace vestrolo {

// Each of the program's own tables is first held by the backups of the
// version given; a backup written before it has no part of it.
void SchemaBuild::appendOwnTables(std::vector<TableDef> &t)
{
    TableDef settings{Tables::houseSettings,
                      {text(HouseSettingsTable::name, 40), col(HouseSettingsTable::value, ColumnType::LongText)},
                      {tag(HouseSettingsTable::name)},
                      {}};
    settings.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    settings.caption = QStringLiteral("系统设置");
    t.push_back(settings);

    namespace T = TrailTable;
    TableDef trail{Tables::trail,
                   {col(T::sequence, ColumnType::Integer), text(T::time, 23), text(T::operatorName, 20), text(T::desk, 64),
                    text(T::window, 40), text(T::action, 20), text(T::tableName, 30), text(T::rowKey, 80),
                    col(T::before, ColumnType::LongText), col(T::after, ColumnType::LongText),
                    col(T::byProgram, ColumnType::Logical), text(T::previousHash, 64), text(T::hash, 64)},
                   {tag(T::sequence)},
                   {tag(T::time)}};
    trail.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    trail.caption = QStringLiteral("操作日志");
    trail.appendOnly = true;
    t.push_back(trail);
}

} // namespace vestrolo
