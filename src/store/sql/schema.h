// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vestrolo {

enum class Backend; // store/sql/dialect.h

// The kinds of value a column holds.
enum class ColumnType {
    Text,     // fixed width text; width = the most characters a box admits
    LongText, // free text of a multi-line box
    Amount,   // two decimals, entry mask 999999.99
    Days,     // two decimals, entry mask 99.99
    Number,   // two decimals (percentages)
    Integer,  // whole number
    Date,     // calendar date, may be empty
    DateTime, // date and time, may be empty
    Clock,    // time of day as text hh:mm:ss
    Logical,  // true or false
};

struct ColumnDef {
    QString name;
    ColumnType type;
    int width = 0; // characters, for Text and Clock; 0 for the others

    bool isText() const { return type == ColumnType::Text || type == ColumnType::LongText || type == ColumnType::Clock; }
    bool isFixed2() const { return type == ColumnType::Amount || type == ColumnType::Days || type == ColumnType::Number; }
};

struct IndexDef {
    QString name; // the table's name and the first column's: "tabdjb_房间号" (or the first two's, where taken)
    QStringList columns;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexTags;    // the tags screens use for key order and lookup
    std::vector<IndexDef> extraIndexes; // further indexes that keep large tables fast
    QString schemaName = QStringLiteral("main");
    // The program's own tables, kept beside the house's: the first backup
    // format that holds them (a backup of an earlier format has no part of
    // such a table, which is then restored empty), and the name the clerk
    // is shown while it is backed up or restored.
    int firstBackupVersion = 0;
    QString caption = {};
    // Rows are only ever added: a desk may insert and read them, never
    // change or delete them.
    bool appendOnly = false;

    const ColumnDef *column(const QString &name) const;
    const ColumnDef &columnOrThrow(const QString &name) const;
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;
    // The table as the SQL of that backend's database names it; without a
    // backend, as the open store's does (Dialect::current()).
    QString qualifiedName(Backend backend) const;
    QString qualifiedName() const;
};

// Every table of the database `roommanage`, and the backup catalogue `bak`.
namespace Schema {
// The eleven tables of the house in catalogue order, then the program's own.
const std::vector<TableDef> &tables();
const TableDef &bak();                      // the backup catalogue, kept in its own file
const TableDef &backupInfo();               // when and where the last backup was written, beside the catalogue
const TableDef &table(const QString &name); // throws StoreError for an unknown name
int width(const QString &table, const QString &column);
} // namespace Schema

namespace Tables {
inline const QString purview = QStringLiteral("tabpurview");
inline const QString employees = QStringLiteral("tabyginfo");
inline const QString roomTypes = QStringLiteral("tabkflx");
inline const QString rooms = QStringLiteral("tabkfinfo");
inline const QString creditUnits = QStringLiteral("tabgzdwinfo");
inline const QString departments = QStringLiteral("tabbmdy");
inline const QString ownUnit = QStringLiteral("tabbdwdy");
inline const QString reservations = QStringLiteral("tabkfyd");
inline const QString stays = QStringLiteral("tabdjb");
inline const QString checkouts = QStringLiteral("tabtfd");
inline const QString ledger = QStringLiteral("tabgzmx");
inline const QString backupCatalogue = QStringLiteral("bak");
inline const QString backupInfo = QStringLiteral("vestrolo_backupinfo");
// The program's own tables name themselves in their headers under
// store/tables/ and are added to the layout in store/sql/owntables.cpp.
} // namespace Tables

// Quotes an identifier that comes from the fixed lists of the code.
QString quoted(const QString &identifier);

} // namespace vestrolo
