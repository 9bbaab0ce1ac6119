// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>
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
// vestrolo_values, which checks its values and gathers its keys. The keys
// of every file of a backup are held against each other at the end.
namespace RestoreChecks {

// What one pass over (a part of) a table found.
struct TableFindings {
    QString badValue;            // the first value that breaks its column's rule, told; empty when none
    qint64 emptyVoucherRow = -1; // the first row whose voucher number is empty
    qint64 administrators = 0;   // rows of level "1"
    // The keys that no two rows may share, without trailing blanks (empty
    // ones left out): their bytes one after the other, and where each ends.
    std::string keys;
    std::vector<quint32> keyEnds;
};

// One pass over the rows of `from` (SQL naming a table of the connection
// with the columns of `table`), checking every value. It also counts the
// rows and sums them with `sumFunction` (SQL: an aggregate of the place and
// the columns) as a backup file's header does, so that the file is read
// once: `rows` and `sum` get them. The aggregates `alsoSums` (SQL over the
// same rows) are taken in the same pass, their values into `alsoValues`.
TableFindings scan(SqliteLink &db, const TableDef &table, const QString &from, const QString &sumFunction, qint64 &rows,
                   QVariant &sum, const QStringList &alsoSums = {}, QVariantList *alsoValues = nullptr);

// The findings of every part of every table of a backup, in the order they
// were read.
class Findings {
public:
    Findings();
    void add(const TableDef &table, TableFindings part);
    // The first violation, table by table in catalogue order, in Chinese
    // ("备份中表 tabkflx 第 3 行的 价格 不是数值：'abc'。"); an empty text when
    // the rows are fit to be restored.
    QString firstViolation() const;

private:
    std::vector<std::vector<TableFindings>> m_parts; // for each table, in catalogue order
};

} // namespace RestoreChecks

} // namespace vestrolo
