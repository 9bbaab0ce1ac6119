// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "papertest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace vestrolo::test {

namespace {
// Reads printed and exported files back so that tests can compare their contents, and works
// context menus. PDF files go through command-line tools started by run(), whose standard output
// is parsed, and parts of an XLSX file are unzipped to memory the same way and walked with an XML
// stream reader. A tool that fails leaves a warning and whatever it had printed, so callers see
// empty or partial results and no error. For menus, rightClick() gives the menu, and chooseFrom()
// finds the entry through menuEntry() and triggers it.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the program could not be started or takes longer than 60 seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QByteArray zipEntry(const QString &path, const QString &entry)
{
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, entry});
}
} // namespace

QString pdfText(const QString &path)
{
    // The closing "-" sends the text to standard output, where run() picks it up; otherwise
    // pdftotext would write a file.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                               QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
}

QString compact(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).remove(space);
}

int pdfPages(const QString &path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // 0 means that pdfinfo failed or printed no page count.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QString &path)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    // The default QSizeF is invalid (-1 by -1), so a failed reading differs from an empty page.
    if (!m.hasMatch())
        return {};
    // A PDF point is 1/72 inch: 595.28 x 841.89 points give about 210 x 297 mm.
    return QSizeF(m.captured(1).toDouble() / 72 * 25.4, m.captured(2).toDouble() / 72 * 25.4);
}

QString pdfFonts(const QString &path) { return QString::fromUtf8(run(QStringLiteral("pdffonts"), {path})); }

QStringList pdfPictures(const QString &path, const QString &prefix, int dpi)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), path, prefix});
    const QFileInfo base(prefix);
    QStringList pictures;
    // pdftoppm adds a dash and the page number, padded with zeros, to the prefix, so the order by
    // name is the page order. Whatever matches the prefix is listed, so a prefix should serve one
    // document.
    for (const QString &name :
         QDir(base.absolutePath()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pictures << base.absolutePath() + u'/' + name;
    return pictures;
}

QStringList xlsxSheetNames(const QString &path)
{
    QStringList names;
    QXmlStreamReader xml(zipEntry(path, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            names << xml.attributes().value(QStringLiteral("name")).toString();
    }
    return names;
}

// Styles and shared strings are read before the sheet because its cells hold just positions in
// those two lists.
QMap<QString, XlsxCell> xlsxSheet(const QString &path, int sheet)
{
    // Styles: the number format of each cell style.
    QMap<int, QString> formats{{2, QStringLiteral("0.00")}, {14, QStringLiteral("m/d/yyyy")}};
    // The position in this list is the style number that a cell gives in its "s" attribute.
    QStringList styleFormats;
    {
        QXmlStreamReader xml(zipEntry(path, QStringLiteral("xl/styles.xml")));
        bool inCellStyles = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"numFmt")
                formats.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                               xml.attributes().value(QStringLiteral("formatCode")).toString());
            // "xf" elements also stand in cellStyleXfs. The flag is set by the start tag of
            // cellXfs and cleared by its end tag, so the others don't shift the positions.
            if (xml.name() == u"cellXfs")
                inCellStyles = xml.isStartElement();
            // An id of 14 gives "m/d/yyyy"; an id missing from the map gives "".
            if (inCellStyles && xml.isStartElement() && xml.name() == u"xf")
                styleFormats << formats.value(xml.attributes().value(QStringLiteral("numFmtId")).toInt());
        }
    }
    QStringList shared;
    {
        QXmlStreamReader xml(zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"t")
                shared << xml.readElementText();
        }
    }
    QMap<QString, XlsxCell> cells;
    QXmlStreamReader xml(zipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    QString ref;
    XlsxCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c") {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            // Without an "s" attribute toInt() gives 0, which picks the first style.
            cell = XlsxCell{xml.attributes().value(QStringLiteral("t")).toString(),
                            {},
                            styleFormats.value(xml.attributes().value(QStringLiteral("s")).toInt())};
            if (cell.type.isEmpty())
                cell.type = QStringLiteral("n");
        } else if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
            // Appending joins the pieces when an inline text is split into several "t" elements.
            // The new cell made at the start tag keeps them apart from the previous cell's value.
            cell.value += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"c") {
            // For a shared text the value so far is a position: "0" becomes the first shared
            // string, and a position past the end gives "".
            if (cell.type == u"s")
                cell.value = shared.value(cell.value.toInt());
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// 1900-03-01 gives 61, which is the number spreadsheets show for that day.
qint64 spreadsheetDay(const QDate &date) { return QDate(1899, 12, 30).daysTo(date); }

std::vector<QStringList> csvRecords(const QString &path, bool *hadMark)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    if (hadMark)
        *hadMark = mark;
    const QString text = QString::fromUtf8(mark ? bytes.mid(3) : bytes);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote, so "a""b" reads as a"b.
            // This must be tested before the closing quote, or the field would end at the first of
            // the pair.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // A record ends at CR LF outside quotes. A lone line feed falls to the last branch and
            // stays in the field.
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Takes in a last record without a line end: "a," gives two fields, the second empty. After a
    // closing CR LF both are empty, so no extra record appears.
    if (!field.isEmpty() || !record.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    return records;
}

QMenu *rightClick(QWidget *widget, const QPoint &pos)
{
    if (!widget)
        return nullptr;
    // QPoint(0, 0) counts as no place given and means the middle of the widget.
    const QPoint at = pos.isNull() ? QPoint(widget->width() / 2, widget->height() / 2) : pos;
    // What the window system delivers when the right button is clicked.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // sendEvent() returns once the handler is done, so a handler that opened its menu with exec()
    // would hold the test here until the menu closed.
    QApplication::sendEvent(widget, &event);
    settle();
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *menuEntry(QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    for (QAction *a : menu->actions())
        if (QString(a->text()).remove(u'&') == text)
            return a;
    return nullptr;
}

bool chooseFrom(QMenu *menu, const QString &text)
{
    QAction *entry = menuEntry(menu, text);
    if (!entry || !entry->isEnabled())
        return false;
    // The menu closes as the entry is chosen.
    menu->hide();
    // Trigger before the menu is deleted, since the entry may belong to it. settle() carries out
    // the deletion, so the menu pointer must not be used after true is returned; after false the
    // menu is untouched.
    entry->trigger();
    menu->deleteLater();
    settle();
    return true;
}

} // namespace vestrolo::test
