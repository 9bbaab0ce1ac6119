// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/row.h"
#include "widgets/output/tableexport.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace vestrolo {

class ResultGrid;

// What a result grid gives out: its rows printed as a table (preview, print,
// PDF) and exported to CSV or XLSX, from its right-click menu and from the
// keys of its screen. Every grid has one, made with it.
class GridOutput : public QObject {
    Q_OBJECT
public:
    explicit GridOutput(ResultGrid *grid);
    static GridOutput *of(const ResultGrid *grid);

    // What the rows shown were chosen by ("姓名 = 王", "已结帐"), printed
    // under the title. A new result set in the grid forgets it: the screen
    // says it again after each query.
    void setConditions(const QString &conditions) { m_conditions = conditions; }
    QString conditions() const { return m_conditions; }
    // The title printed over the table: the caption of the grid's window.
    QString title() const;

    // An entry of the right-click menu for the row clicked on, above the
    // grid's own entries (disabled where no row is clicked on).
    void addRowAction(const QString &text, std::function<void(const Row &row)> act);
    // An entry of the screen's own among them (a statement of the grid's lines).
    void addAction(const QString &text, std::function<void()> act);

    // The right-click menu for a place of the grid's viewport (the row
    // there becomes the current row); it shows at `global` unless that is
    // null. Object name `gridMenu`.
    QMenu *showMenu(const QPoint &viewportPos, const QPoint &global);

    void preview();
    void print();
    void savePdf();
    // Asks for a file and exports every row there; without a format the
    // file dialog offers both and the name chosen decides.
    void exportRows(std::optional<TableExport::Format> format = std::nullopt);

private:
    ResultGrid *m_grid;
    QString m_conditions;
    struct Entry {
        QString text;
        std::function<void(const Row &)> act;
        bool needsRow = true;
    };
    std::vector<Entry> m_entries;
};

// Asks for the file of an export of `title` ("<title>-<today>" proposed;
// without a format the dialog offers both and the name chosen decides),
// writes it with `write` and tells the clerk how it went.
using ExportWrite = std::function<TableExport::Outcome(TableExport::Format format, const QString &path)>;
void exportToFile(QWidget *parent, const QString &title, std::optional<TableExport::Format> format, const ExportWrite &write);

// The keys of a screen that put something on paper or into a file: Ctrl+P
// (the platform's print key) previews the screen's own document when it has
// one (the bill, the registration card, a statement, the daily report), and
// otherwise the table of its grid; Ctrl+E exports the screen's own table
// when it has one, and otherwise its grid. The grid meant is the one with the
// focus, or else the first one shown. Every screen has one.
class ScreenOutput : public QObject {
    Q_OBJECT
public:
    static ScreenOutput *of(QWidget *screen);

    // What Ctrl+P does on this screen instead of previewing the grid's table.
    void setDocumentPreview(std::function<void()> preview) { m_document = std::move(preview); }
    bool hasDocument() const { return bool(m_document); }
    // What Ctrl+E does on this screen instead of exporting a grid.
    void setDocumentExport(std::function<void()> exportIt) { m_documentExport = std::move(exportIt); }
    bool hasDocumentExport() const { return bool(m_documentExport); }
    ResultGrid *currentGrid() const;

    QAction *printAction() const { return m_print; }
    QAction *exportAction() const { return m_export; }

private:
    explicit ScreenOutput(QWidget *screen);
    void printPressed();
    void exportPressed();

    QWidget *m_screen;
    QAction *m_print;
    QAction *m_export;
    std::function<void()> m_document;
    std::function<void()> m_documentExport;
};

} // namespace vestrolo
