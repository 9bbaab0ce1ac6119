// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/schema.h"

#include "store/sql/dialect.h"
#include "store/sql/schemabuild.h"
#include "store/sql/storeerror.h"
#include "store/tables/catalogue.h"
#include "store/tables/checkouts.h"
#include "store/tables/creditunits.h"
#include "store/tables/departments.h"
#include "store/tables/employees.h"
#include "store/tables/ledgerlines.h"
#include "store/tables/ownunit.h"
#include "store/tables/purview.h"
#include "store/tables/reservations.h"
#include "store/tables/rooms.h"
#include "store/tables/roomtypes.h"
#include "store/tables/stays.h"

namespace vestrolo {

namespace {

using T = ColumnType;
using namespace SchemaBuild;

// Builds the definitions one table at a time: name, columns in order, then two lists of indexes.
// tag() takes a single column and index() one or more. The order of the columns is what
// columnNames() and columnIndex() report. An index is named after its first column, so two in one
// table that begin with the same column need a name written out. The table's name is put in front
// at the end.
std::vector<TableDef> buildTables()
{
    std::vector<TableDef> t;
    t.push_back({Tables::purview,
                 {text(Purview::number, 10), text(Purview::name, 20), text(Purview::password, 128), text(Purview::level, 1),
                  col(Purview::desk, T::Logical), col(Purview::rooms, T::Logical), col(Purview::queries, T::Logical),
                  col(Purview::credit, T::Logical), col(Purview::records, T::Logical), col(Purview::setup, T::Logical),
                  col(Purview::maintenance, T::Logical)},
                 {tag(Purview::number), tag(Purview::name)},
                 {}});
    // The remarks are LongText here, as is the rooms' equipment; the remarks of the other tables
    // defined in this function are short text of 50.
    t.push_back({Tables::employees,
                 {text(Employees::number, 10), text(Employees::name, 20), text(Employees::sex, 4), text(Employees::category, 20),
                  text(Employees::post, 20), col(Employees::hired, T::Date), col(Employees::salary, T::Amount),
                  col(Employees::remarks, T::LongText)},
                 {tag(Employees::number)},
                 {}});
    // The index holds the number after the type, so the numbers of one type come out of it already
    // sorted.
    t.push_back(
        {Tables::roomTypes,
         {text(RoomTypes::number, 10), text(RoomTypes::type, 20), col(RoomTypes::price, T::Amount), text(RoomTypes::remarks, 50)},
         {tag(RoomTypes::number)},
         {index({RoomTypes::type, RoomTypes::number})}});
    // The number is declared with 10 and the type with 20, as in the room and room type columns of
    // stays and check-outs. Each table declares its own width, so a change here leaves the others
    // as they are.
    t.push_back(
        {Tables::rooms,
         {text(Rooms::number, 10), text(Rooms::type, 20), col(Rooms::price, T::Amount), text(Rooms::status, 4),
          col(Rooms::equipment, T::LongText), text(Rooms::use, 40), col(Rooms::openSince, T::DateTime), text(Rooms::remarks, 50)},
         {tag(Rooms::number)},
         {index({Rooms::status, Rooms::number}), index({Rooms::type})}});
    // The full name has 50, the same as the unit column of the ledger.
    t.push_back({Tables::creditUnits,
                 {text(CreditUnits::number, 10), text(CreditUnits::fullName, 50), text(CreditUnits::shortName, 20),
                  text(CreditUnits::address, 60), text(CreditUnits::postcode, 10), text(CreditUnits::phone, 20),
                  text(CreditUnits::fax, 20), text(CreditUnits::contact, 20), text(CreditUnits::contactPhone, 20)},
                 {tag(CreditUnits::number)},
                 {}});
    t.push_back(
        {Tables::departments,
         {text(Departments::number, 10), text(Departments::name, 30), text(Departments::phone, 20), text(Departments::head, 20)},
         {tag(Departments::number)},
         {}});
    // No index is declared, so the renaming loop at the end finds nothing to do for this table.
    t.push_back(
        {Tables::ownUnit,
         {text(OwnUnit::name, 50), text(OwnUnit::phone, 20), text(OwnUnit::fax, 20), text(OwnUnit::address, 60),
          text(OwnUnit::email, 50), text(OwnUnit::website, 60), text(OwnUnit::postcode, 10), text(OwnUnit::financeHead, 20)},
         {},
         {}});
    // Arrival is a day without a time. It has an index of its own because an index helps mainly a
    // search that fixes its first column, and the other one begins with the name.
    t.push_back(
        {Tables::reservations,
         {text(Reservations::name, 20), text(Reservations::idKind, 6), text(Reservations::idNumber, 20),
          text(Reservations::phone, 20), text(Reservations::address, 60), text(Reservations::employer, 50),
          text(Reservations::roomType, 20), col(Reservations::price, T::Amount), col(Reservations::arrival, T::Date),
          col(Reservations::daysBooked, T::Days), col(Reservations::prepayment, T::Amount), text(Reservations::remarks, 50),
          col(Reservations::date, T::Date), text(Reservations::operatorName, 20), col(Reservations::time, T::Clock)},
         {tag(Reservations::idNumber)},
         {index({Reservations::name, Reservations::idNumber}), index({Reservations::arrival})}});
    // Each moment of a stay is split into a Date and a Clock column, unlike the DateTime of the
    // rooms' openSince. The discount is a Number while the sums around it are Amounts. The index
    // on room and settled also serves a search by room alone; one by settled alone needs the index
    // that begins with it.
    t.push_back({Tables::stays,
                 {text(Stays::voucher, 17),
                  text(Stays::name, 20),
                  text(Stays::idKind, 6),
                  text(Stays::idNumber, 20),
                  text(Stays::address, 60),
                  text(Stays::reason, 40),
                  text(Stays::room, 10),
                  text(Stays::roomType, 20),
                  text(Stays::phone, 20),
                  text(Stays::employer, 50),
                  col(Stays::price, T::Amount),
                  col(Stays::startDate, T::Date),
                  col(Stays::startTime, T::Clock),
                  col(Stays::daysBooked, T::Days),
                  col(Stays::fee, T::Amount),
                  col(Stays::discount, T::Number),
                  col(Stays::receivable, T::Amount),
                  col(Stays::deposit, T::Amount),
                  col(Stays::reminderDate, T::Date),
                  col(Stays::leaveDate, T::Date),
                  text(Stays::remarks, 50),
                  col(Stays::settled, T::Logical),
                  col(Stays::date, T::Date),
                  col(Stays::time, T::Clock),
                  text(Stays::kind, 4),
                  col(Stays::leaveTime, T::Clock),
                  col(Stays::reminderTime, T::Clock),
                  text(Stays::operatorName, 20)},
                 {tag(Stays::voucher)},
                 {index({Stays::room, Stays::settled}), index({Stays::settled, Stays::voucher}), index({Stays::name}),
                  index({Stays::reminderDate, Stays::settled}), index({Stays::idNumber}), index({Stays::startDate}),
                  // The booking chart finds the ended stays of its days by
                  // their leave day; named by its first two columns, as the
                  // one on 是否结帐, 凭证号码 has the first's name.
                  {Stays::settled + u'_' + Stays::leaveDate, {Stays::settled, Stays::leaveDate, Stays::startDate}}}});
    // Close to the stays but not the same layout: kind, phone and others stand at different
    // positions, and the voucher is declared with 18 against 17 in stays and the ledger. Copy
    // between the two by column name, never by position.
    t.push_back({Tables::checkouts,
                 {text(Checkouts::voucher, 18),
                  text(Checkouts::name, 20),
                  text(Checkouts::idKind, 6),
                  text(Checkouts::idNumber, 20),
                  text(Checkouts::address, 60),
                  text(Checkouts::employer, 50),
                  text(Checkouts::reason, 40),
                  text(Checkouts::room, 10),
                  text(Checkouts::roomType, 20),
                  col(Checkouts::price, T::Amount),
                  col(Checkouts::startDate, T::Date),
                  col(Checkouts::startTime, T::Clock),
                  col(Checkouts::days, T::Days),
                  col(Checkouts::fee, T::Amount),
                  text(Checkouts::kind, 4),
                  col(Checkouts::discount, T::Number),
                  col(Checkouts::receivable, T::Amount),
                  col(Checkouts::sundry, T::Amount),
                  col(Checkouts::telephone, T::Amount),
                  col(Checkouts::meeting, T::Amount),
                  col(Checkouts::parking, T::Amount),
                  col(Checkouts::damages, T::Amount),
                  col(Checkouts::total, T::Amount),
                  col(Checkouts::deposit, T::Amount),
                  col(Checkouts::refund, T::Amount),
                  col(Checkouts::leaveDate, T::Date),
                  col(Checkouts::leaveTime, T::Clock),
                  text(Checkouts::remarks, 50),
                  text(Checkouts::phone, 20),
                  text(Checkouts::operatorName, 20)},
                 {tag(Checkouts::voucher)},
                 {index({Checkouts::name}), index({Checkouts::idNumber}),
                  // The daily report reads the check-outs of a span of days
                  // with their start dates and rooms from this index alone.
                  index({Checkouts::leaveDate, Checkouts::startDate, Checkouts::room})}});
    // No column is given to tag() here. The first index finds the lines of one unit sorted by date
    // and time; the date, second in it, has another index for searches over all units.
    t.push_back({Tables::ledger,
                 {col(LedgerLines::date, T::Date), text(LedgerLines::unit, 50), text(LedgerLines::summary, 60),
                  col(LedgerLines::lodging, T::Amount), col(LedgerLines::owed, T::Amount), col(LedgerLines::repaid, T::Amount),
                  col(LedgerLines::balance, T::Amount), text(LedgerLines::name, 20), text(LedgerLines::idKind, 6),
                  text(LedgerLines::idNumber, 20), text(LedgerLines::voucher, 17), col(LedgerLines::time, T::Clock),
                  text(LedgerLines::roomType, 20), col(LedgerLines::roomPrice, T::Amount), col(LedgerLines::cleared, T::Logical)},
                 {},
                 {index({LedgerLines::unit, LedgerLines::date, LedgerLines::time}),
                  index({LedgerLines::cleared, LedgerLines::unit}), index({LedgerLines::date})}});
    // Has to come before the loop, so that the indexes of the tables it appends get their prefix
    // as well.
    appendOwnTables(t);
    // Index names are global in a database: indexes on the same column in
    // two tables get the table name in front.
    for (TableDef &def : t)
        for (std::vector<IndexDef> *indexes : {&def.indexTags, &def.extraIndexes})
            for (IndexDef &i : *indexes)
                i.name = def.name + u'_' + i.name;
    return t;
}

// This table lies in the schema "bakdb" and is not part of tables(), so code that walks that list
// does not meet it. The renaming loop does not reach it either, which changes nothing as it has no
// indexes.
TableDef buildBak()
{
    TableDef def{Tables::backupCatalogue, {text(Catalogue::fileName, 8), col(Catalogue::disk, T::Integer)}, {}, {}};
    def.schemaName = QStringLiteral("bakdb");
    return def;
}

TableDef buildBackupInfo()
{
    TableDef def{Tables::backupInfo, {col(BackupInfo::written, T::DateTime), text(BackupInfo::target, 240)}, {}, {}};
    // Set after construction, and needed for both backends: qualifiedName() drops only the schema
    // "main", so this table keeps its "bakdb" prefix on Postgres too.
    def.schemaName = QStringLiteral("bakdb");
    return def;
}

} // namespace

// Compares names exactly, case included, and returns nullptr when there is no such column. The
// pointer leads into `columns` and holds only as long as that vector is unchanged.
const ColumnDef *TableDef::column(const QString &columnName) const
{
    for (const ColumnDef &c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

// For callers to whom a missing column is an error: the StoreError names both the table and the
// column.
const ColumnDef &TableDef::columnOrThrow(const QString &columnName) const
{
    if (const ColumnDef *c = column(columnName))
        return *c;
    throw StoreError(QStringLiteral("表 %1 没有列 %2").arg(name, columnName));
}

// Counts from 0 in the order of definition, or gives -1. In a statement built with the rowid in
// front, as ResultSet does, the column stands one place further.
int TableDef::columnIndex(const QString &columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == columnName)
            return int(i);
    return -1;
}

// The rowid is not among the names, as it is not a defined column.
QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << c.name;
    return names;
}

// Gives the name as it goes into SQL, quoted already, so it must not be quoted again. A table t of
// "main" becomes "main"."t" on SQLite and "t" on Postgres.
QString TableDef::qualifiedName(Backend backend) const
{
    // The server's tables are in the connection's own schema.
    if (schemaName == u"main" && backend == Backend::Postgres)
        return quoted(name);
    return quoted(schemaName) + u'.' + quoted(name);
}

// Follows the dialect current at the time of the call. Code that may outlive the current store,
// such as ResultSet, passes the backend it has kept.
QString TableDef::qualifiedName() const { return qualifiedName(Dialect::current()); }

// Built on the first call and kept to the end of the program. C++ makes the initialization of a
// local static happen once even with several threads, and the list is const afterwards, so
// pointers to its definitions stay valid.
const std::vector<TableDef> &Schema::tables()
{
    static const std::vector<TableDef> all = buildTables();
    return all;
}

const TableDef &Schema::bak()
{
    static const TableDef def = buildBak();
    return def;
}

const TableDef &Schema::backupInfo()
{
    static const TableDef def = buildBackupInfo();
    return def;
}

// Searches tables() first and then the two backup tables, which are not in that list. An unknown
// name throws, so the reference returned always leads to a definition.
const TableDef &Schema::table(const QString &name)
{
    for (const TableDef &def : tables())
        if (def.name == name)
            return def;
    if (name == bak().name)
        return bak();
    if (name == backupInfo().name)
        return backupInfo();
    throw StoreError(QStringLiteral("没有表 %1").arg(name));
}

// Throws a StoreError for an unknown table as well as for an unknown column; it never returns a
// default width.
int Schema::width(const QString &tableName, const QString &columnName)
{
    return table(tableName).columnOrThrow(columnName).width;
}

// Makes an SQL identifier of any name by doubling the quotes inside it: a"b becomes "a""b". It is
// for table, schema and column names only; values are bound to the statement instead.
QString quoted(const QString &identifier)
{
    // A copy, because replace() changes the string in place.
    QString escaped = identifier;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace vestrolo
