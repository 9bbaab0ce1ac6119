// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/recordmaintenance.h"

#include "house/numberedkey.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/resultgrid.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Shows and edits one table row by row: m_cursor holds the place in the table, refill() puts that
// row into the boxes, and takeValues() reads the boxes back for a save. m_state decides which
// boxes and buttons work, so a change of it is followed by applyEditability() and
// updateControls(), directly or through switchNavigation(). A save runs from save() through
// storeValues(), which writes in a transaction, emits tableChanged(), moves the cursor and refills
// the page. Saving, deleting and navigating run inside guarded(). A message box can bring
// windowActivated(), and with it a refill, into the middle of an operation.
const QString kFailed = QStringLiteral("操作失败！");
const QString kDone = QStringLiteral("操作成功！");

// Read-only boxes look read-only.
const QString kLook = QStringLiteral("QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] "
                                     "{ background-color: palette(window); }");
} // namespace

// --- RecordMaintenance ---------------------------------------------------------

RecordMaintenance::RecordMaintenance(RecordSettings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_def(&Schema::table(m_settings.table)),
      m_cursor(m_settings.table, m_settings.keyColumn)
{
    // The initialisers above read m_settings and not the argument, which has been moved from by
    // then; m_settings must therefore stay declared before m_def and m_cursor.
    setObjectName(QStringLiteral("records"));
    setStyleSheet(kLook);
    buildPage();
    // Opening: the first row in stored order, read-only boxes, browse state,
    // and the whole table on the list page.
    guarded(this, [this] {
        reloadLists();
        m_cursor.toFirst();
        refill();
        if (m_settings.full())
            showWholeTable();
    });
    // Outside the guard, so the boxes and buttons match the browse state even when the first read
    // failed.
    applyEditability();
    updateControls();
}

RecordMaintenance::~RecordMaintenance() = default;

void RecordMaintenance::keyPressEvent(QKeyEvent *event)
{
    if (!Screen::of(parentWidget()) && answerEnter(this, event))
        return;
    QWidget::keyPressEvent(event);
}

Table RecordMaintenance::table() const { return Store::current().table(m_settings.table); }

// --- states and controls ---------------------------------------------------------

void RecordMaintenance::makeCurrent(qint64 rowId)
{
    guarded(this, [&] {
        const std::optional<Row> row = table().first(Condition::raw(QStringLiteral("rowid = ?"), {rowId}));
        m_cursor.moveTo(row);
        // If the row has been deleted meanwhile, the page is filled from an empty row.
        fill(row.value_or(Row()));
    });
}

bool RecordMaintenance::isEditable(const RecordField &field, State state) const
{
    return state == State::Add ? !field.readOnlyInAdd : !field.readOnlyInModify;
}

void RecordMaintenance::applyEditability()
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i) {
        const RecordField &field = m_settings.fields[i];
        bool editable = false;
        if (m_state != State::Browse) {
            // The key column is decided here without asking isEditable(), so an override cannot
            // open the key box during a modification or for a numbered key.
            editable = field.column == m_settings.keyColumn ? m_state == State::Add && !m_settings.numberedKey()
                                                            : isEditable(field, m_state);
        }
        QWidget *w = m_boxes[i];
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setReadOnly(!editable);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            plain->setReadOnly(!editable);
        else
            w->setEnabled(editable);
        // The style sheet selects on the readOnly property, and Qt does not apply such a rule
        // again by itself when the property changes; without a new polish the old background would
        // stay.
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
}

void RecordMaintenance::switchNavigation(bool on)
{
    m_navigationOn = on;
    // m_navigationOwn keeps each button's own state while the group is off. Without this setting,
    // switching on brings that state back: {true, true, false, false} from the last row still
    // leaves the two forward buttons off.
    if (on && m_settings.navigationBackAllEnabled)
        m_navigationOwn = {true, true, true, true};
    updateControls();
}

