// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/output/printing.h"

#include "store/clock.h"
#include "widgets/messages.h"
#include "widgets/output/outputdialogs.h"
#include "widgets/progress.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>

namespace vestrolo {

namespace {

// Shared by billPaper() and setBillPaper(), so that what one stores the other finds.
const QString kReceiptKey = QStringLiteral("print/billPaper");

// On upright A4 these margins leave 210 - 2 * 15 = 180 mm by 297 - 2 * 12 = 273 mm to print on.
constexpr qreal kA4Side = 15;      // mm, left and right
constexpr qreal kA4TopBottom = 12; // mm
// The roll's side margins leave 80 - 2 * 3 = 74 mm for the text. The top and bottom margin also
// enters the page length that paint() works out.
constexpr qreal kReceiptWidth = 80;
constexpr qreal kReceiptSide = 3;
constexpr qreal kReceiptTopBottom = 4;

// Escaping comes before the line breaks are put in; the other way round, the <br> tags would be
// escaped too and print as text.
QString esc(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br>"));
    return html;
}

QString paragraph(const QString &text, qreal points, bool bold, const QString &align = QStringLiteral("center"),
                  int marginTop = 0)
{
    // The text is filled in by the last arg(), so that a "%1" within it is not taken for a marker.
    return QStringLiteral("<p align=\"%1\" style=\"font-size:%2pt;%3 margin-top:%4px; margin-bottom:2px;\">%5</p>")
        .arg(align)
        .arg(points)
        .arg(bold ? QStringLiteral(" font-weight:bold;") : QString())
        .arg(marginTop)
        .arg(esc(text));
}

// The labels' share of a line of `perLine` pairs: as wide as the longest
// label of the document needs (a character of the body font takes about 2 %
// of an A4 line, the cell's margins some more), so that the blocks of a page
// line up; the values get the rest.
int labelShare(const PaperDocument &document, int perLine)
{
    qsizetype longest = 0;
    for (const PaperBlock &block : document.blocks)
        for (const auto &field : block.fields)
            longest = std::max(longest, field.first.size());
    // Counts 2.5 % for a character and 4 % for the margins. With two pairs to a line, a longest
    // label of 4 characters gives 4 * 5 / 2 + 4 = 14 %; one of 12 would give 34 % and is held to
    // 60 / 2 = 30 %. The upper limit keeps about 40 % of the line for the values.
    return std::clamp(int(longest) * 5 / 2 + 4, 8, 60 / perLine);
}

// On a receipt the block's perLine and roomy have no effect; on A4 they set the pairs side by side
// and the padding of the cells.
QString fieldsHtml(const PaperDocument &document, const PaperBlock &block, bool receipt)
{
    if (receipt) {
        // One pair to a line: the label on the left, the value on the right.
        QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">");
        for (const auto &[label, value] : block.fields)
            h += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(esc(label), esc(value));
        return h + QStringLiteral("</table>");
    }
    // A count of 0 would divide by zero below and keep the row loop from advancing.
    const int perLine = std::max(1, block.perLine);
    const int labels = labelShare(document, perLine);
    // With two pairs and labels of 14 % a value gets 50 - 14 = 36 %, so that the two pairs fill
    // the line.
    const int valueShare = 100 / perLine - labels;
    QString h = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" "
                               "style=\"border-collapse:collapse; border-color:#707070; border-style:solid;\">")
                    .arg(block.roomy ? 7 : 4);
    for (size_t i = 0; i < block.fields.size(); i += size_t(perLine)) {
        h += QStringLiteral("<tr>");
        for (int k = 0; k < perLine; ++k) {
            const size_t at = i + size_t(k);
            if (at < block.fields.size()) {
                const auto &[label, value] = block.fields[at];
                h += QStringLiteral("<td width=\"%1%\" bgcolor=\"#eeeeee\">%2</td><td width=\"%3%\">%4</td>")
                         .arg(labels)
                         .arg(esc(label))
                         .arg(valueShare)
                         .arg(esc(value));
            } else {
                // Fills up the last row, so that the grid stays whole: five fields at two to a
                // line make three rows, the third ending in an empty pair.
                h += QStringLiteral("<td width=\"%1%\"></td><td width=\"%2%\"></td>").arg(labels).arg(valueShare);
            }
        }
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

QString tableHtml(const PaperTable &table)
{
    // Captions, rows and totals are all built here, so that alignment and widths agree down a
    // column. A row with fewer texts than captions gets fewer cells; nothing is padded.
    auto cells = [&](const QStringList &texts, bool bold, const QString &background) -> QString {
        QString row = QStringLiteral("<tr>");
        for (int c = 0; c < texts.size(); ++c) {
            // The size is checked before the flag is read, since the list may be shorter than the
            // row; the same holds for the widths below.
            const bool right = size_t(c) < table.rightAligned.size() && table.rightAligned[size_t(c)];
            const QString width =
                size_t(c) < table.widths.size() ? QStringLiteral(" width=\"%1%\"").arg(table.widths[size_t(c)]) : QString();
            // All the texts go into a single arg() call, which fills the markers in one pass.
            // Chained calls would look for markers again in what was already filled in, and both
            // the widths and the cell texts may hold percent signs.
            row += QStringLiteral("<td%1%2%3>%4%5%6</td>")
                       .arg(right ? QStringLiteral(" align=\"right\"") : QString(), width,
                            background.isEmpty() ? QString() : QStringLiteral(" bgcolor=\"%1\"").arg(background),
                            bold ? QStringLiteral("<b>") : QString(), esc(texts[c]), bold ? QStringLiteral("</b>") : QString());
        }
        return row + QStringLiteral("</tr>");
    };
    QString h = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                               "style=\"border-collapse:collapse; border-color:#707070; border-style:solid; "
                               "font-size:8.5pt;\">");
    // The captions head the table again on every page it runs onto.
    h += QStringLiteral("<thead>") + cells(table.captions, true, QStringLiteral("#e4e4e4")) + QStringLiteral("</thead>");
    for (const QStringList &row : table.rows)
        h += cells(row, false, {});
    // The totals are an ordinary last row outside the thead, so they appear once, after the last
    // row, and are not repeated on every page.
    if (!table.totals.isEmpty())
        h += cells(table.totals, true, QStringLiteral("#f2f2f2"));
    return h + QStringLiteral("</table>");
}

QPageLayout a4Layout(QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(kA4Side, kA4TopBottom, kA4Side, kA4TopBottom),
                       QPageLayout::Millimeter);
}

