// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/output/xlsxbook.h"

#include "store/fixed2.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vestrolo {

namespace {

// Turns column values into typed worksheet cells and writes them to an XLSX workbook on a thread
// of its own. The reading side constructs the book, checks that it opened, hands over chunks of
// cells and then finishes. The chunks pass through a short bounded queue, so a slow disk holds the
// reading back. One mutex guards the queue, the flags and the messages, and one condition variable
// wakes both sides. A failed write ends the writer, and later hand-overs return false. A book
// destroyed before it is finished drops what is queued and packs no file.
const QString kCannotCreate = QStringLiteral("文件夹不存在，或者没有写入的权限");
const QString kCannotWrite = QStringLiteral("磁盘已满，或者文件已被其他程序占用");

// Chunks handed over and not yet written: what the reading may run ahead.
constexpr size_t kChunksAhead = 4;

// Only spaces at the end go, not tabs or leading blanks; a text of nothing but spaces ends up
// empty.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// An empty text keeps Kind::Empty, which Writer::write() passes over, so no string cell is written
// for it.
SheetCell textCell(const QString &text)
{
    SheetCell cell;
    if (!text.isEmpty()) {
        cell.kind = SheetCell::Kind::Text;
        cell.text = text.toUtf8();
    }
    return cell;
}

// A sheet's name: at most 31 characters, none of []:*?/\.
QString sheetNameOf(const QString &name, int part)
{
    QString clean;
    for (const QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c))
            clean += c;
    // A name left blank by the filtering, such as "//", becomes "Sheet".
    if (clean.trimmed().isEmpty())
        clean = QStringLiteral("Sheet");
    const QString suffix = part > 1 ? QStringLiteral("(%1)").arg(part) : QString();
    // The suffix is kept whole and the name gives way: for part 2, "(2)" takes 3 of the 31
    // characters and leaves the name 28. Cutting the joined text instead would lose the number of
    // a long name.
    return clean.left(31 - suffix.size()) + suffix;
}

// Widths count characters. A text column of width 50 is clamped to 30 and gets 32; an amount
// starts from the default 12. A longer caption widens that: 8 characters ask for 8 * 2 + 2 = 18.
double columnWidth(const ColumnDef &column)
{
    double content = 12;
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
        break;
    }
    // A Chinese caption takes two columns of width per character.
    return std::max(content, double(column.name.size()) * 2 + 2);
}

} // namespace

SheetCell sheetCell(const ColumnDef &column, const QVariant &value)
{
    SheetCell cell;
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        cell.kind = SheetCell::Kind::Amount;
        // The value is held as whole hundredths, so 12345 becomes 123.45.
        cell.number = double(value.value<Fixed2>().hundredths()) / 100.0;
        return cell;
    case ColumnType::Integer:
        cell.kind = SheetCell::Kind::Integer;
        cell.number = double(value.toLongLong());
        return cell;
    case ColumnType::Logical:
        return textCell(value.toBool() ? QStringLiteral("是") : QStringLiteral("否"));
    case ColumnType::Date:
    case ColumnType::DateTime: {
        const bool withTime = column.type == ColumnType::DateTime;
        const QDateTime moment = withTime ? value.toDateTime() : QDateTime();
        const QDate day = withTime ? moment.date() : value.toDate();
        // A null or invalid date leaves the cell empty instead of showing a made-up day.
        if (!day.isValid())
            return cell;
        // A spreadsheet's date is its count of days from 1899-12-30 (true from
        // March 1900 on), its time of day the fraction; earlier days stay text.
        static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
        // 1900-03-01 counts as 61. Spreadsheets give 60 to a 29 February 1900 that never was, so
        // from this day back the count would show the wrong date; years above 9999 are beyond
        // their calendar.
        if (day < QDate(1900, 3, 1) || day.year() > 9999)
            return textCell(withTime ? moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                     : day.toString(QStringLiteral("yyyy-MM-dd")));
        cell.kind = withTime ? SheetCell::Kind::DateTime : SheetCell::Kind::Date;
        cell.number = double(day.toJulianDay() - epoch);
        // The fraction is the share of the day's 86400000 milliseconds: 18:00 adds 0.75.
        if (withTime)
            cell.number += double(moment.time().msecsSinceStartOfDay()) / 86400000.0;
        return cell;
    }
    default:
        return textCell(withoutTrailingBlanks(value.toString()));
    }
}

