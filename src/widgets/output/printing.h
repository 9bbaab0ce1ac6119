// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/output/paperdocument.h"

#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace vestrolo {

// The paper a document goes on: A4, or the 80 mm roll of a receipt printer
// (one page as long as the document).
enum class Paper { A4, Receipt80 };

// How a drawing ended.
enum class PaintResult {
    Done,
    Stopped, // the user cancelled it
    Failed,  // the printer or the file could not be drawn on
};

// How one drawing of a printable goes.
struct PaintContext {
    bool preview = false; // for the preview window: a long table may show only its first pages
    // Asked after each page with the pages drawn and the pages in all;
    // false stops the drawing.
    std::function<bool(int done, int total)> progress;
};

// Something that can be put on paper. It is laid out anew for every printer
// it is drawn on (the preview's, a real printer, a PDF file), so that a
// change of paper or orientation in the preview takes effect at once.
class Printable {
public:
    virtual ~Printable() = default;
    virtual QString title() const = 0;    // names it in the dialogs: "结帐单"
    virtual QString fileName() const = 0; // the PDF file name proposed, without ".pdf"
    // Sets the page size and orientation a new printer starts with.
    virtual void prepare(QPrinter &printer) const = 0;
    // Draws every page.
    virtual PaintResult paint(QPrinter &printer, const PaintContext &context) = 0;
    // Rows to lay out; from Progress::kShownFrom on, the drawing shows a
    // progress bar with cancel.
    virtual qint64 rowCount() const { return 0; }

    // The bill may go on receipt paper; the choice is remembered.
    virtual bool offersReceipt() const { return false; }
    virtual Paper paper() const { return Paper::A4; }
    virtual void setPaper(Paper) {}
};

// A PaperDocument laid out as flowing text on A4 (with the page number and
// the time printed at the foot of each page) or on receipt paper.
class DocumentPrintable : public Printable {
public:
    explicit DocumentPrintable(PaperDocument document, Paper paper = Paper::A4);

    QString title() const override { return m_document.title; }
    QString fileName() const override { return m_document.name; }
    void prepare(QPrinter &printer) const override;
    PaintResult paint(QPrinter &printer, const PaintContext &context) override;
    bool offersReceipt() const override { return m_document.fitsReceipt; }
    Paper paper() const override { return m_paper; }
    void setPaper(Paper paper) override;

    const PaperDocument &document() const { return m_document; }
    // The document as rich text for the paper; its pictures are
    // `pictureWidth` pixels (at 96 per inch) wide and are named
    // "picture:<block index>".
    static QString html(const PaperDocument &document, Paper paper, int pictureWidth);

private:
    QPageLayout::Orientation orientation() const;

    PaperDocument m_document;
    Paper m_paper;
};

// Printing, previewing and writing PDF files of a printable, through the
// dialogs of OutputDialogs. Every failure reaches the user as a notice.
namespace Printing {

// The font every document prints with: a CJK font that the PDF embeds and
// whose text reads back as the same characters.
QString fontFamily();
QFont font(qreal pointSize, bool bold = false);

// A date as paper shows it: always with four-digit years ("2003.07.17"),
// whatever the screens show, since a sheet outlives the run; "" for an
// empty date.
QString dateText(const QDate &date);

// "打印时间：2003.07.17 10:15:00".
QString printedAt();

// The paper of the bill, remembered between runs.
Paper billPaper();
void setBillPaper(Paper paper);

void preview(QWidget *parent, Printable &printable);
void print(QWidget *parent, Printable &printable);
// Asks for a file name and writes the PDF there.
void savePdf(QWidget *parent, Printable &printable);

// Writes the PDF to the path without asking (a progress bar with cancel
// for a long table); false when it was stopped or could not be written, and
// nothing is left at the path then. `preview`: as drawn for the preview.
bool writePdf(QWidget *parent, Printable &printable, const QString &path, bool preview = false);

// Draws a printable on a printer set up by a dialog, with a progress bar
// with cancel for a long table.
PaintResult paintOn(QWidget *parent, Printable &printable, QPrinter &printer, bool preview);

} // namespace Printing

} // namespace vestrolo
