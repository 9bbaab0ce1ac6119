#include "screens/patterns/recordmaintenance.h"

#include "store/numberedkey.h"
#include "store/resultset.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/resultgrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
const QString kFailed = QStringLiteral("操作失败！");
const QString kDone = QStringLiteral("操作成功！");

// Read-only boxes look read-only.
const QString kLook = QStringLiteral("QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] "
                                     "{ background-color: palette(window); }");
} // namespace

// --- ListBox -----------------------------------------------------------------

ListBox::ListBox(const QString &column, QWidget *parent) : QComboBox(parent)
{
    setObjectName(column);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // A value outside the items reads like any other value.
    QPalette look = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        look.setColor(group, QPalette::PlaceholderText, look.color(group, QPalette::ButtonText));
    setPalette(look);
    setCurrentIndex(-1);
}

void ListBox::setItems(const QStringList &items)
{
    const QString kept = value();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setValue(kept);
}

void ListBox::setValue(const QString &value)
{
    const QSignalBlocker block(this);
    const int at = findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(value.isEmpty() ? -1 : at);
    m_value = value;
    setPlaceholderText(at < 0 ? value : QString());
}

QString ListBox::value() const
{
    return currentIndex() >= 0 ? currentText() : m_value;
}

// --- RecordMaintenance ---------------------------------------------------------

RecordMaintenance::RecordMaintenance(RecordSettings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_def(&Schema::table(m_settings.table)),
      m_cursor(m_settings.table, m_settings.keyColumn)
{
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
    applyEditability();
    updateControls();
}

RecordMaintenance::~RecordMaintenance() = default;

Table RecordMaintenance::table() const { return Store::current().table(m_settings.table); }

QWidget *RecordMaintenance::box(const QString &column) const
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i)
        if (m_settings.fields[i].column == column)
            return m_boxes[i];
    return nullptr;
}

QWidget *RecordMaintenance::makeBox(const RecordField &field)
{
    // Boxes about as wide as what they hold.
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("中"));
    const int digit = fontMetrics().horizontalAdvance(u'0');
    QWidget *box = nullptr;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Password: {
        auto *line = field.kind == FieldKind::Text ? static_cast<QLineEdit *>(new TextBox(m_settings.table, field.column))
                                                   : new PasswordBox(field.column);
        if (field.kind == FieldKind::Password)
            line->setMaxLength(Schema::width(m_settings.table, field.column));
        line->setMinimumWidth(wide * 6);
        if (!field.wide)
            line->setMaximumWidth(wide * std::clamp(line->maxLength(), 6, 24) + 16);
        box = line;
        break;
    }
    case FieldKind::Amount:
    case FieldKind::Days:
        box = new FixedBox(field.kind == FieldKind::Amount ? FixedBox::AmountMask : FixedBox::DaysMask, field.column);
        box->setFixedWidth(digit * 12 + 16);
        break;
    case FieldKind::Date:
        box = new DateBox(field.column);
        box->setFixedWidth(digit * 12 + 16);
        break;
    case FieldKind::DateTime:
        box = new DateTimeBox(field.column);
        box->setFixedWidth(digit * 21 + 16);
        break;
    case FieldKind::List:
        box = new ListBox(field.column);
        box->setMinimumWidth(wide * 8);
        box->setMaximumWidth(wide * 14);
        break;
    case FieldKind::MultiLine: {
        auto *multi = new MultiLineBox(field.column);
        multi->setFixedHeight(multi->fontMetrics().lineSpacing() * 4 + 12);
        // Leaving the box, or Page Down in it, moves on to "保存".
        connect(multi, &MultiLineBox::left, this, [this] { m_save->setFocus(Qt::TabFocusReason); });
        connect(multi, &MultiLineBox::pageDown, this, [this] { m_save->setFocus(Qt::TabFocusReason); });
        box = multi;
        break;
    }
    }
    return box;
}