void RecordMaintenance::updateControls()
{
    const bool browse = m_state == State::Browse;
    // Page 1 is the list. Without pages m_pages is null and the record page counts as shown.
    const bool listShown = m_pages && m_pages->currentIndex() == 1;
    m_add->setEnabled(browse && !listShown);
    m_save->setEnabled(!browse);
    m_cancel->setEnabled(!browse);
    m_modify->setEnabled(browse && !listShown && !m_editLocked);
    m_delete->setEnabled(browse && !listShown && !m_editLocked);
    m_exit->setEnabled(browse || m_settings.exitInEdit);
    for (size_t i = 0; i < 4; ++i)
        m_navigation[i]->setEnabled(m_navigationOn && m_navigationOwn[i]);
    if (m_search) {
        m_search->searchButton()->setEnabled(browse);
        // The list page stays closed during an edit, because pageShown() would change the
        // navigation and lift the edit lock while values are being typed.
        m_pages->setTabEnabled(1, browse);
    }
}

void RecordMaintenance::enterBrowse()
{
    m_state = State::Browse;
    applyEditability();
    switchNavigation(true);
    // After a save or a cancel the next entry starts with "添加", not with
    // whatever the focus fell to when "保存" went off ("退出" closes).
    if (m_add->isEnabled())
        m_add->setFocus(Qt::OtherFocusReason);
}

void RecordMaintenance::windowActivated()
{
    // Back from another window, which may have changed the table.
    if (m_listShowsTable && m_pages && m_pages->currentIndex() == 1)
        guarded(this, [this] { showWholeTable(); });
    if (m_settings.refill == RecordSettings::Refill::Never)
        return;
    refill();
    // With "保存" and "取消" off an edit could not be ended: what was typed
    // is gone with the refill, so the window goes back to browse state.
    if (m_settings.refill == RecordSettings::Refill::OnActivationEndingEdit && m_state != State::Browse)
        enterBrowse();
}

// --- the operations ---------------------------------------------------------------

void RecordMaintenance::navigate(Step step)
{
    guarded(this, [&] {
        // After a search without a result, pageShown() switches the buttons on again when the user
        // returns to the record page, and this branch catches the next press. First and Last reach
        // it without a notice.
        if (m_foundNothing) {
            // Nothing to move through: the notice, then the buttons go off.
            if (step == Step::Previous)
                Messages::notice(this, QStringLiteral("信息窗口"), QStringLiteral("已是第一个记录"));
            else if (step == Step::Next)
                Messages::notice(this, QStringLiteral("管理窗口"), QStringLiteral("已经是最后一条记录"));
            m_editLocked = true;
            switchNavigation(false);
            refill();
            return;
        }
        switch (step) {
        case Step::First:
            m_cursor.toFirst();
            // The flags stand for "|<", "<", ">" and ">|" in that order, so at the first row the
            // two backward buttons go off.
            m_navigationOwn = {false, false, true, true};
            break;
        case Step::Last:
            m_cursor.toLast();
            m_navigationOwn = {true, true, false, false};
            break;
        case Step::Previous:
            if (m_cursor.toPrevious()) {
                m_navigationOwn = {true, true, true, true};
            } else {
                m_cursor.toFirst();
                m_navigationOwn = {false, false, true, true};
                // The buttons take their edge state before the box opens, so they are already
                // right while it is shown.
                updateControls();
                Messages::notice(this, QStringLiteral("信息窗口"), QStringLiteral("已是第一个记录"));
            }
            break;
        case Step::Next:
            if (m_cursor.toNext()) {
                m_navigationOwn = {true, true, true, true};
            } else {
                // The last row stays current and is what the page shows.
                m_cursor.toLast();
                m_navigationOwn = {true, true, false, false};
                updateControls();
                Messages::notice(this, QStringLiteral("管理窗口"), QStringLiteral("已经是最后一条记录"));
            }
            break;
        }
        refill();
        updateControls();
    });
}

