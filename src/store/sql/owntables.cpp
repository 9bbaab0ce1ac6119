// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupformat.h"
#include "store/sql/schemabuild.h"
#include "store/tables/housesettings.h"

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
}

} // namespace vestrolo
