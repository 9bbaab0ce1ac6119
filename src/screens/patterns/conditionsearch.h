// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/table.h"
#include "store/textrules.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vestrolo {

class ResultGrid;
class ResultSet;

// How one screen searches its table.
struct SearchSettings {
    QString table;
    QStringList fields;    // the field box's items: text columns of the table
    QString initialField;  // the item shown when the screen opens; empty: none
    bool offersAll = true; // "All" heads the comparison box
    RuleSet rules = RuleSet::Prefix;
    Order orderForAll = Order::stored();
    Order orderForOthers = Order::stored();
    int valueLength = 0;   // most characters of the value box; 0: the widest field column's width
    QString notFound;      // the notice when a search other than "All" finds nothing
    bool heading = true;   // "请输入查询条件：" above the boxes
    bool ownButton = true; // false: the screen's own "查询" calls search()
};

// The condition search: a field box with fixed items, a comparison box, a
// value box and "查询". A search that runs replaces the result cursor (a
// read-only result set with every column, in the order the search gives) and
// shows it in the grid given to showResultsIn(). The typed value only ever
// reaches the query as a bound value.
//
// Object names: `field`, `comparison`, `value`; the button is "查询".
class ConditionSearch : public QWidget {
    Q_OBJECT
public:
    enum class Outcome {
        Stopped,      // the completeness check refused the press
        All,          // "All" ran (no notice, even on an empty table)
        Found,        // a condition search found rows
        NothingFound, // a condition search found nothing; the notice was shown
    };

    explicit ConditionSearch(const SearchSettings &settings, QWidget *parent = nullptr);

    const SearchSettings &settings() const { return m_settings; }
    void showResultsIn(ResultGrid *grid) { m_grid = grid; }
    // The result cursor of the last search that ran (nullptr before the first).
    std::shared_ptr<ResultSet> result() const { return m_result; }

    QComboBox *fieldBox() const { return m_field; }
    QComboBox *comparisonBox() const { return m_comparison; }
    QLineEdit *valueBox() const { return m_value; }
    QPushButton *searchButton() const { return m_button; } // nullptr without its own button
    // Enables or disables the three boxes together; their contents stay.
    void setInputsEnabled(bool enabled);

public slots:
    Outcome search();

signals:
    // Every press, before the completeness check.
    void started();
    // A search that ran, after its notice.
    void searched(vestrolo::ConditionSearch::Outcome outcome);

private:
    void refuse(QWidget *focus);
    void comparisonChosen();

    SearchSettings m_settings;
    QComboBox *m_field;
    QComboBox *m_comparison;
    QLineEdit *m_value;
    QPushButton *m_button = nullptr;
    ResultGrid *m_grid = nullptr;
    std::shared_ptr<ResultSet> m_result;
    bool m_inputsEnabled = true;
};

} // namespace vestrolo