void RecordMaintenance::add()
{
    if (!allowsChanges())
        return;
    guarded(this, [this] {
        QString key;
        if (m_settings.numberedKey()) {
            // The key is proposed before the page is touched: when the numbers have run out, the
            // row, the boxes and the state stay as they were.
            const std::optional<QString> proposed = NumberedKey::propose(table(), m_settings.keyColumn, m_settings.keyPrefix);
            if (!proposed) {
                Messages::notice(this, kFailed, NumberedKey::exhaustedMessage(m_settings.keyPrefix));
                return;
            }
            key = *proposed;
        }
        // storeValues() compares the saved key with this one to decide whether it may take another
        // number.
        m_proposedKey = key;
        // The lists are read first so that fill() meets current items, and the key is put in after
        // fill(Row()), which would overwrite it.
        reloadLists();
        fill(Row());
        setBoxValue(m_settings.keyColumn, key);
        m_state = State::Add;
        applyEditability();
        if (m_settings.navigationInAdd)
            updateControls();
        else
            switchNavigation(false);
        // A disabled box cannot take the focus, so this has to follow applyEditability(). Where
        // box() gives null the focus stays where it is.
        if (QWidget *focus = box(m_settings.focusOnAdd))
            focus->setFocus(Qt::OtherFocusReason);
        afterAdd();
    });
}

void RecordMaintenance::modify()
{
    if (!allowsChanges())
        return;
    guarded(this, [this] {
        reloadLists();
        m_state = State::Modify;
        applyEditability();
        // navigate() does not change the state, so moving on during a modification shows another
        // row that is open for editing too.
        switchNavigation(true);
        for (size_t i = 0; i < m_settings.fields.size(); ++i)
            if (m_settings.fields[i].column != m_settings.keyColumn && isEditable(m_settings.fields[i], m_state)) {
                m_boxes[i]->setFocus(Qt::OtherFocusReason);
                break;
            }
    });
}

void RecordMaintenance::cancel()
{
    refill();
    enterBrowse();
}

bool RecordMaintenance::askToSave() { return Messages::question(this, m_settings.title, QStringLiteral("确定要保存吗？")); }

Row RecordMaintenance::changedColumns(const Row &values) const
{
    QStringList columns = m_settings.updateColumns;
    // An empty updateColumns stands for the whole table except the key: with columns a, k, b and
    // key k, the update sets a and b.
    if (columns.isEmpty()) {
        columns = m_def->columnNames();
        columns.removeAll(m_settings.keyColumn);
    }
    Row changes;
    for (const QString &column : columns)
        changes.set(column, values.value(column));
    return changes;
}

void RecordMaintenance::save()
{
    if (!allowsChanges())
        return;
    // The values are taken before any question: a refill while a box is
    // open does not change what is stored.
    const Row values = takeValues();
    if (!askToSave()) {
        if (m_settings.noticeWhenDeclined)
            Messages::notice(this, m_settings.title, QStringLiteral("返回"));
        cancel();
        return;
    }
    // A missing required value ends the edit and drops what was typed, unlike a store failure in
    // storeValues(), after which the boxes stay open.
    if (values.text(m_settings.requiredColumn).isEmpty()) {
        Messages::notice(this, kFailed, m_settings.requiredMessage);
        cancel();
        return;
    }
    if (!storeValues(values))
        return; // nothing was written: what was typed stays for another try
    enterBrowse();
}

