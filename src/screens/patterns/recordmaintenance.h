// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/patterns/recordsettings.h"
#include "store/sql/row.h"
#include "store/sql/table.h"
#include "store/sql/tablecursor.h"
#include "widgets/screen.h"

#include <array>
#include <vector>

class QGridLayout;
class QPushButton;
class QTabWidget;

namespace vestrolo {

class ResultGrid;

// The record maintenance screen: one maintained table with one key column,
// a record page showing the current row, the navigation buttons "|<" "<" ">"
// ">|" and the edit buttons "添加" "保存" "取消" "修改" "删除" "退出"; in the
// full variant also the condition search and a list page with the grid
// `list` in the page frame `pages`. A member is a RecordSettings and, where
// it adds behaviour, a small subclass using the hooks below.
//
// The navigation order is stored order (rowid) until the first search that
// finds rows or the first save, then ascending key order (key, rowid) until a
// deletion. Moving is done by indexed queries relative to the current row;
// the table is never loaded.
class RecordMaintenance : public QWidget {
    Q_OBJECT
public:
    enum class State { Browse, Add, Modify };
    enum class Step { First, Previous, Next, Last };

    explicit RecordMaintenance(RecordSettings settings, QWidget *parent = nullptr);
    ~RecordMaintenance() override;

    const RecordSettings &settings() const { return m_settings; }
    State state() const { return m_state; }
    bool foundNothing() const { return m_foundNothing; }
    ConditionSearch *conditionSearch() const { return m_search; }

    // The window became the active window (also on the return from one of
    // its message boxes): members that refill on activation do so here.
    void windowActivated();
    // Refills the record page from the current row (what was typed is
    // dropped; the states stay).
    void refill();

signals:
    // Rows were inserted, changed or deleted by this window.
    void tableChanged();

protected:
    // A record window shown outside every screen (the operator list) answers
    // Enter as the screens do; inside a screen, the screen answers it.
    void keyPressEvent(QKeyEvent *event) override;

    // --- what a member may change ---------------------------------------
    // "保存". The standard save: values taken first, the save question, the
    // required value, then insert or the exists question and update.
    virtual void save();
    // "退出" and the close box: closes the screen that carries the window.
    virtual void exit();
    // Whether a box is editable in add or modify state (the key box follows
    // the key's own rule before this is asked).
    virtual bool isEditable(const RecordField &field, State state) const;
    // After "添加" has put the defaults, the proposed key and the focus.
    virtual void afterAdd() {}
    // Whether "添加", "修改", "保存" and "删除" may change the table now; a
    // member that refuses tells the user why.
    virtual bool allowsChanges() { return true; }
    // The row a save inserts, and the columns a save of an existing key sets.
    virtual Row newRow(const Row &values) const { return values; }
    virtual Row changedColumns(const Row &values) const;

    // --- building blocks for a member's own save -------------------------
    // Every value of the record page: text without leading and trailing
    // blanks unless stored as typed, numbers, dates, the chosen list items.
    Row takeValues() const;
    bool askToSave();
    // Looks the key up (exact match): a new key inserts newRow(values), an
    // existing one asks the exists question and sets changedColumns(values).
    // Notices and the current row as a save has them. False when the store
    // failed (the user was told; nothing was written).
    bool storeValues(const Row &values);
    // Makes the row at that place the current row and fills the record page.
    void makeCurrent(qint64 rowId);
    // Read-only boxes and the browse state.
    void enterBrowse();
    // Drops whatever was typed and returns to browse state, as "取消" does.
    void cancel();

    QWidget *box(const QString &column) const;
    void setBoxValue(const QString &column, const QVariant &value);
    QPushButton *saveButton() const { return m_save; }
    const TableDef &tableDef() const { return *m_def; }
    Table table() const;
    // Re-reads the items of the lists that come from a table.
    void reloadLists();
    // Switches the navigation buttons off or on as a group.
    void switchNavigation(bool on);

private:
    void buildPage();
    QWidget *makeBox(const RecordField &field);
    void fill(const Row &row);
    void putValue(size_t index, const QVariant &value);
    void applyEditability();
    void updateControls();
    void add();
    void modify();
    void remove();
    void navigate(Step step);
    void pageShown(int index);
    void searchStarted();
    void searchDone(ConditionSearch::Outcome outcome);
    void showWholeTable();

    RecordSettings m_settings;
    const TableDef *m_def;
    std::vector<QWidget *> m_boxes; // parallel to m_settings.fields
    State m_state = State::Browse;
    TableCursor m_cursor;
    bool m_foundNothing = false;
    bool m_editLocked = false;    // "修改" and "删除" off after a search that found nothing
    bool m_listShowsTable = true; // the list page shows the whole table (no search since opening or a deletion)
    std::array<bool, 4> m_navigationOwn{true, true, true, true};
    bool m_navigationOn = true;
    // The numbered key 添加 proposed (empty when none is pending).
    QString m_proposedKey;

    std::array<QPushButton *, 4> m_navigation{};
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_exit = nullptr;
    ConditionSearch *m_search = nullptr;
    QTabWidget *m_pages = nullptr;
    ResultGrid *m_list = nullptr;
};

// The screen that carries a record maintenance window: inside the main
// window, centred, with a close box.
class RecordScreen : public Screen {
    Q_OBJECT
public:
    explicit RecordScreen(RecordMaintenance *records);
    RecordMaintenance *records() const { return m_records; }

protected:
    void onActivated() override;

private:
    RecordMaintenance *m_records;
};

} // namespace vestrolo