// The height is that of the whole sheet, margins included. ExactMatch keeps Qt from taking a
// standard size that is merely close.
QPageLayout receiptLayout(qreal heightMm)
{
    const QPageSize size(QSizeF(kReceiptWidth, heightMm), QPageSize::Millimeter, QStringLiteral("80mm"), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(kReceiptSide, kReceiptTopBottom, kReceiptSide, kReceiptTopBottom),
                       QPageLayout::Millimeter);
}

} // namespace

// --- the document laid out as text ---------------------------------------------

DocumentPrintable::DocumentPrintable(PaperDocument document, Paper paper) : m_document(std::move(document)) { setPaper(paper); }

// The constructor sets the paper through here as well, so m_paper is never Receipt80 for a
// document that does not fit a receipt; such a request quietly becomes A4.
void DocumentPrintable::setPaper(Paper paper) { m_paper = m_document.fitsReceipt ? paper : Paper::A4; }

QPageLayout::Orientation DocumentPrintable::orientation() const
{
    return m_document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void DocumentPrintable::prepare(QPrinter &printer) const
{
    // The 200 mm are a provisional length for the roll; paint() replaces it once the text has been
    // measured.
    printer.setPageLayout(m_paper == Paper::Receipt80 ? receiptLayout(200) : a4Layout(orientation()));
    printer.setDocName(m_document.title);
}

// Within a block the order is fixed: caption, fields, table, picture, text, with empty parts left
// out. The title is written even when it is empty.
QString DocumentPrintable::html(const PaperDocument &document, Paper paper, int pictureWidth)
{
    const bool receipt = paper == Paper::Receipt80;
    QString h = QStringLiteral("<html><body>");
    if (!document.house.isEmpty())
        h += paragraph(document.house, receipt ? 11 : 16, true);
    for (const QString &line : document.houseLines)
        h += paragraph(line, receipt ? 7 : 9, false);
    h += paragraph(document.title, receipt ? 10 : 14, true, QStringLiteral("center"), receipt ? 4 : 8);
    for (size_t i = 0; i < document.blocks.size(); ++i) {
        const PaperBlock &block = document.blocks[i];
        if (!block.caption.isEmpty())
            h += paragraph(block.caption, receipt ? 8 : 10.5, true, QStringLiteral("left"), receipt ? 4 : 10);
        if (!block.fields.empty())
            h += fieldsHtml(document, block, receipt);
        if (block.table)
            h += tableHtml(*block.table);
        // The block's index names the picture. paint() registers the image under the same name, so
        // the two must be changed together.
        if (!block.picture.isNull())
            h += QStringLiteral("<p align=\"center\"><img src=\"picture:%1\" width=\"%2\"></p>").arg(i).arg(pictureWidth);
        if (!block.text.isEmpty())
            h += paragraph(block.text, receipt ? 7 : 9, false, QStringLiteral("left"), 4);
    }
    if (!document.signatures.isEmpty()) {
        const QString line = QStringLiteral("________________");
        // The narrow roll takes the signature lines one below the other; A4 sets them side by side
        // in one table row.
        if (receipt) {
            for (const QString &signature : document.signatures)
                h += paragraph(signature + line, 8, false, QStringLiteral("left"), 10);
        } else {
            h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"margin-top:28px;\"><tr>");
            for (const QString &signature : document.signatures)
                h += QStringLiteral("<td>%1%2</td>").arg(esc(signature), line);
            h += QStringLiteral("</tr></table>");
        }
    }
    // A receipt has no foot, so the time closes the text itself. On A4 paint() draws it at the
    // foot of the pages.
    if (receipt)
        h += paragraph(Printing::printedAt(), 7, false, QStringLiteral("left"), 8);
    return h + QStringLiteral("</body></html>");
}

