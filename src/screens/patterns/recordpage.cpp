// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record page of the record maintenance screen: its boxes, one for each
// field in the member's order, the buttons beneath, the page frame of the
// full variant, and moving values between the boxes and rows.
#include "screens/patterns/recordmaintenance.h"

#include "store/sql/store.h"
#include "widgets/boxes.h"
#include "widgets/listbox.h"
#include "widgets/messages.h"
#include "widgets/resultgrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vestrolo {

// Builds one box per configured field and moves values between the boxes and a Row. buildPage()
// creates each box through makeBox() and appends it to m_boxes, so index i means the same field
// there and in m_settings.fields; lookups, filling, reading and list reloading rest on that
// pairing. The field's kind picks the widget class in makeBox() and the cast in putValue() and
// takeValues(), so the three switches have to agree. refill() passes the cursor's row to fill(),
// and takeValues() goes the other way.
QWidget *RecordMaintenance::box(const QString &column) const
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i)
        if (m_settings.fields[i].column == column)
            return m_boxes[i];
    return nullptr;
}

// The box comes back without a parent; buildPage() puts it into the record page's grid, and that
// page then owns it. A kind without a case here would put a null into m_boxes.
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
        // The maximum follows the text limit, held between 6 and 24 full-width characters: a limit
        // of 4 counts as 6, 10 stays 10, 50 counts as 24. The lower bound equals the minimum width
        // set above, so the maximum can't fall below it. A wide field gets no maximum.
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
        // The handlers read m_save through this when the signal arrives. buildPage() makes the
        // boxes before the button, so copying the pointer here would catch it before it is set.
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

// Meant for a single run: it appends to m_boxes and installs the screen's layout. m_settings must
// be complete by then, and the full variant also needs m_def for its grid.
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
        const Qt::Alignment labelAlign =
            field.kind == FieldKind::MultiLine ? Qt::AlignRight | Qt::AlignTop : Qt::AlignRight | Qt::AlignVCenter;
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
    // Whether line is partly filled or not yet begun, row line + 1 is empty, so it takes the spare
    // height and the fields stay at the top.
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
        // The index doubles as the Step, so Step's values have to run first, previous, next, last
        // from 0, like the captions.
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
    // full() is true exactly when search holds settings, which makes the dereference valid.
    // Otherwise m_search, m_pages and m_list aren't set here.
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
        // Connected after the tabs are in: QTabWidget emits currentChanged as its first tab is
        // added, which would call pageShown() before m_list is made.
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
        // setText() leaves the cursor at the end, so a text longer than the box would show its
        // tail instead of its beginning.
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

// Writes every field with this column, where box() stops at the first, and does nothing for a
// column without a field.
void RecordMaintenance::setBoxValue(const QString &column, const QVariant &value)
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i)
        if (m_settings.fields[i].column == column)
            putValue(i, value);
}

// Takes what the boxes hold now and checks nothing. A password box untouched since fill() gives an
// empty text, not the stored value, and callers have to allow for that.
Row RecordMaintenance::takeValues() const
{
    Row row;
    for (size_t i = 0; i < m_settings.fields.size(); ++i) {
        const RecordField &field = m_settings.fields[i];
        QWidget *w = m_boxes[i];
        // Blanks at both ends go unless the field keeps them: " A01 " becomes "A01", or stays
        // whole with storedAsTyped. Passwords follow the same rule.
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

// Without a current row fill() gets an empty Row, so the boxes are still written, not skipped.
void RecordMaintenance::refill()
{
    guarded(this, [this] { fill(m_cursor.row().value_or(Row())); });
}

void RecordMaintenance::reloadLists()
{
    for (size_t i = 0; i < m_settings.fields.size(); ++i) {
        const RecordField &field = m_settings.fields[i];
        if (field.kind != FieldKind::List)
            continue;
        QStringList items = field.items;
        // A table named in the field wins over its fixed items. Its texts are read at each call,
        // so later entries appear only after another reload.
        if (!field.itemsTable.isEmpty())
            items = Store::current().table(field.itemsTable).texts(field.itemsColumn);
        static_cast<ListBox *>(m_boxes[i])->setItems(items);
    }
}

} // namespace vestrolo