// The workbook and the thread that writes it. The reading side hands chunks
// of cells over through `chunks`; the writer takes them in order.
struct XlsxBook::Writer {
    // Held by reference and read on the writer thread for each new sheet, so the table must
    // outlive the book.
    const TableDef &table;
    QString sheetName;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *bold = nullptr;
    lxw_format *amount = nullptr;
    lxw_format *integer = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    // The next row to write, counted from 0. Like `sheet` and `part`, it is used without the lock:
    // by the constructor before the thread starts, then by the writer thread alone.
    lxw_row_t row = 0;
    int part = 0;

    // Guards the queue, the flags and the messages below, and the clearing of `book` when the
    // workbook is closed.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<SheetCell>> chunks;
    bool allHandedOver = false;
    bool stopped = false;
    bool failed = false;
    bool closed = false;
    QString error;
    QString details; // libxlsxwriter's own words for the failure
    std::thread thread;

    Writer(const QString &path, const QString &name, const TableDef &def) : table(def), sheetName(name)
    {
        lxw_workbook_options options{};
        // In this mode a finished row can't be revisited, so write() must go down the sheet in
        // order.
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        options.use_zip64 = LXW_TRUE;
        const QByteArray file = QFile::encodeName(path);
        book = workbook_new_opt(file.constData(), &options);
        if (!book)
            return;
        bold = workbook_add_format(book);
        format_set_bold(bold);
        amount = workbook_add_format(book);
        format_set_num_format(amount, "0.00");
        integer = workbook_add_format(book);
        format_set_num_format(integer, "0");
        date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        dateTime = workbook_add_format(book);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
        // The thread starts last, once the formats and the first sheet exist. Without it isOpen()
        // stays false, and finish() returns false because `closed` is never set.
        if (newSheet())
            thread = std::thread([this] { run(); });
    }