bool RecordMaintenance::storeValues(const Row &values)
{
    return guarded(this, [&] {
        Table t = table();
        Store &store = Store::current();
        const QString shownKey = values.text(m_settings.keyColumn);
        // A numbered key was shownKey by 添加 and cannot be typed: should
        // another desk (or window) have stored a row under it meanwhile, the
        // new row takes the next free number instead of asking to change
        // the other row.
        const bool renumber = m_state == State::Add && m_settings.numberedKey() && shownKey == m_proposedKey;
        QString key;
        bool exhausted = false;
        // This order outlasts the save. Where several rows share a key, it makes firstWhere() take
        // the one with the lowest rowid.
        m_cursor.setKeyOrder(true);
        std::optional<Row> existing;
        qint64 id = 0;
        // The body may run more than once, so it sets its results afresh at the start of each
        // attempt.
        store.retrying([&] {
            key = shownKey;
            exhausted = false;
            id = 0;
            // The lookup and the insert that depends on it share one transaction; apart, another
            // desk could store the key between them.
            Transaction transaction;
            existing = m_cursor.firstWhere(Condition::whole(*m_def, m_settings.keyColumn, key));
            if (existing && renumber) {
                // Say 7 was proposed and another desk has stored it: if 8 comes back here,
                // existing is cleared and the insert below uses 8. Without a next number existing
                // stays set and nothing is inserted.
                const std::optional<QString> next = NumberedKey::propose(t, m_settings.keyColumn, m_settings.keyPrefix);
                exhausted = !next;
                if (next) {
                    key = *next;
                    existing.reset();
                }
            }
            // A modification whose row was deleted meanwhile also comes here: its key is not
            // found, so the values go in as a new row.
            if (!existing && !exhausted) {
                Row row = values;
                row.set(m_settings.keyColumn, key);
                id = t.insert(newRow(row));
            }
            transaction.commit();
        });
        if (exhausted) {
            Messages::notice(this, kFailed, NumberedKey::exhaustedMessage(m_settings.keyPrefix));
            return;
        }
        m_proposedKey.clear();
        if (!existing) {
            emit tableChanged();
            // The cursor moves before the refill, so the page shows the row as stored, with its
            // new number if it got one.
            m_cursor.moveTo(id, key);
            refill();
            if (key != shownKey)
                Messages::notice(this, kDone, QStringLiteral("编号%1已被其他用户使用，这条记录的编号是%2。").arg(shownKey, key));
            Messages::notice(this, kDone, QStringLiteral("数据保存完毕"));
            return;
        }
        // The transaction has ended before this question, so it is not held open while the user
        // decides. The key still equals shownKey here, since a renumbered save has either inserted
        // its row or run out of numbers.
        if (!Messages::question(this, m_settings.title, m_settings.existsQuestion)) {
            if (m_settings.noticeWhenDeclined)
                Messages::notice(this, m_settings.title, QStringLiteral("返回"));
            refill();
            return;
        }
        // Kept apart from id, which an attempt that was not committed may have set to the rowid of
        // its insert. Updating by rowid leaves other rows with the same key alone.
        const qint64 shownId = existing->rowId();
        store.retrying([&] {
            id = shownId;
            Transaction transaction;
            // Deleted in another window while the question was open: the
            // values are not lost, the row comes back.
            if (t.update(Condition::raw(QStringLiteral("rowid = ?"), {id}), changedColumns(values)) == 0)
                id = t.insert(newRow(values));
            transaction.commit();
        });
        emit tableChanged();
        m_cursor.moveTo(id, key);
        refill();
        Messages::notice(this, kDone, QStringLiteral("数据修改完毕"));
    });
}

void RecordMaintenance::remove()
{
    if (!allowsChanges())
        return;
    if (!Messages::question(this, m_settings.title, QStringLiteral("确定要删除吗？")))
        return;
    guarded(this, [this] {
        Table t = table();
        // The key is read from the page, not from the cursor. The delete goes by key and not by
        // rowid, so other rows stored under the same key go too.
        const QString key = takeValues().text(m_settings.keyColumn);
        const Condition shown = Condition::whole(*m_def, m_settings.keyColumn, key);
        // The row shown, and every row without a key.
        const Condition doomed = Condition::raw(
            QStringLiteral("(%1) OR rtrim(%2, ' ') = ''").arg(shown.sql, quoted(m_settings.keyColumn)), shown.values);
        try {
            // The table is taken for sole use for the delete and its purge
            // (secure delete overwrites the freed space).
            Store &store = Store::current();
            // TableBusy is caught here and not left to guarded(), so the user gets a message that
            // fits, and the cursor, page and list stay untouched.
            store.retrying([&] {
                Transaction transaction(store);
                t.takeForSoleUse();
                t.remove(doomed);
                transaction.commit();
            });
        } catch (const TableBusy &) {
            Messages::notice(this, kFailed, QStringLiteral("数据表正被其他程序使用，现在不能删除，请稍后再试！"));
            return;
        }
        emit tableChanged();
        // The place in the table is gone with the row, so browsing starts again at the first row
        // in stored order. In the full variant the whole table then replaces a search result that
        // could still list deleted rows.
        m_cursor.setKeyOrder(false);
        m_cursor.toFirst();
        refill();
        if (m_settings.full())
            showWholeTable();
        Messages::notice(this, kDone, QStringLiteral("删除完毕"));
    });
}