void RecordMaintenance::buildPage()
{
    auto *recordPage = new QWidget;
    auto *grid = new QGridLayout(recordPage);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const int perLine = std::max(1, m_settings.fieldsPerLine);
    int line = 0;
    int place = 0;
    for (const RecordField &field : m_settings.fields) {
        QWidget *box = makeBox(field);
        m_boxes.push_back(box);
        auto *label = new QLabel(field.label);
        label->setBuddy(box);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        const Qt::Alignment labelAlign = field.kind == FieldKind::MultiLine ? Qt::AlignRight | Qt::AlignTop
                                                                             : Qt::AlignRight | Qt::AlignVCenter;
        if (field.wide) {
            if (place > 0) {
                ++line;
                place = 0;
            }
            grid->addWidget(label, line, 0, labelAlign);
            grid->addWidget(box, line, 1, 1, perLine * 2);
            ++line;
            continue;
        }
        grid->addWidget(label, line, place * 2, labelAlign);
        grid->addWidget(box, line, place * 2 + 1);
        if (++place == perLine) {
            place = 0;
            ++line;
        }
    }
    // Room to the right of the boxes, which are no wider than what they hold.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, perLine * 2);
    grid->setRowStretch(line + 1, 1);

    auto makeButton = [this](const QString &caption, const QString &name, auto handler) {
        auto *button = new QPushButton(caption);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    const QStringList navCaptions{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QStringList navNames{QStringLiteral("first"), QStringLiteral("previous"), QStringLiteral("next"),
                               QStringLiteral("last")};
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_navigation[size_t(i)] = makeButton(navCaptions[i], navNames[i], [this, i] { navigate(Step(i)); });
        m_navigation[size_t(i)]->setFixedWidth(m_navigation[size_t(i)]->fontMetrics().horizontalAdvance(u'M') * 3 + 12);
        buttons->addWidget(m_navigation[size_t(i)]);
    }
    buttons->addSpacing(16);
    buttons->addStretch();
    m_add = makeButton(QStringLiteral("添加"), QStringLiteral("cadd"), [this] { add(); });
    m_save = makeButton(QStringLiteral("保存"), QStringLiteral("csave"), [this] { save(); });
    m_cancel = makeButton(QStringLiteral("取消"), QStringLiteral("ccancel"), [this] { cancel(); });
    m_modify = makeButton(QStringLiteral("修改"), QStringLiteral("cmodify"), [this] { modify(); });
    m_delete = makeButton(QStringLiteral("删除"), QStringLiteral("cdel"), [this] { remove(); });
    m_exit = makeButton(QStringLiteral("退出"), QStringLiteral("cexit"), [this] { exit(); });
    for (QPushButton *b : {m_add, m_save, m_cancel, m_modify, m_delete, m_exit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    if (m_settings.full()) {
        m_search = new ConditionSearch(*m_settings.search);
        layout->addWidget(m_search);
        m_pages = new QTabWidget;
        m_pages->setObjectName(QStringLiteral("pages"));
        recordPage->setObjectName(QStringLiteral("recordpage"));
        m_pages->addTab(recordPage, m_settings.recordPage);
        m_list = new ResultGrid(*m_def, QStringLiteral("list"));
        m_list->setMinimumSize(600, 260);
        m_pages->addTab(m_list, m_settings.listPage);
        m_search->showResultsIn(m_list);
        layout->addWidget(m_pages, 1);
        connect(m_pages, &QTabWidget::currentChanged, this, &RecordMaintenance::pageShown);
        connect(m_search, &ConditionSearch::started, this, &RecordMaintenance::searchStarted);
        connect(m_search, &ConditionSearch::searched, this, &RecordMaintenance::searchDone);
    } else {
        layout->addWidget(recordPage, 1);
    }
    layout->addLayout(buttons);
}

// --- filling and reading the record page --------------------------------------

void RecordMaintenance::putValue(size_t index, const QVariant &value)
{
    QWidget *w = m_boxes[index];
    switch (m_settings.fields[index].kind) {
    case FieldKind::Text:
    case FieldKind::Password:
        static_cast<QLineEdit *>(w)->setText(value.toString());
        static_cast<QLineEdit *>(w)->setCursorPosition(0);
        break;
    case FieldKind::Amount:
    case FieldKind::Days:
        static_cast<FixedBox *>(w)->setValue(value.value<Fixed2>());
        break;
    case FieldKind::Date:
        static_cast<DateBox *>(w)->setDate(value.toDate());
        break;
    case FieldKind::DateTime:
        static_cast<DateTimeBox *>(w)->setDateTime(value.toDateTime());
        break;
    case FieldKind::List:
        static_cast<ListBox *>(w)->setValue(value.toString());
        break;
    case FieldKind::MultiLine:
        static_cast<MultiLineBox *>(w)->setPlainText(value.toString());
        break;
    }
}

void RecordMaintenance::fill(const Row &row)
{
    // A password box never shows what is stored.
    for (size_t i = 0; i < m_settings.fields.size(); ++i)
        putValue(i, m_settings.fields[i].kind == FieldKind::Password ? QVariant() : row.value(m_settings.fields[i].column));
}

void RecordMaintenance::setBoxValue(const QString &column, const QVariant &value)
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i)
        if (m_settings.fields[i].column == column)
            putValue(i, value);
}

Row RecordMaintenance::takeValues() const
{
    Row row;
    for (size_t i = 0; i < m_settings.fields.size(); ++i) {
        const RecordField &field = m_settings.fields[i];
        QWidget *w = m_boxes[i];
        auto text = [&field](const QString &typed) { return field.storedAsTyped ? typed : typed.trimmed(); };
        switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            row.set(field.column, text(static_cast<QLineEdit *>(w)->text()));
            break;
        case FieldKind::Amount:
        case FieldKind::Days:
            row.set(field.column, static_cast<FixedBox *>(w)->value());
            break;
        case FieldKind::Date:
            row.set(field.column, static_cast<DateBox *>(w)->date());
            break;
        case FieldKind::DateTime:
            row.set(field.column, QVariant(static_cast<DateTimeBox *>(w)->dateTime()));
            break;
        case FieldKind::List:
            row.set(field.column, text(static_cast<ListBox *>(w)->value()));
            break;
        case FieldKind::MultiLine:
            row.set(field.column, text(static_cast<MultiLineBox *>(w)->toPlainText()));
            break;
        }
    }
    return row;
}

