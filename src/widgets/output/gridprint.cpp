// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/output/gridprint.h"

#include "store/clock.h"
#include "store/sql/resultset.h"
#include "widgets/resultgrid.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <numeric>

namespace vestrolo {

namespace {

// Draws a result as ruled tables on A4 pages. prepare sets the paper and turns it to landscape
// when the columns need it, so it has to run before layout, which measures the printer as it then
// stands. layout splits the columns into bands and counts the rows a page holds; paint calls it
// again on its own printer and walks the pages from that result. Measuring and drawing share the
// fonts, the row height and the padding, so a factor changed in one must change in the other or
// rows run into the foot. The margin here sets the printable area both start from.
constexpr qreal kMargin = 10; // mm on every side

// Built anew in prepare, layout and paint from the same calls, so text is measured in the sizes it
// is drawn in. A larger cell font here also means fewer rows to a page.
struct Fonts {
    QFont cell = Printing::font(8);
    QFont caption = Printing::font(8, true);
    QFont title = Printing::font(13, true);
    QFont conditions = Printing::font(9);
    QFont foot = Printing::font(8);
};

// Device pixels for a length on paper: 0.8 mm at 600 dpi is 0.8 / 25.4 * 600, about 19 pixels.
// Lengths fixed this way look the same on printers of different resolution.
qreal mm(const QPrinter &printer, qreal millimetres) { return millimetres / 25.4 * printer.logicalDpiX(); }

// How wide a column's values usually are, never narrower than its caption.
qreal naturalWidth(const ColumnDef &column, const QFontMetricsF &cell, const QFontMetricsF &caption, qreal padding)
{
    const qreal digit = cell.horizontalAdvance(QLatin1Char('0'));
    const qreal ideograph = cell.horizontalAdvance(QChar(0x4E2D));
    qreal content = 0;
    // Widths come from the column's type and a sample text, not from the stored values, so no row
    // is read to lay out the table. A value longer than its sample is cut with an ellipsis in
    // paint.
    switch (column.type) {
    case ColumnType::Text:
        // The declared width is held between 2 and 18 digits: a width of 1 counts as 2, one of 40
        // as 18, so a single wide text column does not take the page.
        content = std::min(std::max(column.width, 2), 18) * digit;
        break;
    case ColumnType::LongText:
        content = 12 * ideograph;
        break;
    case ColumnType::Date:
        content = cell.horizontalAdvance(QStringLiteral("2000.00.00"));
        break;
    case ColumnType::DateTime:
        content = cell.horizontalAdvance(QStringLiteral("2000.00.00 00:00:00"));
        break;
    case ColumnType::Clock:
        content = cell.horizontalAdvance(QStringLiteral("00:00:00"));
        break;
    case ColumnType::Logical:
        content = 2 * ideograph;
        break;
    default:
        content = cell.horizontalAdvance(QStringLiteral("-000000.00"));
        break;
    }
    return std::max(content, caption.horizontalAdvance(column.name)) + 2 * padding;
}

// Numbers end at the right edge so that their last digits stand under each other. paint asks this
// for cells only; captions stay on the left.
bool alignedRight(const ColumnDef &column) { return column.isFixed2() || column.type == ColumnType::Integer; }

// A cell as the grid shows it, but dates with four-digit years.
QString cellText(const ColumnDef &column, const QVariant &value)
{
    if (column.type == ColumnType::Date)
        return Printing::dateText(value.toDate());
    if (column.type == ColumnType::DateTime) {
        const QDateTime moment = value.toDateTime();
        // An invalid moment prints as an empty cell rather than as the blank that joins date and
        // time.
        return moment.isValid() ? Printing::dateText(moment.date()) + u' ' + moment.time().toString(QStringLiteral("hh:mm:ss"))
                                : QString();
    }
    return ResultSetModel::displayText(column, value).trimmed();
}

} // namespace

// The table is taken from m_rows because the move has already emptied the parameter; this relies
// on m_rows being declared before m_table. The result must not be null, and holding it shared
// keeps it alive for as long as the pages are drawn.
GridTablePrintable::GridTablePrintable(std::shared_ptr<ResultSet> rows, QString title, QString conditions)
    : m_rows(std::move(rows)), m_table(&m_rows->table()), m_title(std::move(title)), m_conditions(std::move(conditions))
{
}

QString GridTablePrintable::fileName() const { return m_title + u'-' + Clock::today().toString(QStringLiteral("yyyyMMdd")); }

qint64 GridTablePrintable::rowCount() const { return m_rows->size(); }

void GridTablePrintable::prepare(QPrinter &printer) const
{
    // Landscape when the columns would not fit across a portrait page.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter));
    const Fonts fonts;
    const QFontMetricsF cell(fonts.cell, &printer);
    const QFontMetricsF caption(fonts.caption, &printer);
    qreal total = 0;
    for (const ColumnDef &column : m_table->columns)
        total += naturalWidth(column, cell, caption, mm(printer, 0.8));
    // The widths summed here are not capped, while layout holds each column to half the page. One
    // very long column can therefore turn the page, after which everything may fit in one band.
    if (total > printer.pageRect(QPrinter::DevicePixel).width())
        printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(m_title);
}

GridTablePrintable::Layout GridTablePrintable::layout(QPrinter &printer) const
{
    const Fonts fonts;
    const QFontMetricsF cell(fonts.cell, &printer);
    const QFontMetricsF caption(fonts.caption, &printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal available = page.width();
    std::vector<qreal> natural;
    for (const ColumnDef &column : m_table->columns)
        natural.push_back(std::min(available / 2, naturalWidth(column, cell, caption, mm(printer, 0.8))));

    Layout layout;
    const int columns = int(natural.size());
    int next = 0;
    while (next < columns) {
        // Every band after the first begins again with the first column, so
        // that each page says which row it shows.
        std::vector<int> band;
        qreal used = 0;
        if (next > 0) {
            band.push_back(0);
            used = natural[0];
        }
        // The column after a leading first column is taken without a fit test, so each band moves
        // next forward and the loop ends. With 1000 available and widths 300, 400, 400, 200, the
        // first band takes columns 0 and 1 (700; the next would make 1100), the second takes 0, 2
        // and 3 (900).
        while (next < columns && (band.empty() || band.back() == 0 || used + natural[size_t(next)] <= available)) {
            band.push_back(next);
            used += natural[size_t(next)];
            ++next;
            if (used > available)
                break;
        }
        // The band fills the width of the page.
        std::vector<qreal> widths;
        // In that second band the factor is 1000 / 900, so 300, 400 and 200 become about 333, 444
        // and 222.
        const qreal stretch = available / used;
        for (int c : band)
            widths.push_back(natural[size_t(c)] * stretch);
        layout.bands.push_back(band);
        layout.widths.push_back(widths);
    }
    // A table without columns still gets one empty band, because paint divides the page number by
    // the number of bands.
    if (layout.bands.empty()) {
        layout.bands.push_back({});
        layout.widths.push_back({});
    }

    const qreal rowHeight = cell.height() * 1.6;
    const qreal head =
        QFontMetricsF(fonts.title, &printer).height() * 1.4 + QFontMetricsF(fonts.conditions, &printer).height() * 1.6;
    const qreal foot = QFontMetricsF(fonts.foot, &printer).height() * 2;
    // One row is taken off for the captions: room for 45.7 rows gives 45, less 1, so 44. A page
    // too low for that still holds one row, which keeps the division below valid.
    layout.rowsPerPage = std::max(1, int((page.height() - head - foot) / rowHeight) - 1);
    // Rounded up: 100 rows at 44 a page make (100 + 43) / 44 = 3 blocks. An empty result counts as
    // one block, so its captions are still printed.
    const qint64 blocks = std::max<qint64>(1, (m_rows->size() + layout.rowsPerPage - 1) / layout.rowsPerPage);
    layout.pages = int(std::min<qint64>(blocks * qint64(layout.bands.size()), std::numeric_limits<int>::max()));
    return layout;
}

PaintResult GridTablePrintable::paint(QPrinter &printer, const PaintContext &context)
{
    const Layout pages = layout(printer);
    const Fonts fonts;
    const QFontMetricsF cellMetrics(fonts.cell, &printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal rowHeight = cellMetrics.height() * 1.6;
    const qreal padding = mm(printer, 0.8);
    const qreal titleHeight = QFontMetricsF(fonts.title, &printer).height() * 1.4;
    const qreal conditionsHeight = QFontMetricsF(fonts.conditions, &printer).height() * 1.6;
    const qreal footHeight = QFontMetricsF(fonts.foot, &printer).height() * 1.5;
    const int bands = int(pages.bands.size());
    const int drawn = context.preview ? std::min(pages.pages, kPreviewPages) : pages.pages;
    const QString printed = Printing::printedAt();
    const QString heading =
        (m_conditions.isEmpty() ? QString() : QStringLiteral("条件：") + m_conditions + QStringLiteral("    "))
        + QStringLiteral("共 %1 条记录").arg(m_rows->size());

    QPainter painter;
    if (!painter.begin(&printer))
        return PaintResult::Failed;
    QPen line(Qt::black);
    line.setWidthF(mm(printer, 0.15));
    std::vector<Row> rows;
    qint64 rowsBlock = -1;
    for (int p = 0; p < drawn; ++p) {
        if (p > 0 && !printer.newPage())
            return PaintResult::Failed;
        // The bands of one block of rows come out before the next block begins. With two bands,
        // page index 3 is block 1, band 1.
        const qint64 block = p / bands;
        const int band = p % bands;
        // Rows are read once per block and kept for its other bands; the starting value -1 matches
        // no block, so the first page reads.
        if (block != rowsBlock) {
            rows = m_rows->rows(block * pages.rowsPerPage, pages.rowsPerPage);
            rowsBlock = block;
        }

        painter.setFont(fonts.title);
        painter.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         bands > 1 ? QStringLiteral("%1（列 %2/%3）").arg(m_title).arg(band + 1).arg(bands) : m_title);
        painter.setFont(fonts.conditions);
        painter.drawText(QRectF(0, titleHeight, page.width(), conditionsHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(fonts.conditions, &printer).elidedText(heading, Qt::ElideRight, page.width()));

        const std::vector<int> &columns = pages.bands[size_t(band)];
        const std::vector<qreal> &widths = pages.widths[size_t(band)];
        qreal y = titleHeight + conditionsHeight;
        // Draws at y and moves y down one row, so calls must come in the order of the rows on the
        // page. textOf is given the column's index in the table, not its place in the band.
        auto drawRow = [&](const std::function<QString(int)> &textOf, bool captionRow) {
            qreal x = 0;
            for (size_t i = 0; i < columns.size(); ++i) {
                const QRectF box(x, y, widths[i], rowHeight);
                if (captionRow)
                    painter.fillRect(box, QColor(0xe4, 0xe4, 0xe4));
                painter.setPen(line);
                painter.drawRect(box);
                const ColumnDef &column = m_table->columns[size_t(columns[i])];
                // The text is shortened by the font that captionRow selects but drawn in the
                // painter's current one, so the caller must set the matching font first.
                const QString text = QFontMetricsF(captionRow ? fonts.caption : fonts.cell, &printer)
                                         .elidedText(textOf(columns[i]), Qt::ElideRight, widths[i] - 2 * padding);
                const Qt::Alignment align =
                    (!captionRow && alignedRight(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                painter.drawText(box.adjusted(padding, 0, -padding, 0), int(align), text);
                x += widths[i];
            }
            y += rowHeight;
        };
        painter.setFont(fonts.caption);
        drawRow([&](int c) { return m_table->columns[size_t(c)].name; }, true);
        painter.setFont(fonts.cell);
        for (const Row &row : rows)
            drawRow(
                [&](int c) {
                    const ColumnDef &column = m_table->columns[size_t(c)];
                    return cellText(column, row.value(column.name));
                },
                false);
        if (rows.empty())
            painter.drawText(QRectF(0, y, page.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("（无记录）"));

        painter.setFont(fonts.foot);
        // Measured up from the bottom of the page, so the foot stays in place on a last page with
        // few rows.
        const QRectF foot(0, page.height() - footHeight, page.width(), footHeight);
        painter.drawLine(QPointF(0, foot.top()), QPointF(page.width(), foot.top()));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, printed);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages.pages));
        // Only the last page of a shortened preview carries this note; the page total beside it
        // still counts the whole document.
        if (context.preview && p + 1 == drawn && drawn < pages.pages)
            painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("预览只显示前%1页；打印和输出PDF时打出全部%2页").arg(drawn).arg(pages.pages));
        // Asked after each finished page, the last included, so a refusal there also ends as
        // Stopped.
        if (context.progress && !context.progress(p + 1, drawn))
            return PaintResult::Stopped;
    }
    return PaintResult::Done;
}

} // namespace vestrolo