// Lays the text out in the printer's own dots, then draws it either as one receipt page cut to
// length or as A4 pages, each a slice of one tall document. The receipt branch does not ask
// context.progress and so never returns Stopped.
PaintResult DocumentPrintable::paint(QPrinter &printer, const PaintContext &context)
{
    const bool receipt = m_paper == Paper::Receipt80;
    // Set again although prepare() did so, because setPaper() may have changed the paper in
    // between. The widths measured below depend on it.
    printer.setPageLayout(receipt ? receiptLayout(200) : a4Layout(orientation()));

    QTextDocument text;
    // Point sizes must be resolved at the printer's resolution. Measured at the screen's, the text
    // would come out tiny on a page whose width is counted in printer dots.
    text.documentLayout()->setPaintDevice(&printer);
    text.setDefaultFont(Printing::font(receipt ? 8 : 10));
    // The page layout already holds the margins; the document's own would add to them.
    text.setDocumentMargin(0);
    const qreal width = printer.pageRect(QPrinter::DevicePixel).width();
    // Converts printer dots to the 96 per inch of an HTML width: the 180 mm of upright A4 are 7.09
    // inches, which gives 680.
    const int pictureWidth = int(width / printer.logicalDpiX() * 96);
    // Registered before the markup that names them, so that the pictures are found when the text
    // is laid out.
    for (size_t i = 0; i < m_document.blocks.size(); ++i)
        if (!m_document.blocks[i].picture.isNull())
            text.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:%1").arg(i)),
                             m_document.blocks[i].picture);
    text.setHtml(html(m_document, m_paper, pictureWidth));

    if (receipt) {
        // The roll is cut where the bill ends.
        text.setTextWidth(width);
        // From dots to millimetres, plus both margins and 4 mm to spare: a text of 120 mm needs
        // 120 + 8 + 4 = 132 mm of paper. The next line keeps a very short one at 60 mm.
        const qreal heightMm = text.size().height() / printer.logicalDpiY() * 25.4 + 2 * kReceiptTopBottom + 4;
        // The final length has to be set before begin(), which opens the page. The width stays as
        // it was, so the text need not be laid out again.
        printer.setPageLayout(receiptLayout(std::max<qreal>(heightMm, 60)));
        QPainter painter;
        if (!painter.begin(&printer))
            return PaintResult::Failed;
        text.drawContents(&painter);
        return PaintResult::Done;
    }

    const QFont footFont = Printing::font(8);
    // Reserves two lines' height below the text. The foot takes the lower three quarters, and the
    // rest is the gap above its rule: of 200 dots, 150 are foot and 50 gap.
    const qreal footHeight = QFontMetricsF(footFont, &printer).height() * 2;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF body(page.width(), page.height() - footHeight);
    // Breaking pages at the body's height, not the sheet's, keeps the text out of the foot.
    text.setPageSize(body);
    const int pages = text.pageCount();
    QPainter painter;
    if (!painter.begin(&printer))
        return PaintResult::Failed;
    // Taken once, so that all pages carry the same time.
    const QString printed = Printing::printedAt();
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first page; a new one is needed from the second on.
        if (i > 0 && !printer.newPage())
            return PaintResult::Failed;
        painter.save();
        // The slice of the tall document that belongs on this page. With a body 800 dots high, the
        // third page (i = 2) shows 1600 to 2400 and the painter is moved up by 1600. The clip is
        // set after the move and so is in document coordinates.
        const QRectF view(0, i * body.height(), body.width(), body.height());
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext paintContext;
        paintContext.clip = view;
        // The palette starts as the application's, whose text colour may be a light one; paper
        // needs black.
        paintContext.palette.setColor(QPalette::Text, Qt::black);
        text.documentLayout()->draw(&painter, paintContext);
        // Undoes the shift and the clip before the foot is drawn, which uses page coordinates and
        // lies outside the body.
        painter.restore();
        painter.setFont(footFont);
        const QRectF foot(0, page.height() - footHeight * 0.75, page.width(), footHeight * 0.75);
        painter.drawLine(QPointF(0, foot.top()), QPointF(page.width(), foot.top()));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, printed);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages));
        // Asked after the last page too, so a cancel there still gives Stopped although every page
        // is drawn.
        if (context.progress && !context.progress(i + 1, pages))
            return PaintResult::Stopped;
    }
    return PaintResult::Done;
}