void RecordMaintenance::exit()
{
    // A window that no screen carries is closed directly.
    if (Screen *screen = Screen::of(this))
        screen->closeScreen();
    else
        window()->close();
}

// --- the full variant: pages and search ----------------------------------------------

void RecordMaintenance::showWholeTable()
{
    m_listShowsTable = true;
    m_list->setResultSet(table().view());
    GridOutput::of(m_list)->setConditions(QStringLiteral("全部"));
}

void RecordMaintenance::pageShown(int index)
{
    if (index == 1) {
        // Until a search is made the list is the table as it stands now,
        // with what was saved or deleted since, here or in another window.
        if (m_listShowsTable)
            guarded(this, [this] { showWholeTable(); });
        switchNavigation(false);
    } else {
        // This lifts the lock set by a search that found nothing, but m_foundNothing stays set and
        // navigate() still acts on it.
        m_editLocked = false;
        switchNavigation(true);
    }
}

// searchDone() sets this flag but does not clear it, so it has to be cleared before the next
// search.
void RecordMaintenance::searchStarted() { m_foundNothing = false; }

void RecordMaintenance::searchDone(ConditionSearch::Outcome outcome)
{
    m_listShowsTable = false; // the list shows the search's result now
    if (outcome == ConditionSearch::Outcome::NothingFound) {
        // The record page keeps its row; nothing to move through or change.
        m_foundNothing = true;
        m_editLocked = true;
        switchNavigation(false);
        return;
    }
    guarded(this, [this] {
        const std::shared_ptr<ResultSet> result = m_search->result();
        // The first row found is looked up again by its key to place the cursor. For a result of
        // K3, K1 the page shows K3, and ">" then goes to the next key in the table, such as K4,
        // whether or not the search found it.
        m_cursor.setKeyOrder(true);
        m_cursor.clear();
        if (!result->isEmpty())
            m_cursor.moveTo(
                m_cursor.firstWhere(Condition::whole(*m_def, m_settings.keyColumn, result->row(0).text(m_settings.keyColumn))));
        refill();
    });
    // These lines stand outside the guard, so the buttons come back on even if the lookup failed.
    m_editLocked = false;
    m_navigationOwn = {true, true, true, true};
    switchNavigation(true);
    m_navigation[0]->setFocus(Qt::OtherFocusReason);
}

// --- RecordScreen ------------------------------------------------------------------------

namespace {
WindowTraits recordTraits()
{
    WindowTraits traits;
    traits.maximizeBox = false;
    return traits;
}
} // namespace

// Carries a record window as a screen and passes activation on to it. The base initialiser already
// reads the settings through records, so it must not be null; adding it to the layout makes the
// screen its parent, which deletes it in the end. The refresh after message boxes is asked for
// only where the settings allow a refill.
RecordScreen::RecordScreen(RecordMaintenance *records)
    : Screen(records->settings().formName, records->settings().caption, recordTraits()), m_records(records)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(records);
    setRefreshAfterMessageBoxes(records->settings().refill != RecordSettings::Refill::Never);
}

void RecordScreen::onActivated() { m_records->windowActivated(); }

} // namespace vestrolo
