// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QString>

namespace vestrolo {

// Label and box pairs on a grid, the label right-aligned beside its box.
class FormGrid : public QGridLayout {
public:
    explicit FormGrid(QWidget *parent = nullptr) : QGridLayout(parent)
    {
        setHorizontalSpacing(6);
        setVerticalSpacing(8);
    }
    // The pair at (row, pair column); a box may span further pair columns.
    QLabel *add(int row, int pairColumn, const QString &label, QWidget *box, int pairSpan = 1)
    {
        QLabel *caption = nullptr;
        if (!label.isEmpty()) {
            caption = new QLabel(label);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            caption->setBuddy(box);
            addWidget(caption, row, pairColumn * 2);
        }
        addWidget(box, row, pairColumn * 2 + 1, 1, pairSpan * 2 - 1);
        return caption;
    }
};

} // namespace vestrolo