void RecordMaintenance::refill()
{
    guarded(this, [this] {
        fill(m_cursor.row().value_or(Row()));
    });
}

void RecordMaintenance::reloadLists()
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i) {
        const RecordField &field = m_settings.fields[i];
        if (field.kind != FieldKind::List)
            continue;
        QStringList items = field.items;
        if (!field.itemsTable.isEmpty())
            items = Store::current().table(field.itemsTable).texts(field.itemsColumn);
        static_cast<ListBox *>(m_boxes[i])->setItems(items);
    }
}

// --- states and controls ---------------------------------------------------------

void RecordMaintenance::makeCurrent(qint64 rowId)
{
    guarded(this, [&] {
        const std::optional<Row> row = table().first(Condition::raw(QStringLiteral("rowid = ?"), {rowId}));
        m_cursor.moveTo(row);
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
            editable = field.column == m_settings.keyColumn
                ? m_state == State::Add && !m_settings.numberedKey()
                : isEditable(field, m_state);
        }
        QWidget *w = m_boxes[i];
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setReadOnly(!editable);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            plain->setReadOnly(!editable);
        else
            w->setEnabled(editable);
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
}

void RecordMaintenance::switchNavigation(bool on)
{
    m_navigationOn = on;
    if (on && m_settings.navigationBackAllEnabled)
        m_navigationOwn = {true, true, true, true};
    updateControls();
}

void RecordMaintenance::updateControls()
{
    const bool browse = m_state == State::Browse;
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
        m_pages->setTabEnabled(1, browse);
    }
}

void RecordMaintenance::enterBrowse()
{
    m_state = State::Browse;
    applyEditability();
    switchNavigation(true);
}

void RecordMaintenance::windowActivated()
{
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
            const std::optional<QString> proposed =
                NumberedKey::propose(table(), m_settings.keyColumn, m_settings.keyPrefix);
            if (!proposed) {
                Messages::notice(this, kFailed, NumberedKey::exhaustedMessage(m_settings.keyPrefix));
                return;
            }
            key = *proposed;
        }
        reloadLists();
        fill(Row());
        setBoxValue(m_settings.keyColumn, key);
        m_state = State::Add;
        applyEditability();
        if (m_settings.navigationInAdd)
            updateControls();
        else
            switchNavigation(false);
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

