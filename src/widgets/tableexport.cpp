/*
 * Writes the rows of a ResultSet to a CSV or an XLSX file and reports in an Outcome whether the
 * file was written, cancelled or failed. write() picks the format. Both writers put the column
 * names first, fetch the rows in steps of kChunk and call progress after each step, where a false
 * answer cancels the export. Both build the result beside the target and put it in place at the
 * end. CSV turns values into text, while XLSX stores numbers and dates as typed cells through
 * Workbook, a wrapper around libxlsxwriter.
 */
#include "widgets/tableexport.h"

#include "store/resultset.h"

#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace vestrolo {

namespace TableExport {

namespace {

// Takes off ordinary spaces at the end only; leading spaces and tabs stay. A text of nothing but
// spaces becomes empty.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

const QString kCannotCreate = QStringLiteral("文件夹不存在，或者没有写入的权限");
const QString kCannotWrite = QStringLiteral("磁盘已满，或者文件已被其他程序占用");

// A null value converts to false, so it is exported as 否 and not as an empty field.
QString logicalText(const QVariant &value) { return value.toBool() ? QStringLiteral("是") : QStringLiteral("否"); }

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
    // Column types without a case of their own, such as Text and Clock, go out as their string.
    default:
        return withoutTrailingBlanks(value.toString());
    }
}

// QSaveFile writes to a temporary file and replaces path only in commit(), so an early return
// leaves an existing file as it was. outcome.rows counts the rows formatted so far, also when the
// export is cancelled or fails.
Outcome writeCsv(const ResultSet &rows, const QString &path,
                 const std::function<bool(qint64, qint64)> &progress)
{
    Outcome outcome;
    const TableDef &table = rows.table();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = kCannotCreate;
        return outcome;
    }
    // The UTF-8 byte order mark tells spreadsheet programs the encoding; without it they may read
    // Chinese text in the local code page.
    QByteArray out("\xEF\xBB\xBF");
    QStringList fields;
    for (const ColumnDef &column : table.columns)
        fields << csvField(column.name);
    out += fields.join(u',').toUtf8() + "\r\n";
    const qint64 total = rows.size();
    // Only about one chunk of text is held in memory. The caption line waits in out and goes to
    // the file with the first chunk.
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
        // progress may be empty. It is also asked after the last chunk, so a false answer can
        // still cancel once every row has been written.
        if (progress && !progress(outcome.rows, total)) {
            file.cancelWriting();
            outcome.cancelled = true;
            return outcome;
        }
    }
    // With no rows the loop never ran and out still holds the captions, which are written here.
    // Otherwise out is empty and the write adds nothing before commit().
    if (file.write(out) != out.size() || !file.commit()) {
        outcome.error = kCannotWrite;
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// --- XLSX -----------------------------------------------------------------

// A sheet's name: at most 31 characters, none of []:*?/\.
QString sheetNameOf(const QString &name, int part)
{
    QString clean;
    for (const QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c))
            clean += c;
    if (clean.trimmed().isEmpty())
        clean = QStringLiteral("Sheet");
    // The suffix is taken off the 31 characters first, so it is never cut: part 2 adds (2) and
    // leaves 28 characters for the name. Part 1 carries no suffix.
    const QString suffix = part > 1 ? QStringLiteral("(%1)").arg(part) : QString();
    return clean.left(31 - suffix.size()) + suffix;
}

// The wider of what the values and what the caption need. A Text column of width 50 is clamped to
// 30 and gets 32; a date column (11) with a caption of six characters gets 6 * 2 + 2 = 14.
double columnWidth(const ColumnDef &column)
{
    double content = 10;
    switch (column.type) {
    case ColumnType::Text:
        content = std::clamp(column.width, 4, 30) + 2;
        break;
    case ColumnType::LongText:
        content = 30;
        break;
    case ColumnType::Date:
        content = 11;
        break;
    case ColumnType::DateTime:
        content = 19;
        break;
    case ColumnType::Clock:
        content = 9;
        break;
    case ColumnType::Logical:
        content = 6;
        break;
    default:
        content = 12;
        break;
    }
    // A Chinese caption takes two columns of width per character.
    return std::max(content, double(column.name.size()) * 2 + 2);
}

