// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup/backupformat.h"
#include "store/sql/schemabuild.h"
#include "store/tables/guests.h"
#include "store/tables/cleaning.h"
#include "store/tables/extrarights.h"
#include "store/tables/housesettings.h"
#include "store/tables/roomholds.h"
#include "store/tables/journal.h"
#include "store/tables/trail.h"

namespace vestrolo {

// Each of the program's own tables is first held by the backups of the
// version given; a backup written before it has no part of it.
void SchemaBuild::appendOwnTables(std::vector<TableDef> &t)
{
    // Adds eleven definitions behind whatever t already holds. Nothing looks for a table that is
    // there already, so a second call on the same list would define each one twice. In a
    // definition, text takes a width and col only a kind, which is why the setting's value, a
    // LongText, has none.
    TableDef settings{Tables::houseSettings,
                      {text(HouseSettingsTable::name, 40), col(HouseSettingsTable::value, ColumnType::LongText)},
                      {tag(HouseSettingsTable::name)},
                      {}};
    // The eleven tables share this version. A table added later needs the version that first
    // carries it: with this one, backups written before the table existed would count as holding
    // it.
    settings.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    settings.caption = QStringLiteral("系统设置");
    // push_back copies the definition, so the version and the caption must be set before it; a
    // change to the local variable afterwards does not reach the list. The same holds for each
    // table below.
    t.push_back(settings);

    using T = ColumnType;
    // Name, phone and lastSeen each get an index of their own, since an index on one does not help
    // a search by another. The widths are also limits that a restore checks staged values against,
    // so narrowing one can turn away a backup that holds longer text.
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

    // The ten personal columns, from name to visaValidUntil, have the same kinds and widths as in
    // the guests table, so a value copied from one to the other fits. Change them in both places
    // together. The voucher has its own width of 17 and does not follow voucherWidth below.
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

    // The index on room and arrival serves a search within one room. It cannot serve a search by
    // arrival over all rooms, because room comes first in it, so arrival has a second index alone.
    TableDef holds{Tables::roomHolds,
                   {col(RoomHolds::reservation, ColumnType::Integer), text(RoomHolds::name, 20), text(RoomHolds::room, 10),
                    col(RoomHolds::arrival, ColumnType::Date), col(RoomHolds::departure, ColumnType::Date),
                    text(RoomHolds::state, 4), text(RoomHolds::note, 60)},
                   {index({RoomHolds::reservation})},
                   // The booking chart reads the valid holds by their departure.
                   {index({RoomHolds::room, RoomHolds::arrival}), index({RoomHolds::arrival}),
                    index({RoomHolds::state, RoomHolds::departure})}};
    holds.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    holds.caption = QStringLiteral("预定排房");
    t.push_back(holds);

    // operatorName has its own width of 20 here and does not follow nameWidth, which is 10 and
    // belongs to the tables further down.
    TableDef cleaning{Tables::cleaning,
                      {text(Cleaning::room, 10), text(Cleaning::state, 4), col(Cleaning::changed, ColumnType::DateTime),
                       text(Cleaning::operatorName, 20)},
                      {tag(Cleaning::room)},
                      {}};
    cleaning.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    cleaning.caption = QStringLiteral("客房清洁");
    t.push_back(cleaning);

    // The right is a column and not a row, so a further right means a further Logical column
    // beside inspect.
    TableDef rights{Tables::extraRights,
                    {text(ExtraRights::operatorNumber, 10), col(ExtraRights::inspect, ColumnType::Logical)},
                    {tag(ExtraRights::operatorNumber)},
                    {}};
    rights.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    rights.caption = QStringLiteral("附加权限");
    t.push_back(rights);

    // Shared by the tables that follow, so that a value copied between them fits. A change to
    // nameWidth reaches the operator in the journal, the shifts and the business days, and also
    // the shift's successor. The trail does not use these widths: it allows 20 for the operator
    // and 64 for the desk.
    const int voucherWidth = 20, nameWidth = 10, deskWidth = 40, unitWidth = 60;
    // corrects has the same kind as number, so it can hold the number of another line.
    TableDef journal{Tables::journal,
                     {col(JournalLines::number, ColumnType::Integer), col(JournalLines::date, ColumnType::Date),
                      col(JournalLines::time, ColumnType::Clock), text(JournalLines::operatorName, nameWidth),
                      text(JournalLines::desk, deskWidth), text(JournalLines::kind, 10),
                      text(JournalLines::voucher, voucherWidth), text(JournalLines::unit, unitWidth),
                      col(JournalLines::amount, ColumnType::Amount), text(JournalLines::direction, 4),
                      text(JournalLines::method, 6), col(JournalLines::corrects, ColumnType::Integer),
                      text(JournalLines::remarks, 60)},
                     {tag(JournalLines::number), tag(JournalLines::voucher), tag(JournalLines::date)},
                     {}};
    journal.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    journal.caption = QStringLiteral("资金流水");
    // The program only ever adds lines, but system initialisation empties the
    // journal with the books it mirrors and a restore replaces it: the desk
    // role keeps DELETE on it (the audit trail, which both keep, does not).
    t.push_back(journal);

    // expected, counted and difference are stored side by side, so a past shift can be shown
    // without working them out again. fromNumber and toNumber are Integer, as the journal's number
    // is.
    TableDef shifts{Tables::shifts,
                    {col(Shifts::number, ColumnType::Integer), text(Shifts::operatorName, nameWidth),
                     text(Shifts::desk, deskWidth), col(Shifts::fromNumber, ColumnType::Integer),
                     col(Shifts::toNumber, ColumnType::Integer), col(Shifts::startDate, ColumnType::Date),
                     col(Shifts::startTime, ColumnType::Clock), col(Shifts::date, ColumnType::Date),
                     col(Shifts::time, ColumnType::Clock), col(Shifts::cashFloat, ColumnType::Amount),
                     col(Shifts::cashIn, ColumnType::Amount), col(Shifts::cashOut, ColumnType::Amount),
                     col(Shifts::expected, ColumnType::Amount), col(Shifts::counted, ColumnType::Amount),
                     col(Shifts::difference, ColumnType::Amount), text(Shifts::successor, nameWidth)},
                    {tag(Shifts::number), tag(Shifts::operatorName)},
                    {}};
    shifts.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    shifts.caption = QStringLiteral("交班记录");
    t.push_back(shifts);

    // The key has room for a whole voucher and nine more: 20 + 9 = 29. It is reckoned from
    // voucherWidth so that widening the voucher widens the key with it. price, discount and amount
    // are each stored, so the amount of a past night stays as written.
    TableDef nights{Tables::nights,
                    {text(Nights::key, voucherWidth + 9), text(Nights::voucher, voucherWidth), text(Nights::room, 6),
                     col(Nights::night, ColumnType::Date), col(Nights::price, ColumnType::Amount),
                     col(Nights::discount, ColumnType::Number), col(Nights::amount, ColumnType::Amount),
                     text(Nights::kind, 4)},
                    {tag(Nights::key), tag(Nights::night)},
                    {}};
    nights.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    nights.caption = QStringLiteral("夜审房费");
    t.push_back(nights);

    // day is a column apart from date and time, so a row can stand for a day other than the date
    // it carries beside the time.
    TableDef days{Tables::businessDays,
                  {col(BusinessDays::day, ColumnType::Date), col(BusinessDays::date, ColumnType::Date),
                   col(BusinessDays::time, ColumnType::Clock), text(BusinessDays::operatorName, nameWidth),
                   text(BusinessDays::desk, deskWidth), col(BusinessDays::lastNumber, ColumnType::Integer),
                   col(BusinessDays::nights, ColumnType::Integer), col(BusinessDays::revenue, ColumnType::Amount)},
                  {tag(BusinessDays::day)},
                  {}};
    days.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    days.caption = QStringLiteral("营业日");
    t.push_back(days);

    namespace L = TrailTable;
    // time is a text and not a DateTime, so it is stored as given on both databases and does not
    // pass through the conversion of dates. previousHash and hash have the same width; keep them
    // equal, so that a value of one fits the other.
    TableDef trail{Tables::trail,
                   {col(L::sequence, ColumnType::Integer), text(L::time, 23), text(L::operatorName, 20), text(L::desk, 64),
                    text(L::window, 40), text(L::action, 20), text(L::tableName, 30), text(L::rowKey, 80),
                    col(L::before, ColumnType::LongText), col(L::after, ColumnType::LongText),
                    col(L::byProgram, ColumnType::Logical), text(L::previousHash, 64), text(L::hash, 64)},
                   {tag(L::sequence)},
                   {tag(L::time)}};
    trail.firstBackupVersion = BackupFormat::kOwnTablesRowsVersion;
    trail.caption = QStringLiteral("操作日志");
    // Set before push_back, like the version, or the copy in the list would lack it. None of the
    // other tables here sets it.
    trail.appendOnly = true;
    t.push_back(trail);
}

} // namespace vestrolo
