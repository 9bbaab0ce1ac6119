// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of printing and exporting share: reading back a PDF as
// text, an XLSX workbook cell by cell and a CSV file field by field, and
// choosing from a right-click menu as a person would.
#include "testhost.h"

#include <QMap>
#include <QMenu>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace vestrolo::test {

// The text of a PDF as pdftotext reads it, page after page, the layout kept.
QString pdfText(const QString &path);
// The text without any white space, to look for "label value" pairs that
// stand side by side on the page.
QString compact(const QString &text);
int pdfPages(const QString &path);
// The size of the first page in millimetres.
QSizeF pdfPageSize(const QString &path);
// pdffonts' table of the fonts in a PDF.
QString pdfFonts(const QString &path);
// The pages of a PDF as pictures (pdftoppm), for looking at them: the paths
// of the PNG files written beside `prefix`.
QStringList pdfPictures(const QString &path, const QString &prefix, int dpi = 60);

// One cell of a worksheet as the file holds it.
struct XlsxCell {
    QString type;   // "n" (a number, also a date), "inlineStr" or "s" (text), "b", ...
    QString value;  // the number as written, or the text
    QString format; // the number format of its style ("0.00", "yyyy-mm-dd"); "" for the general one
};
// The cells of one worksheet (1 is the first), by reference ("A1").
QMap<QString, XlsxCell> xlsxSheet(const QString &path, int sheet = 1);
// The names of the worksheets in order.
QStringList xlsxSheetNames(const QString &path);
// The days from 1899-12-30 to a date: a spreadsheet's number for it.
qint64 spreadsheetDay(const QDate &date);

// The records of a CSV file (without its byte order mark); `hadMark` tells
// whether it began with one.
std::vector<QStringList> csvRecords(const QString &path, bool *hadMark = nullptr);

// Right-clicks a widget at a place and returns the menu that pops up.
QMenu *rightClick(QWidget *widget, const QPoint &pos = {});
// The entry of a menu with that text, without access key marks.
QAction *menuEntry(QMenu *menu, const QString &text);
// Chooses the entry; false when it is missing or disabled.
bool chooseFrom(QMenu *menu, const QString &text);

} // namespace vestrolo::test
