// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace vestrolo {

class SqliteLink;

// What a restore checks in the rows of a backup before it replaces
// anything: every value against its column (its kind, its width, a real
// date, a real amount in range, a value of the column's value set), and the
// rules the screens rely on (unique voucher numbers of stays and check-outs
// in their form, unique numbered keys and room numbers, one system
// administrator). A backup's checksum tells a changed file only where the
// change was not recomputed; these checks hold whoever made the file.
//
// The rows are checked where they lie, in the backup file, in one pass over
// each table: SQLite hands every row to the program's own function
// vestrolo_values, which checks its values. The keys that no two rows may
// share are held against each other by SQLite, in key order: in the file
// for a table the file holds whole, in the staged rows for a table spread
// over several disks.
namespace RestoreChecks {

// What one pass over (a part of) a table found.
struct TableFindings {
    QString badValue;            // the first value that breaks its column's rule, told; empty when none
    qint64 emptyVoucherRow = -1; // the first row whose voucher number is empty
    qint64 administrators = 0;   // rows of level "1"
    QString twiceKey;            // the smallest key that two rows of the part share (twiceKeyQuery); empty when none
};

// One pass over the rows of `from` (SQL naming a table of the connection
// with the columns of `table`), checking every value. It also counts the
// rows and sums them with `sumFunction` (SQL: an aggregate of the place and
// the columns) as a backup file's header does, so that the file is read
// once: `rows` and `sum` get them. The aggregates `alsoSums` (SQL over the
// same rows) are taken in the same pass, their values into `alsoValues`.
TableFindings scan(SqliteLink &db, const TableDef &table, const QString &from, const QString &sumFunction, qint64 &rows,
                   QVariant &sum, const QStringList &alsoSums = {}, QVariantList *alsoValues = nullptr);

// SQL giving the smallest key, without trailing blanks, that two rows of
// `from` (SQL naming a table with the columns of `table`) share, empty keys
// left out; no row when none is shared. Empty when the table has no such key.
QString twiceKeyQuery(const TableDef &table, const QString &from, Backend backend);
// That key in the table `from` of the connection (SQLite).
QString twiceKey(SqliteLink &db, const TableDef &table, const QString &from);

// The findings of every part of every table of a backup, in the order they
// were read.
class Findings {
public:
    Findings();
    void add(const TableDef &table, TableFindings part);
    // The first violation, table by table in catalogue order, in Chinese
    // ("备份中表 tabkflx 第 3 行的 价格 不是数值：'abc'。"); an empty text when
    // the rows are fit to be restored. `twiceAcrossParts` gives the
    // smallest key shared by two rows of a table read in several parts.
    QString firstViolation(const std::function<QString(const TableDef &)> &twiceAcrossParts) const;

private:
    std::vector<std::vector<TableFindings>> m_parts; // for each table, in catalogue order
};

} // namespace RestoreChecks

} // namespace vestrolo
