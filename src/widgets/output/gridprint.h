// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "widgets/output/printing.h"

#include <memory>
#include <vector>

namespace vestrolo {

class ResultSet;
struct TableDef;

// The rows of a result printed as a table: the title and the conditions of
// the query at the head of every page, the column captions, the rows as the
// grid shows them, and at the foot the time printed and the page number.
// Columns that do not fit across the page go on further pages, each
// beginning again with the first column. Rows are read from the result a
// page at a time, so a long result costs what one page costs; the preview
// shows the first kPreviewPages pages of a very long one.
class GridTablePrintable : public Printable {
public:
    static constexpr int kPreviewPages = 200;

    GridTablePrintable(std::shared_ptr<ResultSet> rows, QString title, QString conditions);

    QString title() const override { return m_title; }
    QString fileName() const override;
    void prepare(QPrinter &printer) const override;
    PaintResult paint(QPrinter &printer, const PaintContext &context) override;
    qint64 rowCount() const override;

    // How the table falls onto pages of a printer: the columns of each band
    // across, the rows a page holds and the pages in all.
    struct Layout {
        std::vector<std::vector<int>> bands; // column indexes of each band
        std::vector<std::vector<qreal>> widths;
        int rowsPerPage = 1;
        int pages = 1;
    };
    Layout layout(QPrinter &printer) const;

private:
    std::shared_ptr<ResultSet> m_rows;
    const TableDef *m_table;
    QString m_title;
    QString m_conditions;
};

} // namespace vestrolo
