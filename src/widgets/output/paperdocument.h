// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vestrolo {

// What a printed document says, before it is laid out on a page: the
// house's heading, a title, blocks of labelled values, tables, a picture and
// the signature lines. Documents are built by plain functions (the bill, the
// registration card, a statement, the daily report) and laid out by
// DocumentPrintable.
struct PaperTable {
    QStringList captions;
    std::vector<bool> rightAligned; // per column; missing: left
    std::vector<int> widths;        // per column in percent of the page; empty: as the text needs
    std::vector<QStringList> rows;
    QStringList totals; // a last row set apart; empty: none
};

struct PaperBlock {
    QString caption;                                 // heads the block; may be empty
    std::vector<std::pair<QString, QString>> fields; // label and value
    int perLine = 2;                                 // pairs side by side (one on receipt paper)
    bool roomy = false;                              // lines high enough to write in by hand
    std::optional<PaperTable> table;
    QImage picture; // drawn the width of the page
    QString text;   // a paragraph
};

struct PaperDocument {
    QString name;           // the file name proposed for its PDF, without ".pdf"
    QString house;          // the house's name, at the head
    QStringList houseLines; // its address, telephone ...
    QString title;
    std::vector<PaperBlock> blocks;
    QStringList signatures;   // lines to sign on at the foot, e.g. "客人签字："
    bool fitsReceipt = false; // may be printed on 80 mm receipt paper
    bool landscape = false;   // A4 turned on its side, for a table of many columns

    PaperBlock &add(const QString &caption = {}, int perLine = 2)
    {
        PaperBlock block;
        block.caption = caption;
        block.perLine = perLine;
        blocks.push_back(std::move(block));
        return blocks.back();
    }
};

} // namespace vestrolo
