// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/output/outputdialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace vestrolo::test {

// Stands in for the file dialog, the printer dialog and the print preview.
// File dialogs are answered from a queue of paths (none queued: cancelled);
// a print goes to the PDF file named by `printTo` ("" : the print dialog is
// cancelled); a preview is drawn, as the preview window would draw it, into
// a PDF file of its own, listed in `previews()`.
class ScriptedOutput : public OutputBackend {
public:
    struct Request {
        QString kind; // "file", "printer", "preview"
        QString title;
        QString proposed;    // the path a file dialog proposed
        QStringList filters; // the file types it offered
    };

    QString saveFileName(QWidget *parent, const QString &title, const QString &proposed, const QStringList &filters,
                         QString *chosenFilter) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &title) override;
    void preview(QWidget *parent, QPrinter &printer, Printable &printable) override;

    // The next file dialogs choose these paths, with the filter named (or the first offered).
    void answerFiles(const QStringList &paths, const QString &filter = {});
    QString printTo;
    // Where the previews' PDF files go.
    QString folder;

    const QList<Request> &requests() const { return m_requests; }
    const QStringList &previews() const { return m_previews; }
    QString lastPreview() const { return m_previews.isEmpty() ? QString() : m_previews.last(); }

private:
    QList<Request> m_requests;
    std::deque<QString> m_files;
    QString m_filter;
    QStringList m_previews;
};

} // namespace vestrolo::test
