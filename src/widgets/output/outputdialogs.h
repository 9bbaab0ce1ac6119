// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QSettings;
class QWidget;

namespace vestrolo {

class Printable;

// The dialogs through which paper and files leave the program: the file
// name to save to, the printer to print on and the print preview. The
// application uses Qt's own dialogs; tests install a scripted backend that
// answers them.
class OutputBackend {
public:
    virtual ~OutputBackend() = default;
    // The file to save to, "" when the user cancels. `proposed` is a full
    // path; `filters` like "PDF 文件 (*.pdf)"; the filter chosen comes back
    // in `chosenFilter`.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &proposed, const QStringList &filters,
                                 QString *chosenFilter) = 0;
    // Lets the user choose a printer and its settings; false when cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &title) = 0;
    // Shows the printable's pages until the user closes the preview (the
    // user may print from it).
    virtual void preview(QWidget *parent, QPrinter &printer, Printable &printable) = 0;
};

namespace OutputDialogs {
OutputBackend &backend();
// Installs a backend (nullptr: Qt's dialogs again).
void setBackend(std::unique_ptr<OutputBackend> backend);

// What is remembered between runs: the desk's configuration file
// (~/.config/Vestrolo/Vestrolo.conf, which also names the backup's drive A:
// and the database), [print] billPaper and [output] folder.
std::unique_ptr<QSettings> settings();
// Another file for them (a test's own); empty: the configuration file again.
void setSettingsFile(const QString &path);

// The folder proposed for the next file: the one last saved to, at first
// (or once that folder is gone) the user's documents folder, or the home
// folder where there is none. Remembered between runs.
QString folder();
void rememberFolder(const QString &savedFile);
// A name that is safe as a file name: no separators or characters that a
// file system refuses.
QString safeFileName(const QString &name);
} // namespace OutputDialogs

} // namespace vestrolo