// Builds one workbook row by row and starts a further sheet when one is full. The calls run in
// order: constructor, isOpen(), add() for each row, close(). The sheets and formats belong to the
// library's workbook, so nothing may be added after close().
class Workbook {
public:
    Workbook(const QString &path, const QString &sheetName, const TableDef &table)
        : m_path(QFile::encodeName(path)), m_sheetName(sheetName), m_table(table)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(m_path.constData(), &options);
        if (!m_book)
            return;
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_number = workbook_add_format(m_book);
        format_set_num_format(m_number, "0.00");
        m_integer = workbook_add_format(m_book);
        format_set_num_format(m_integer, "0");
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
        newSheet();
    }
    ~Workbook()
    {
        // m_book is still set only if close() was not called, as after a cancel or a failed row.
        // The memory is then freed without the file being written.
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool isOpen() const { return m_book && m_sheet; }
    QString error() const { return m_error; }

    bool add(const Row &row)
    {
        // Row 0 holds the captions, so a sheet of LXW_ROW_MAX (1,048,576) rows takes 1,048,575
        // data rows before the next one is started.
        if (m_row >= LXW_ROW_MAX && !newSheet())
            return false;
        for (size_t c = 0; c < m_table.columns.size(); ++c)
            if (!cell(lxw_col_t(c), m_table.columns[c], row.value(m_table.columns[c].name)))
                return false;
        // In constant memory mode the library needs rows in ascending order, so the row number
        // moves on only after all its cells are written.
        ++m_row;
        return true;
    }

    bool close()
    {
        const lxw_error result = workbook_close(m_book);
        // workbook_close() frees the workbook even when it fails; without this reset the
        // destructor would free it a second time.
        m_book = nullptr;
        if (result == LXW_ERROR_CREATING_XLSX_FILE || result == LXW_ERROR_CREATING_TMPFILE)
            m_error = kCannotCreate;
        else if (result != LXW_NO_ERROR)
            m_error = kCannotWrite + QStringLiteral("（") + QString::fromUtf8(lxw_strerror(result)) + QStringLiteral("）");
        return result == LXW_NO_ERROR;
    }

private:
    bool fail(lxw_error result)
    {
        m_error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }

    // Each sheet repeats the column widths, the frozen caption row and the captions. m_part goes
    // up first, so the second sheet is named with (2), which keeps sheet names distinct within the
    // workbook.
    bool newSheet()
    {
        ++m_part;
        const QByteArray name = sheetNameOf(m_sheetName, m_part).toUtf8();
        m_sheet = workbook_add_worksheet(m_book, name.constData());
        if (!m_sheet) {
            m_error = QStringLiteral("无法建立工作表");
            return false;
        }
        for (size_t c = 0; c < m_table.columns.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(m_table.columns[c]), nullptr);
        worksheet_freeze_panes(m_sheet, 1, 0);
        for (size_t c = 0; c < m_table.columns.size(); ++c) {
            const QByteArray caption = m_table.columns[c].name.toUtf8();
            if (const lxw_error result = worksheet_write_string(m_sheet, 0, lxw_col_t(c), caption.constData(), m_bold))
                return fail(result);
        }
        m_row = 1;
        return true;
    }

    bool text(lxw_col_t c, const QString &value)
    {
        // An empty text leaves the cell unwritten and counts as success.
        if (value.isEmpty())
            return true;
        const QByteArray utf8 = value.toUtf8();
        const lxw_error result = worksheet_write_string(m_sheet, m_row, c, utf8.constData(), nullptr);
        return result == LXW_NO_ERROR || fail(result);
    }

    bool cell(lxw_col_t c, const ColumnDef &column, const QVariant &value)
    {
        lxw_error result = LXW_NO_ERROR;
        switch (column.type) {
        case ColumnType::Amount:
        case ColumnType::Days:
        case ColumnType::Number:
            // Fixed2 counts in hundredths: 12345 becomes the number 123.45, and the format shows
            // two decimals.
            result = worksheet_write_number(m_sheet, m_row, c, double(value.value<Fixed2>().hundredths()) / 100.0,
                                            m_number);
            break;
        case ColumnType::Integer:
            result = worksheet_write_number(m_sheet, m_row, c, double(value.toLongLong()), m_integer);
            break;
        case ColumnType::Logical:
            return text(c, logicalText(value));
        case ColumnType::Date:
        case ColumnType::DateTime: {
            const bool withTime = column.type == ColumnType::DateTime;
            // A Date column gets midnight as its time, so that both types share the checks below.
            // An invalid date leaves the cell empty.
            const QDateTime moment = withTime ? value.toDateTime() : QDateTime(value.toDate(), QTime(0, 0));
            if (!moment.isValid())
                return true;
            // A spreadsheet counts its dates from 1900 on.
            if (moment.date().year() < 1900 || moment.date().year() > 9999)
                return text(c, moment.toString(withTime ? QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                                        : QStringLiteral("yyyy-MM-dd")));
            lxw_datetime when{moment.date().year(), moment.date().month(), moment.date().day(),
                              withTime ? moment.time().hour() : 0, withTime ? moment.time().minute() : 0,
                              withTime ? double(moment.time().second()) : 0.0};
            result = worksheet_write_datetime(m_sheet, m_row, c, &when, withTime ? m_dateTime : m_date);
            break;
        }
        default:
            return text(c, withoutTrailingBlanks(value.toString()));
        }
        return result == LXW_NO_ERROR || fail(result);
    }

    QByteArray m_path;
    QString m_sheetName;
    // A reference, so the table definition, and the ResultSet it comes from, must outlive the
    // workbook.
    const TableDef &m_table;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_number = nullptr;
    lxw_format *m_integer = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_row_t m_row = 0;
    int m_part = 0;
    QString m_error;
};

