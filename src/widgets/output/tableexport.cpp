// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/output/tableexport.h"

#include "store/sql/resultset.h"
#include "widgets/output/paperdocument.h"
#include "widgets/output/xlsxbook.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vestrolo {

namespace TableExport {

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

const QString kCannotCreate = QStringLiteral("文件夹不存在，或者没有写入的权限");
const QString kCannotWrite = QStringLiteral("磁盘已满，或者文件已被其他程序占用");

// A text that a spreadsheet would take for a formula (a guest named "=1+2",
// an address "@SUM(A1)") gets a leading apostrophe, so that the cell shows
// the text and runs nothing. Amounts are numbers and are never touched.
QString notAFormula(const QString &text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front()) ? u'\'' + text : text;
}

QString logicalText(const QVariant &value) { return value.toBool() ? QStringLiteral("是") : QStringLiteral("否"); }

// The rows an export writes, read a chunk at a time.
struct Source {
    const TableDef &table;
    qint64 size;
    std::function<std::vector<Row>(qint64 first, qint64 count)> rows;
};

// --- CSV ------------------------------------------------------------------

QString csvValue(const ColumnDef &column, const QVariant &value)
{
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        return value.value<Fixed2>().toString();
    case ColumnType::Integer:
        return QString::number(value.toLongLong());
    case ColumnType::Logical:
        return logicalText(value);
    case ColumnType::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case ColumnType::DateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    }
    default:
        return notAFormula(withoutTrailingBlanks(value.toString()));
    }
}

Outcome writeCsv(const Source &rows, const QString &path, const std::function<bool(qint64, qint64)> &progress)
{
    Outcome outcome;
    const TableDef &table = rows.table;
    QSaveFile file(path);
    // Unbuffered: every chunk reaches the disk as it is written, so that a
    // full disk is told at that write. Buffered, the write failed only in
    // the commit's flush, which went unnoticed: a full disk was left an
    // empty file, told as written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.error = kCannotCreate;
        return outcome;
    }
    QByteArray out("\xEF\xBB\xBF");
    QStringList fields;
    for (const ColumnDef &column : table.columns)
        fields << csvField(column.name);
    out += fields.join(u',').toUtf8() + "\r\n";
    const qint64 total = rows.size;
    for (qint64 first = 0; first < total; first += kChunk) {
        for (const Row &row : rows.rows(first, kChunk)) {
            fields.clear();
            for (const ColumnDef &column : table.columns)
                fields << csvField(csvValue(column, row.value(column.name)));
            out += fields.join(u',').toUtf8() + "\r\n";
            ++outcome.rows;
        }
        if (file.write(out) != out.size()) {
            outcome.error = kCannotWrite;
            file.cancelWriting();
            return outcome;
        }
        out.clear();
        if (progress && !progress(outcome.rows, total)) {
            file.cancelWriting();
            outcome.cancelled = true;
            return outcome;
        }
    }
    if (file.write(out) != out.size() || !file.commit()) {
        outcome.error = kCannotWrite;
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// --- XLSX -----------------------------------------------------------------

Outcome writeXlsx(const Source &rows, const QString &path, const QString &sheetName,
                  const std::function<bool(qint64, qint64)> &progress)
{
    Outcome outcome;
    // Written beside the file first: a cancelled or failed export leaves an
    // earlier file of that name as it was.
    const QString drawing = path + QStringLiteral(".part");
    bool finished = false;
    {
        const TableDef &table = rows.table;
        XlsxBook book(drawing, sheetName, table);
        bool good = book.isOpen();
        const qint64 total = rows.size;
        for (qint64 first = 0; good && first < total; first += kChunk) {
            // The rows are read and made into cells here while the workbook's
            // thread writes the rows before them.
            std::vector<SheetCell> cells;
            const std::vector<Row> chunk = rows.rows(first, kChunk);
            cells.reserve(chunk.size() * table.columns.size());
            for (const Row &row : chunk)
                for (const ColumnDef &column : table.columns)
                    cells.push_back(sheetCell(column, row.value(column.name)));
            good = book.add(std::move(cells));
            if (good)
                outcome.rows += qint64(chunk.size());
            if (good && progress && !progress(outcome.rows, total)) {
                outcome.cancelled = true;
                good = false;
            }
        }
        finished = good && book.finish();
        if (!finished && !outcome.cancelled) {
            outcome.error = book.error();
            outcome.details = book.details();
        }
    }
    if (finished) {
        QFile::remove(path);
        if (QFile::rename(drawing, path)) {
            outcome.written = true;
            return outcome;
        }
        outcome.error = QStringLiteral("无法替换原有文件");
    }
    QFile::remove(drawing);
    return outcome;
}

} // namespace

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

namespace {
Outcome writeSource(const Source &rows, Format format, const QString &path, const QString &sheetName,
                    const std::function<bool(qint64, qint64)> &progress)
{
    return format == Format::Csv ? writeCsv(rows, path, progress) : writeXlsx(rows, path, sheetName, progress);
}
} // namespace

Outcome write(const ResultSet &rows, Format format, const QString &path, const QString &sheetName,
              const std::function<bool(qint64, qint64)> &progress)
{
    const Source source{rows.table(), rows.size(), [&rows](qint64 first, qint64 count) { return rows.rows(first, count); }};
    return writeSource(source, format, path, sheetName, progress);
}

Outcome write(const PaperTable &table, Format format, const QString &path, const QString &sheetName)
{
    // Text columns as wide as their longest cell, so that the sheet shows them whole.
    TableDef def;
    for (int c = 0; c < table.captions.size(); ++c) {
        int width = 0;
        for (const QStringList &row : table.rows)
            width = std::max(width, int(row.value(c).size()));
        def.columns.push_back({table.captions[c], ColumnType::Text, width});
    }
    std::vector<Row> rows;
    rows.reserve(table.rows.size());
    for (const QStringList &texts : table.rows) {
        Row row;
        for (int c = 0; c < table.captions.size(); ++c)
            row.set(table.captions[c], texts.value(c));
        rows.push_back(std::move(row));
    }
    const Source source{def, qint64(rows.size()), [&rows](qint64 first, qint64 count) {
                            const auto from = rows.begin() + std::min<qint64>(first, qint64(rows.size()));
                            const auto to = rows.begin() + std::min<qint64>(first + count, qint64(rows.size()));
                            return std::vector<Row>(from, to);
                        }};
    return writeSource(source, format, path, sheetName, {});
}

} // namespace TableExport

} // namespace vestrolo
