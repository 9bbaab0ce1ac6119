// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupformat.h"
#include "store/sql/schemabuild.h"
#include "store/tables/guests.h"
#include "store/tables/cleaning.h"
#include "store/tables/extrarights.h"
#include "store/tables/housesettings.h"
#include "store/tables/roomholds.h"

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

    using T = ColumnType;
    TableDef guests{Tables::guests,
                    {text(Guests::idKind, 12), text(Guests::idNumber, 20), text(Guests::name, 20), text(Guests::sex, 2),
                     text(Guests::ethnicity, 10), col(Guests::birthDate, T::Date), text(Guests::address, 60),
                     text(Guests::nationality, 20), text(Guests::visaKind, 10), col(Guests::visaValidUntil, T::Date),
                     text(Guests::phone, 20), text(Guests::employer, 50), text(Guests::remarks, 100),
                     col(Guests::blacklisted, T::Logical), text(Guests::blacklistReason, 60), col(Guests::lastSeen, T::Date)},
                    {tag(Guests::idNumber)},
                    {index({Guests::name}), index({Guests::phone}), index({Guests::lastSeen})}};
    guests.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    guests.caption = QStringLiteral("客史档案");
    t.push_back(guests);

    TableDef companions{Tables::companions,
                        {text(Companions::voucher, 17), text(Companions::name, 20), text(Companions::sex, 2),
                         text(Companions::ethnicity, 10), col(Companions::birthDate, T::Date), text(Companions::idKind, 12),
                         text(Companions::idNumber, 20), text(Companions::address, 60), text(Companions::nationality, 20),
                         text(Companions::visaKind, 10), col(Companions::visaValidUntil, T::Date)},
                        {tag(Companions::voucher)},
                        {index({Companions::idNumber})}};
    companions.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    companions.caption = QStringLiteral("同住人");
    t.push_back(companions);

    TableDef holds{Tables::roomHolds,
                   {col(RoomHolds::reservation, ColumnType::Integer), text(RoomHolds::name, 20), text(RoomHolds::room, 10),
                    col(RoomHolds::arrival, ColumnType::Date), col(RoomHolds::departure, ColumnType::Date),
                    text(RoomHolds::state, 4), text(RoomHolds::note, 60)},
                   {index({RoomHolds::reservation})},
                   {index({RoomHolds::room, RoomHolds::arrival}), index({RoomHolds::arrival})}};
    holds.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    holds.caption = QStringLiteral("预定排房");
    t.push_back(holds);

    TableDef cleaning{Tables::cleaning,
                      {text(Cleaning::room, 10), text(Cleaning::state, 4), col(Cleaning::changed, ColumnType::DateTime),
                       text(Cleaning::operatorName, 20)},
                      {tag(Cleaning::room)},
                      {}};
    cleaning.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    cleaning.caption = QStringLiteral("客房清洁");
    t.push_back(cleaning);

    TableDef rights{Tables::extraRights,
                    {text(ExtraRights::operatorNumber, 10), col(ExtraRights::inspect, ColumnType::Logical)},
                    {tag(ExtraRights::operatorNumber)},
                    {}};
    rights.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    rights.caption = QStringLiteral("附加权限");
    t.push_back(rights);
}

} // namespace vestrolo