Outcome writeXlsx(const ResultSet &rows, const QString &path, const QString &sheetName,
                  const std::function<bool(qint64, qint64)> &progress)
{
    Outcome outcome;
    // Written beside the file first: a cancelled or failed export leaves an
    // earlier file of that name as it was.
    const QString drawing = path + QStringLiteral(".part");
    bool finished = false;
    {
        // The inner block ends the Workbook's life before the file is renamed or removed below.
        Workbook book(drawing, sheetName, rows.table());
        if (!book.isOpen()) {
            outcome.error = book.error().isEmpty() ? QStringLiteral("无法建立文件") : book.error();
        } else {
            const qint64 total = rows.size();
            bool good = true;
            for (qint64 first = 0; good && first < total; first += kChunk) {
                for (const Row &row : rows.rows(first, kChunk)) {
                    if (!book.add(row)) {
                        good = false;
                        outcome.error = book.error();
                        break;
                    }
                    ++outcome.rows;
                }
                if (good && progress && !progress(outcome.rows, total)) {
                    outcome.cancelled = true;
                    good = false;
                }
            }
            // close() is what writes the finished file, so it is skipped after a cancel or a
            // failed row, and its own failure also keeps finished false.
            if (good && !book.close())
                outcome.error = book.error();
            finished = good && outcome.error.isEmpty();
        }
    }
    if (finished) {
        // QFile::rename() does not overwrite, so the earlier file has to go first. By now the new
        // one is complete.
        QFile::remove(path);
        if (QFile::rename(drawing, path)) {
            outcome.written = true;
            return outcome;
        }
        outcome.error = QStringLiteral("无法替换原有文件");
    }
    // Reached on every outcome but success. Removing a file that was never created does no harm.
    QFile::remove(drawing);
    return outcome;
}

} // namespace

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// a"b becomes "a""b".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// sheetName matters for XLSX alone; the CSV writer does not get it.
Outcome write(const ResultSet &rows, Format format, const QString &path, const QString &sheetName,
              const std::function<bool(qint64, qint64)> &progress)
{
    return format == Format::Csv ? writeCsv(rows, path, progress) : writeXlsx(rows, path, sheetName, progress);
}

} // namespace TableExport

} // namespace vestrolo
