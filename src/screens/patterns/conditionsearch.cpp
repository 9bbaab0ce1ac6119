// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/conditionsearch.h"

#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/resultgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vestrolo {

namespace {
// comparisonChosen() knows the item by this text, so it must equal the one Comparisons::items()
// offers.
const QString kAll = QStringLiteral("All");

// The length for the value box when the settings name none: the widest of the offered fields, so
// that a value for any of them fits. Widths of 4, 20 and 10 give 20; no fields give 0.
int widestField(const SearchSettings &settings)
{
    int widest = 0;
    for (const QString &field : settings.fields)
        widest = std::max(widest, Schema::width(settings.table, field));
    return widest;
}
} // namespace

ConditionSearch::ConditionSearch(const SearchSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("conditionsearch"));

    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("field"));
    m_field->addItems(settings.fields);
    // An initial field missing from the list gives -1, which leaves the box without a choice;
    // search() then refuses any comparison but "All".
    m_field->setCurrentIndex(int(settings.fields.indexOf(settings.initialField)));
    m_field->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_comparison = new QComboBox;
    m_comparison->setObjectName(QStringLiteral("comparison"));
    m_comparison->addItems(Comparisons::items(settings.offersAll));
    m_comparison->setCurrentIndex(-1);
    m_comparison->setMinimumWidth(m_comparison->fontMetrics().horizontalAdvance(QStringLiteral("like")) + 48);
    // Connected after the index is cleared, because the slot uses m_value, which is created only
    // below. Nothing in between may change the choice.
    connect(m_comparison, &QComboBox::currentIndexChanged, this, &ConditionSearch::comparisonChosen);

    m_value = new TextBox(QStringLiteral("value"), settings.valueLength > 0 ? settings.valueLength : widestField(settings));
    m_value->setMinimumWidth(m_value->fontMetrics().horizontalAdvance(u'0') * 16);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_field);
    row->addWidget(m_comparison);
    row->addWidget(m_value, 1);
    if (settings.ownButton) {
        m_button = new QPushButton(QStringLiteral("查询"));
        m_button->setObjectName(QStringLiteral("query"));
        // The outcome is dropped here; listeners learn of it through searched(). Without this
        // button, search() has to be called from outside.
        connect(m_button, &QPushButton::clicked, this, [this] { search(); });
        row->addWidget(m_button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (settings.heading)
        layout->addWidget(new QLabel(QStringLiteral("请输入查询条件：")));
    layout->addLayout(row);
}

void ConditionSearch::setInputsEnabled(bool enabled)
{
    // Stored before comparisonChosen() runs, which reads it: enabling the inputs while "All" is
    // chosen leaves the value box closed.
    m_inputsEnabled = enabled;
    m_field->setEnabled(enabled);
    m_comparison->setEnabled(enabled);
    comparisonChosen();
}

void ConditionSearch::comparisonChosen()
{
    // "All" needs no value: the box is emptied and closed.
    const bool all = m_comparison->currentText() == kAll && m_comparison->currentIndex() >= 0;
    if (all)
        m_value->clear();
    // Two conditions meet here, so both setInputsEnabled() and a new choice go through this method
    // instead of enabling the box themselves.
    m_value->setEnabled(m_inputsEnabled && !all);
}

void ConditionSearch::refuse(QWidget *focus)
{
    Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请输入查询条件！"));
    focus->setFocus();
}

// Checks the inputs, runs the query and reports how it went. started() is emitted at every
// attempt, even one that is then refused; searched() only after a query that ran through. Stopped
// stands for both a refusal and a failed query.
ConditionSearch::Outcome ConditionSearch::search()
{
    emit started();
    const QString field = m_field->currentIndex() >= 0 ? m_field->currentText() : QString();
    const std::optional<Comparison> comparison =
        m_comparison->currentIndex() >= 0 ? Comparisons::fromItem(m_comparison->currentText()) : std::nullopt;
    // Trimmed, so a value of blanks counts as empty.
    const QString value = m_value->text().trimmed();

    // Completeness: the focus goes to the box to fill.
    if (m_settings.offersAll) {
        // The comparison is checked first, since it decides whether a value and a field are needed
        // at all.
        if (!comparison) {
            refuse(m_comparison);
            return Outcome::Stopped;
        }
        if (*comparison != Comparison::All && value.isEmpty()) {
            refuse(m_value);
            return Outcome::Stopped;
        }
        // The list does not hold the empty text of a box without a choice, so this catches both a
        // missing and an unlisted field.
        if (*comparison != Comparison::All && !m_settings.fields.contains(field)) {
            refuse(m_field);
            return Outcome::Stopped;
        }
    } else if (!m_settings.fields.contains(field) || !comparison || value.isEmpty()) {
        refuse(m_comparison);
        return Outcome::Stopped;
    }

    // Keeps this value if the guarded block breaks off before its last statement, and then neither
    // the notice nor searched() follows.
    Outcome outcome = Outcome::Stopped;
    guarded(this, [&] {
        const Table table = Store::current().table(m_settings.table);
        const bool all = *comparison == Comparison::All;
        const Condition condition =
            all ? Condition::all() : searchCondition(table.def(), field, *comparison, m_settings.rules, value);
        // Kept in the member, so the rows are there even when no grid is set to show them.
        m_result = table.query(condition, all ? m_settings.orderForAll : m_settings.orderForOthers);
        if (m_grid) {
            m_grid->setResultSet(m_result);
            // Printed over the rows when the grid is printed.
            GridOutput::of(m_grid)->setConditions(all ? QStringLiteral("全部")
                                                      : field + u' ' + m_comparison->currentText() + u' ' + value);
        }
        // "All" on an empty table still counts as All, so the not-found notice is kept for
        // searches by a condition.
        outcome = all ? Outcome::All : m_result->isEmpty() ? Outcome::NothingFound : Outcome::Found;
    });
    if (outcome == Outcome::NothingFound)
        Messages::notice(this, QStringLiteral("信息窗口"), m_settings.notFound);
    // NothingFound is announced too, after its notice, so listeners can react to an empty result.
    if (outcome != Outcome::Stopped)
        emit searched(outcome);
    return outcome;
}

} // namespace vestrolo
