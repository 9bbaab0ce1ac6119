// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace vestrolo {

// One cell of a worksheet, made from a row's value before it is written.
struct SheetCell {
    enum class Kind : quint8 { Empty, Amount, Integer, Date, DateTime, Text };
    Kind kind = Kind::Empty;
    double number = 0; // an amount, a whole number, or a date as a spreadsheet counts it
    QByteArray text;   // UTF-8
};

// The cell of a value of a column: amounts, days and percentages as numbers
// with two decimals, dates as dates, logicals as "是" / "否", text without
// trailing blanks (empty: no cell).
SheetCell sheetCell(const ColumnDef &column, const QVariant &value);

// An XLSX workbook (libxlsxwriter) of one table's rows: the column captions
// in bold on a frozen first row, then the rows; a result longer than a
// sheet's rows goes on in further sheets ("住宿查询(2)"). The rows go to disk
// as they come (libxlsxwriter's constant memory), written on a thread of the
// workbook's own while the next rows are read, and packed into the file at
// finish(). Nothing but the file is touched from that thread.
class XlsxBook {
public:
    XlsxBook(const QString &path, const QString &sheetName, const TableDef &table);
    // Stops the writing; an unfinished workbook is discarded.
    ~XlsxBook();
    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    bool isOpen() const;
    // Hands over the cells of some rows, row after row, a cell per column;
    // false once the writing failed (error() says why).
    bool add(std::vector<SheetCell> cells);
    // Writes what is left and packs the file; false when that failed.
    bool finish();
    QString error() const;
    // The library's own text of the failure (English), for a message's
    // details; empty when it has none.
    QString details() const;

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

} // namespace vestrolo