// --- the ways onto paper ---------------------------------------------------------

namespace Printing {

// Takes the first candidate that is installed, in the order listed, or else the application's
// default font. The choice is made at the first call and kept for the run.
QString fontFamily()
{
    // WenQuanYi Micro Hei's outlines embed in the PDF with a character map
    // that reads back right. Noto Sans CJK draws as well, but its radicals
    // share outlines with the ideographs (一 日 月 人 大 小 ...), and the PDF's
    // text then reads as the radicals.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString &candidate :
             {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")})
            if (families.contains(candidate))
                return candidate;
        return QFont().family();
    }();
    return family;
}

QFont font(qreal pointSize, bool bold)
{
    QFont f(fontFamily());
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

QString printedAt()
{
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = Clock::now();
    return QStringLiteral("打印时间：") + dateText(now.date()) + u' ' + now.time().toString(QStringLiteral("hh:mm:ss"));
}

// Anything but "80mm", a missing entry included, means A4.
Paper billPaper() { return OutputDialogs::settings()->value(kReceiptKey).toString() == u"80mm" ? Paper::Receipt80 : Paper::A4; }

void setBillPaper(Paper paper)
{
    // The settings object lives for this statement alone; QSettings writes pending changes when it
    // is destroyed.
    OutputDialogs::settings()->setValue(kReceiptKey, paper == Paper::Receipt80 ? QStringLiteral("80mm") : QStringLiteral("A4"));
}

PaintResult paintOn(QWidget *parent, Printable &printable, QPrinter &printer, bool preview)
{
    // A preview passes 0 rows in place of the real count, as a DocumentPrintable always does by
    // keeping the default rowCount(). The bar is sized in rows here, whereas advance() is told
    // pages.
    Progress progress(parent, QStringLiteral("正在打印%1……").arg(printable.title()), preview ? 0 : printable.rowCount());
    PaintContext context;
    context.preview = preview;
    // Refers to the local progress, so a printable may call it during paint() but must not keep
    // the context afterwards.
    context.progress = [&progress](int done, int total) { return progress.advance(done, total); };
    return printable.paint(printer, context);
}

void preview(QWidget *parent, Printable &printable)
{
    // prepare() comes before the dialog, so that the preview opens with the printable's own paper.
    // Drawing is left to the backend.
    QPrinter printer(QPrinter::HighResolution);
    printable.prepare(printer);
    OutputDialogs::backend().preview(parent, printer, printable);
}

void print(QWidget *parent, Printable &printable)
{
    QPrinter printer(QPrinter::HighResolution);
    printable.prepare(printer);
    if (!OutputDialogs::backend().choosePrinter(parent, printer, QStringLiteral("打印 - ") + printable.title()))
        return;
    // Stopped brings no notice, since the user asked for it.
    if (paintOn(parent, printable, printer, false) == PaintResult::Failed)
        Messages::notice(parent, QStringLiteral("操作失败！"),
                         QStringLiteral("无法在打印机%1上打印！").arg(printer.printerName()));
}

bool writePdf(QWidget *parent, Printable &printable, const QString &path, bool preview)
{
    // Drawn beside the file first, so that a cancelled or failed drawing
    // leaves an earlier file of that name as it was.
    const QString drawing = path + QStringLiteral(".part");
    // The printer lives in the block below, so that it is gone and the file closed before the
    // drawing is measured and renamed.
    PaintResult result = PaintResult::Failed;
    {
        QPrinter printer(QPrinter::HighResolution);
        printable.prepare(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(drawing);
        printer.setCreator(QStringLiteral("Vestrolo"));
        printer.setDocName(printable.title());
        result = paintOn(parent, printable, printer, preview);
    }
    // An empty drawing counts as a failure even when paint() reports Done.
    if (result == PaintResult::Done && QFileInfo(drawing).size() > 0) {
        // QFile::rename() does not replace an existing file, so the earlier one has to go first.
        QFile::remove(path);
        if (QFile::rename(drawing, path))
            return true;
    }
    // Reached after a cancel, a failed or empty drawing and a failed rename alike; in each case
    // the partial file is removed. All but the cancel are told to the user.
    QFile::remove(drawing);
    if (result != PaintResult::Stopped)
        Messages::notice(parent, QStringLiteral("操作失败！"),
                         QStringLiteral("无法写入文件%1！").arg(QDir::toNativeSeparators(path)));
    return false;
}

void savePdf(QWidget *parent, Printable &printable)
{
    const QString proposed =
        OutputDialogs::folder() + u'/' + OutputDialogs::safeFileName(printable.fileName()) + QStringLiteral(".pdf");
    QString path = OutputDialogs::backend().saveFileName(parent, QStringLiteral("输出PDF - ") + printable.title(), proposed,
                                                         {QStringLiteral("PDF 文件 (*.pdf)")}, nullptr);
    if (path.isEmpty())
        return;
    // A typed "report" becomes "report.pdf", while "report.PDF" stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    // writePdf() has already told the user of a failure.
    if (!writePdf(parent, printable, path))
        return;
    // Remembered after a success alone, so that a folder that could not be written to is not
    // proposed next time.
    OutputDialogs::rememberFolder(path);
    Messages::notice(parent, QStringLiteral("操作成功！"),
                     QStringLiteral("PDF文件输出完毕：%1").arg(QDir::toNativeSeparators(path)));
}

} // namespace Printing

} // namespace vestrolo
