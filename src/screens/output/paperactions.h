// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/row.h"
#include "widgets/output/paperdocument.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QPoint;
class QWidget;

namespace vestrolo {

class ResultGrid;
class Screen;

// The documents a screen prints (the bill, the registration card, a
// statement, the daily report), in the screen's right-click menu and on its
// Ctrl+P, each with its preview, print and PDF.
namespace PaperActions {

enum class Way { Preview, Print, Pdf };

// Builds the document when asked; none when there is nothing to print yet.
using Build = std::function<std::optional<PaperDocument>()>;

struct Document {
    QString what; // "结帐单", "登记单", ...
    Build build;
    QString missing;                 // the notice when there is nothing to print
    bool printKey = false;           // Ctrl+P previews it
    bool bill = false;               // the paper may be 80 mm receipt paper, chosen in the menu
    std::vector<ResultGrid *> grids; // its entries also head these grids' right-click menus
};

// Adds the document's entries to the screen's right-click menu (object
// name `paperMenu`): "打印预览<what>...", "打印<what>...", "<what>输出PDF...".
void add(Screen *screen, Document document);

// Entries of a grid's right-click menu for the row clicked on.
void addForRow(ResultGrid *grid, const QString &what, std::function<std::optional<PaperDocument>(const Row &row)> build,
               const QString &missing);

// The screen's right-click menu at a place of the screen; shown at `global`
// unless that is null.
QMenu *showMenu(Screen *screen, const QPoint &global);

// Previews, prints or writes the PDF of a document (a bill on the paper
// remembered for bills).
void run(QWidget *parent, Way way, const PaperDocument &document);

} // namespace PaperActions

} // namespace vestrolo
