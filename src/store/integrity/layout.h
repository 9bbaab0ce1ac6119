// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

class Store;

// The layout of the tables on disk beside the layout this program needs:
// what a database made by an older program lacks (a column, a table, an
// index) is added in one transaction, every row kept; what cannot be
// brought up to date (a column of another type, a column or a format this
// program does not know) stops the start before anything is written.
namespace Layout {

// The format number kept in the database (PRAGMA user_version).
constexpr int kVersion = 1;

QString createTableSql(const TableDef &table, const QString &schema);
QString createIndexSql(const TableDef &table, const IndexDef &index, const QString &schema);

struct Plan {
    QStringList statements;        // what brings the tables up to date, in order
    QStringList changes;           // the same in words, for the log
    bool ownUnitRowNeeded = false; // `tabbdwdy` is new and gets its one row
    QString refusal;               // why the layout cannot be used; empty when it can
    bool upToDate() const { return statements.isEmpty(); }
};

// Reads the layout of `main` and of the catalogue's file `bakdb`; writes
// nothing.
Plan plan(Store &store);

// Carries the plan out in one transaction and sets the format number.
void apply(Store &store, const Plan &plan);

} // namespace Layout

} // namespace vestrolo
