// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the query screens' tests share: reading a grid as it is shown, and
// running a condition search as a person would.
#include "testhost.h"
#include "widgets/resultgrid.h"

#include <QLineEdit>

namespace vestrolo::test {

// The texts one column of a grid shows, top to bottom.
inline QStringList shown(ResultGrid *grid, const QString &column)
{
    QStringList texts;
    if (!grid)
        return texts;
    const int c = grid->resultModel()->table().columnIndex(column);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, c).data().toString();
    return texts;
}

// Chooses the field (unless empty) and the comparison, types the value and
// presses "查询".
inline void searchFor(QWidget *screen, const QString &field, const QString &comparison, const QString &value)
{
    if (!field.isEmpty())
        QVERIFY(choose(find<QComboBox>(screen, QStringLiteral("field")), field));
    if (!comparison.isEmpty())
        QVERIFY(choose(find<QComboBox>(screen, QStringLiteral("comparison")), comparison));
    if (!value.isNull())
        typeInto(find<QLineEdit>(screen, QStringLiteral("value")), value);
    click(find<QPushButton>(screen, QStringLiteral("query")));
}

} // namespace vestrolo::test
