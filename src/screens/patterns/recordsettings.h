// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/patterns/conditionsearch.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vestrolo {

// The kinds of box a record page uses for a column.
enum class FieldKind {
    Text,      // a text box holding at most the column's width
    Amount,    // "999999.99"
    Days,      // "99.99"
    Date,      // a date box that may be empty
    DateTime,  // a date-and-time box that may be empty
    List,      // a drop-down list (fixed items or a column of a table)
    MultiLine, // a multi-line box; leaving it or Page Down moves on to "保存"
    Password,  // shows "*" only; emptied whenever the record page is filled
};

// One labelled box of the record page.
struct RecordField {
    QString label{};
    QString column{};
    FieldKind kind = FieldKind::Text;
    QStringList items{};  // List: fixed items
    QString itemsTable{}; // List: the items are `itemsColumn` of every row of this table, in stored order
    QString itemsColumn{};
    bool storedAsTyped = false; // leading and trailing blanks are kept
    bool readOnlyInAdd = false;
    bool readOnlyInModify = false;
    bool wide = false; // spans the whole width of the record page
};

// Everything a member screen says about itself.
struct RecordSettings {
    QString formName;
    QString caption;
    QString recordPage; // captions of the two pages (full variant)
    QString listPage;

    QString table;
    QString keyColumn;
    QString keyPrefix;               // a numbered key's prefix; empty: the key is typed by the user
    std::vector<RecordField> fields; // in the record page's order, the key box among them
    int fieldsPerLine = 1;
    QString focusOnAdd;        // the column whose box gets the focus on "添加"
    QStringList updateColumns; // set by a save of an existing key (empty: every non-key column)

    QString title;          // of its questions
    QString requiredColumn; // the value a save requires, and the refusal without it
    QString requiredMessage;
    QString existsQuestion;

    // Member switches.
    bool exitInEdit = true;          // "退出" usable in add and modify state
    bool navigationInAdd = false;    // navigation buttons stay on in add state
    bool noticeWhenDeclined = false; // "返回" after a declined save
    enum class Refill {
        Never,
        OnActivation,           // the record page is refilled whenever the window becomes active
        OnActivationEndingEdit, // ... and "保存" and "取消" are off afterwards
    } refill = Refill::Never;
    bool navigationBackAllEnabled = false; // switched on as a group: all four on, not each its own state

    // The full variant: the condition search above a page frame with the
    // record page and the list page.
    std::optional<SearchSettings> search;

    bool numberedKey() const { return !keyPrefix.isEmpty(); }
    bool full() const { return search.has_value(); }
};

} // namespace vestrolo