bool RecordMaintenance::askToSave()
{
    return Messages::question(this, m_settings.title, QStringLiteral("确定要保存吗？"));
}

Row RecordMaintenance::changedColumns(const Row &values) const
{
    QStringList columns = m_settings.updateColumns;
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
        const QString key = values.text(m_settings.keyColumn);
        m_cursor.setKeyOrder(true);
        std::optional<Row> existing;
        qint64 id = 0;
        {
            Transaction transaction;
            existing = m_cursor.firstWhere(Condition::whole(*m_def, m_settings.keyColumn, key));
            if (!existing)
                id = t.insert(newRow(values));
            transaction.commit();
        }
        if (!existing) {
            emit tableChanged();
            m_cursor.moveTo(id, key);
            refill();
            Messages::notice(this, kDone, QStringLiteral("数据保存完毕"));
            return;
        }
        if (!Messages::question(this, m_settings.title, m_settings.existsQuestion)) {
            if (m_settings.noticeWhenDeclined)
                Messages::notice(this, m_settings.title, QStringLiteral("返回"));
            refill();
            return;
        }
        id = existing->rowId();
        {
            Transaction transaction;
            // Deleted in another window while the question was open: the
            // values are not lost, the row comes back.
            if (t.update(Condition::raw(QStringLiteral("rowid = ?"), {id}), changedColumns(values)) == 0)
                id = t.insert(newRow(values));
            transaction.commit();
        }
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
        const QString key = takeValues().text(m_settings.keyColumn);
        const Condition shown = Condition::whole(*m_def, m_settings.keyColumn, key);
        // The row shown, and every row without a key.
        const Condition doomed = Condition::raw(
            QStringLiteral("(%1) OR rtrim(%2, ' ') = ''").arg(shown.sql, quoted(m_settings.keyColumn)), shown.values);
        {
            // A write transaction is sole use of the table for the delete
            // and its purge (secure delete overwrites the freed space).
            std::optional<Transaction> transaction;
            try {
                transaction.emplace();
            } catch (const StoreError &) {
                Messages::notice(this, kFailed, QStringLiteral("数据表正被其他程序使用，现在不能删除，请稍后再试！"));
                return;
            }
            t.remove(doomed);
            transaction->commit();
        }
        emit tableChanged();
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
    if (Screen *screen = Screen::of(this))
        screen->closeScreen();
    else
        window()->close();
}

// --- the full variant: pages and search ----------------------------------------------

void RecordMaintenance::showWholeTable()
{
    m_list->setResultSet(table().query(Condition::all()));
}

void RecordMaintenance::pageShown(int index)
{
    if (index == 1) {
        switchNavigation(false);
    } else {
        m_editLocked = false;
        switchNavigation(true);
    }
}

void RecordMaintenance::searchStarted()
{
    m_foundNothing = false;
}

void RecordMaintenance::searchDone(ConditionSearch::Outcome outcome)
{
    if (outcome == ConditionSearch::Outcome::NothingFound) {
        // The record page keeps its row; nothing to move through or change.
        m_foundNothing = true;
        m_editLocked = true;
        switchNavigation(false);
        return;
    }
    guarded(this, [this] {
        const std::shared_ptr<ResultSet> result = m_search->result();
        m_cursor.setKeyOrder(true);
        m_cursor.clear();
        if (!result->isEmpty())
            m_cursor.moveTo(
                m_cursor.firstWhere(Condition::whole(*m_def, m_settings.keyColumn, result->row(0).text(m_settings.keyColumn))));
        refill();
    });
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

RecordScreen::RecordScreen(RecordMaintenance *records)
    : Screen(records->settings().formName, records->settings().caption, recordTraits()), m_records(records)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(records);
    setRefreshAfterMessageBoxes(records->settings().refill != RecordSettings::Refill::Never);
}

void RecordScreen::onActivated()
{
    m_records->windowActivated();
}

} // namespace vestrolo
