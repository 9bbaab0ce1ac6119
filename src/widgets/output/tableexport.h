// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

namespace vestrolo {

class ResultSet;
struct PaperTable;

// Writing the rows of a result to a file a spreadsheet opens: a first line
// of the column captions, then one line per row in the result's order.
// Amounts, days and percentages are numbers with two decimals, dates are
// dates, logicals "是" / "否" as the grids show them, text without trailing
// blanks.
//
// CSV: UTF-8 with a byte order mark (so that a spreadsheet reads the Chinese
// right), commas, CRLF line ends, a field in quotes when it holds a comma, a
// quote or a line break; dates as yyyy-MM-dd.
// XLSX (libxlsxwriter): numbers with the format 0.00, dates as date cells
// shown yyyy-mm-dd, the caption row in bold and frozen. A result longer than
// a sheet's rows goes on in further sheets.
namespace TableExport {

enum class Format { Csv, Xlsx };

struct Outcome {
    bool written = false;
    bool cancelled = false;
    qint64 rows = 0;
    QString error;   // why nothing was written
    QString details; // the writing library's own text of it, for the message's details
};

// Rows read from the result at a time.
constexpr qint64 kChunk = 2000;

// Writes the whole result to `path` (replacing a file of that name only once
// all of it is written; a cancelled or failed export leaves nothing new
// behind). `progress(done, total)` is asked after every chunk; false stops.
Outcome write(const ResultSet &rows, Format format, const QString &path, const QString &sheetName,
              const std::function<bool(qint64 done, qint64 total)> &progress = {});

// Writes a table of texts in the same way: its captions, then its rows,
// every cell a text (a screen's own table, as it prints it).
Outcome write(const PaperTable &table, Format format, const QString &path, const QString &sheetName);

// One CSV field: quoted when it must be.
QString csvField(const QString &text);

} // namespace TableExport

} // namespace vestrolo
