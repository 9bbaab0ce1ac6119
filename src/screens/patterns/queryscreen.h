// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/patterns/conditionsearch.h"
#include "widgets/screen.h"

#include <optional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace vestrolo {

class ResultGrid;

// How one query screen looks and searches.
struct QuerySettings {
    QString formName;
    QString caption;
    SearchSettings search;
    // Until the first search the grid shows the whole table in this order
    // (read-only, like every result); none: the grid starts empty.
    std::optional<Order> atOpening;
};

// A query screen: the condition search above a read-only grid `grid` that
// shows the result of the last search, and "退出" below. Screens that add
// controls (an option group, their own "查询") put them into topArea() and
// addButton().
class QueryScreen : public Screen {
    Q_OBJECT
public:
    explicit QueryScreen(const QuerySettings &settings);

    ConditionSearch *conditionSearch() const { return m_search; }
    ResultGrid *grid() const { return m_grid; }

    // Query screens keep their place inside the main window and may be
    // enlarged to see more of a long result.
    static WindowTraits windowTraits();

protected:
    QVBoxLayout *topArea() const { return m_top; }
    // A button of the screen's own, before "退出".
    void addButton(QPushButton *button);
    // The whole table, in that order, into the grid.
    void showWholeTable(const Order &order);

private:
    QuerySettings m_settings;
    ConditionSearch *m_search;
    ResultGrid *m_grid;
    QVBoxLayout *m_top;
    QHBoxLayout *m_buttons;
};

} // namespace vestrolo