    ~Writer()
    {
        {
            // The flag is set under the lock so that the writer can't miss it between testing its
            // condition and going to sleep. The join must come before the workbook is freed, as
            // the thread may still be writing a chunk.
            std::lock_guard<std::mutex> guard(lock);
            stopped = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
        if (book)
            lxw_workbook_free(book);
    }

    void fail(const QString &why, const QString &libraryText = {})
    {
        std::lock_guard<std::mutex> guard(lock);
        failed = true;
        error = why;
        details = libraryText;
    }

    // Takes the lock through fail(), so it must not be called with the lock held.
    bool check(lxw_error result)
    {
        if (result == LXW_NO_ERROR)
            return true;
        fail(kCannotWrite, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }

    bool newSheet()
    {
        ++part;
        const QByteArray name = sheetNameOf(sheetName, part).toUtf8();
        sheet = workbook_add_worksheet(book, name.constData());
        if (!sheet) {
            fail(QStringLiteral("无法建立工作表"));
            return false;
        }
        for (size_t c = 0; c < table.columns.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(table.columns[c]), nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const QByteArray caption = table.columns[c].name.toUtf8();
            if (!check(worksheet_write_string(sheet, 0, lxw_col_t(c), caption.constData(), bold)))
                return false;
        }
        // Row 0 holds the captions, so the data of every sheet starts at 1.
        row = 1;
        return true;
    }

    bool write(const std::vector<SheetCell> &cells)
    {
        const size_t columns = table.columns.size();
        // Cells lie row after row. With 3 columns, 7 cells give rows at 0 and 3, and the
        // incomplete seventh is left out.
        for (size_t at = 0; at + columns <= cells.size(); at += columns) {
            // Tested before a row is written, not after, so a result that exactly fills a sheet
            // doesn't open another one with captions only.
            if (row >= LXW_ROW_MAX && !newSheet())
                return false;
            for (size_t c = 0; c < columns; ++c) {
                const SheetCell &cell = cells[at + c];
                lxw_error result = LXW_NO_ERROR;
                switch (cell.kind) {
                case SheetCell::Kind::Empty:
                    break;
                case SheetCell::Kind::Amount:
                    result = worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, amount);
                    break;
                case SheetCell::Kind::Integer:
                    result = worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, integer);
                    break;
                case SheetCell::Kind::Date:
                    result = worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, date);
                    break;
                case SheetCell::Kind::DateTime:
                    result = worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, dateTime);
                    break;
                case SheetCell::Kind::Text:
                    result = worksheet_write_string(sheet, row, lxw_col_t(c), cell.text.constData(), nullptr);
                    break;
                }
                if (!check(result))
                    return false;
            }
            ++row;
        }
        return true;
    }

    void run()
    {
        for (;;) {
            std::vector<SheetCell> cells;
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [this] { return stopped || !chunks.empty() || allHandedOver; });
                // Tested before the queue, so that a destroyed book drops its waiting chunks and
                // never reaches workbook_close().
                if (stopped)
                    return;
                // Awake, not stopped and with nothing queued means that `allHandedOver` is set.
                // While chunks remain they are written first, even after finish() was called.
                if (chunks.empty())
                    break; // every chunk written
                cells = std::move(chunks.front());
                chunks.pop_front();
            }
            // A place in the queue is free, which add() may be waiting for. The chunk itself is
            // written outside the lock so that the reading can go on meanwhile.
            changed.notify_all();
            if (!write(cells)) {
                // Wakes an add() waiting on a full queue; it now sees `failed` and returns false.
                changed.notify_all();
                return;
            }
        }
        lxw_workbook *closing = book;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Cleared before the close so that the destructor doesn't free the workbook a second
            // time.
            book = nullptr; // workbook_close frees it
        }
        const lxw_error result = workbook_close(closing);
        // These two mean that a file could not be created, so they get the message about the
        // folder and leave `details` empty.
        if (result == LXW_ERROR_CREATING_XLSX_FILE || result == LXW_ERROR_CREATING_TMPFILE)
            fail(kCannotCreate);
        else
            check(result);
        std::lock_guard<std::mutex> guard(lock);
        // Set after a failed close too; finish() therefore looks at `failed` as well.
        closed = true;
    }
};

XlsxBook::XlsxBook(const QString &path, const QString &sheetName, const TableDef &table)
    : m_writer(std::make_unique<Writer>(path, sheetName, table))
{
}

XlsxBook::~XlsxBook() = default;

// The thread runs only when the workbook and its first sheet were made. After finish() has joined
// it, this is false again.
bool XlsxBook::isOpen() const { return m_writer->thread.joinable(); }

bool XlsxBook::add(std::vector<SheetCell> cells)
{
    Writer &w = *m_writer;
    std::unique_lock<std::mutex> guard(w.lock);
    // Blocks while four chunks wait, which bounds the memory used. Only the writer thread empties
    // the queue, so isOpen() must hold before the first call.
    w.changed.wait(guard, [&w] { return w.failed || w.chunks.size() < kChunksAhead; });
    if (w.failed)
        return false;
    w.chunks.push_back(std::move(cells));
    guard.unlock();
    w.changed.notify_all();
    return true;
}

bool XlsxBook::finish()
{
    Writer &w = *m_writer;
    {
        std::lock_guard<std::mutex> guard(w.lock);
        w.allHandedOver = true;
    }
    w.changed.notify_all();
    // The wait covers the queued chunks and the packing of the file, so this can take a while for
    // a large result.
    if (w.thread.joinable())
        w.thread.join();
    std::lock_guard<std::mutex> guard(w.lock);
    return w.closed && !w.failed;
}

QString XlsxBook::error() const
{
    std::lock_guard<std::mutex> guard(m_writer->lock);
    // A workbook that could not be created at all leaves the constructor without calling fail();
    // it is known by having no book, no message and no close.
    if (m_writer->error.isEmpty() && !m_writer->book && !m_writer->closed)
        return kCannotCreate;
    return m_writer->error;
}

QString XlsxBook::details() const
{
    std::lock_guard<std::mutex> guard(m_writer->lock);
    return m_writer->details;
}

} // namespace vestrolo
