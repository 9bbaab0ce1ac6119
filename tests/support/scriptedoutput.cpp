// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scriptedoutput.h"

#include "widgets/output/printing.h"

#include <QPrinter>

namespace vestrolo::test {

// Records requests for files, printers and previews, and answers them from values the test set
// beforehand, with no dialog shown.
QString ScriptedOutput::saveFileName(QWidget *, const QString &title, const QString &proposed, const QStringList &filters,
                                     QString *chosenFilter)
{
    m_requests << Request{QStringLiteral("file"), title, proposed, filters};
    if (m_files.empty())
        return {};
    const QString path = m_files.front();
    m_files.pop_front();
    // The chosen filter is written only when a path was queued; a cancelled dialog leaves it
    // alone.
    if (chosenFilter)
        *chosenFilter = m_filter.isEmpty() ? filters.value(0) : m_filter;
    return path;
}

bool ScriptedOutput::choosePrinter(QWidget *, QPrinter &printer, const QString &title)
{
    m_requests << Request{QStringLiteral("printer"), title, {}, {}};
    if (printTo.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printTo);
    return true;
}

void ScriptedOutput::preview(QWidget *parent, QPrinter &printer, Printable &printable)
{
    m_requests << Request{QStringLiteral("preview"), printable.title(), {}, {}};
    // The number follows the finished previews: the first file is preview-1.pdf, and a preview
    // that did not finish leaves its number to the next.
    const QString path = QStringLiteral("%1/preview-%2.pdf").arg(folder).arg(m_previews.size() + 1);
    // Draws on a printer of its own, taking over just the page layout, so the caller's printer
    // keeps its output settings.
    QPrinter drawn(QPrinter::HighResolution);
    drawn.setPageLayout(printer.pageLayout());
    drawn.setOutputFormat(QPrinter::PdfFormat);
    drawn.setOutputFileName(path);
    if (Printing::paintOn(parent, printable, drawn, true) == PaintResult::Done)
        m_previews << path;
}

void ScriptedOutput::answerFiles(const QStringList &paths, const QString &filter)
{
    for (const QString &path : paths)
        m_files.push_back(path);
    // One filter serves the whole queue, including paths still waiting from an earlier call.
    m_filter = filter;
}

} // namespace vestrolo::test
