// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/patterns/deskform.h"

#include "screens/patterns/deskentry.h"
#include "widgets/boxes.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <stdexcept>

namespace vestrolo {

namespace {

// Builds a form from a table of field descriptions and then reads and fills its boxes by name. The
// constructor first makes every box, then fills the grid, then the row below; the boxes must all
// exist before the layout starts, because a field may share a cell with one listed later. Getters
// and setters go through box(), which throws for an unknown name, and then cast to the type they
// expect without a check, so the caller must name a field of the right kind. BoxMenu, near the
// end, attaches extra right-click actions to a single box.
QWidget *makeBox(const QString &table, DeskField &f)
{
    switch (f.kind) {
    case DeskBox::Text:
        return new TextBox(f.table.isEmpty() ? table : f.table, f.name);
    case DeskBox::Date:
        return new DateBox(f.name);
    case DeskBox::Clock:
        return new ClockBox(f.name);
    case DeskBox::Amount:
        return new FixedBox(FixedBox::AmountMask, f.name);
    case DeskBox::Days:
        return new FixedBox(FixedBox::DaysMask, f.name);
    case DeskBox::Percent:
        return new FixedBox(FixedBox::PercentMask, f.name);
    case DeskBox::List:
        return DeskEntry::dropDown(f.name, f.items);
    case DeskBox::Shown: {
        auto *label = new QLabel;
        label->setObjectName(f.name);
        label->setMinimumWidth(f.minimumWidth);
        if (f.below)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    }
    // Falls through to the box the screen supplied; when it supplied none, the null makes the
    // constructor throw.
    case DeskBox::Own:
        break;
    }
    return f.box;
}

} // namespace

DeskForm::DeskForm(const QString &table, std::vector<DeskField> fields, QWidget *parent)
    : FormGrid(parent), m_fields(std::move(fields))
{
    for (DeskField &f : m_fields) {
        QWidget *box = makeBox(table, f);
        if (!box)
            throw std::logic_error("a desk field of the screen's own needs its box");
        // Only line edits are made read-only here. A locked field of another type stays as it is,
        // but inputs() still leaves it out, so the entry does not open it.
        if (f.locked) {
            if (auto *line = qobject_cast<QLineEdit *>(box))
                line->setReadOnly(true);
        }
        // Names have to be unique, since a second field of the same name would replace the first
        // one's box here.
        m_boxes.insert(f.name, box);
    }
    // Each cell with the boxes beside its first one, in the fields' order.
    for (const DeskField &f : m_fields) {
        // A field with `beside` is drawn in its partner's cell, so its own row, pair, span and
        // label are not used. The partner must have a cell itself: chains of `beside` are not
        // followed.
        if (!f.beside.isEmpty() || f.below)
            continue;
        QWidget *cell = m_boxes.value(f.name);
        std::vector<const DeskField *> shared{&f};
        for (const DeskField &other : m_fields)
            if (other.beside == f.name)
                shared.push_back(&other);
        // A lone box without a suffix is the cell itself; otherwise a wrapper holds the parts. For
        // a field A with suffix "%" and a field B beside A, the row reads A, "%", B.
        if (shared.size() > 1 || !f.suffix.isEmpty()) {
            cell = new QWidget;
            auto *row = new QHBoxLayout(cell);
            row->setContentsMargins(0, 0, 0, 0);
            for (const DeskField *part : shared) {
                row->addWidget(m_boxes.value(part->name), part->stretch);
                if (!part->suffix.isEmpty())
                    row->addWidget(new QLabel(part->suffix));
            }
        }
        // Each pair takes two grid columns: pair 1 with span 2 puts the caption in column 2 and
        // the cell in columns 3 to 5. A field without a label returns no caption and gets no entry
        // in m_captions.
        if (QLabel *caption = add(f.row, f.pair, f.label, cell, f.span)) {
            if (!f.captionName.isEmpty())
                caption->setObjectName(f.captionName);
            m_captions.insert(f.name, caption);
        }
    }
    // The row below: each caption and value, a gap, the next; flush left.
    for (const DeskField &f : m_fields) {
        if (!f.below)
            continue;
        // Made only when a field needs it, so rowBelow() stays null on a form without such fields.
        if (!m_rowBelow)
            m_rowBelow = new QHBoxLayout;
        m_rowBelow->addWidget(new QLabel(f.label));
        m_rowBelow->addWidget(m_boxes.value(f.name));
        m_rowBelow->addSpacing(10);
    }
    if (m_rowBelow)
        m_rowBelow->addStretch();
}

const DeskField &DeskForm::field(const QString &name) const
{
    for (const DeskField &f : m_fields)
        if (f.name == name)
            return f;
    throw std::logic_error("no such desk field");
}

QWidget *DeskForm::box(const QString &name) const
{
    // The hash answers an unknown name with null; throwing here stops a misspelt name before a
    // caller uses the pointer.
    QWidget *found = m_boxes.value(name);
    if (!found)
        throw std::logic_error("no such desk field");
    return found;
}

QList<QWidget *> DeskForm::inputs() const
{
    QList<QWidget *> open;
    // `locked` alone decides, whatever the kind. The boxes can go straight into DeskEntry's list
    // of inputs.
    for (const DeskField &f : m_fields)
        if (!f.locked)
            open << m_boxes.value(f.name);
    return open;
}

QList<QWidget *> DeskForm::boxes(std::initializer_list<DeskBox> kinds) const
{
    QList<QWidget *> found;
    // An empty list selects every box here, whereas in clear() it selects none.
    for (const DeskField &f : m_fields)
        if (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end())
            found << m_boxes.value(f.name);
    return found;
}

QString DeskForm::text(const QString &name) const
{
    QWidget *b = box(name);
    if (auto *combo = qobject_cast<QComboBox *>(b))
        return combo->currentText().trimmed();
    if (auto *label = qobject_cast<QLabel *>(b))
        return label->text().trimmed();
    // Whatever is neither a combo box nor a label is taken to be a line edit, and a box of the
    // screen's own must fit that too.
    return static_cast<QLineEdit *>(b)->text().trimmed();
}

QDate DeskForm::date(const QString &name) const { return box<DateBox>(name)->date(); }

QString DeskForm::clockText(const QString &name) const
{
    QWidget *b = box(name);
    if (auto *clock = qobject_cast<ClockBox *>(b))
        return clock->clockText();
    return static_cast<QLineEdit *>(b)->text().trimmed();
}

Fixed2 DeskForm::value(const QString &name) const { return box<FixedBox>(name)->value(); }

void DeskForm::setText(const QString &name, const QString &text)
{
    QWidget *b = box(name);
    if (auto *combo = qobject_cast<QComboBox *>(b)) {
        // An editable box takes any text. A fixed list goes through findText(), which returns -1
        // when no item matches, and index -1 leaves nothing chosen.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto *label = qobject_cast<QLabel *>(b)) {
        label->setText(text);
    } else {
        static_cast<QLineEdit *>(b)->setText(text);
    }
}

void DeskForm::setDate(const QString &name, const QDate &date) { box<DateBox>(name)->setDate(date); }

void DeskForm::setClockText(const QString &name, const QString &text)
{
    QWidget *b = box(name);
    if (auto *clock = qobject_cast<ClockBox *>(b))
        clock->setClockText(text);
    else
        static_cast<QLineEdit *>(b)->setText(text);
}

void DeskForm::setValue(const QString &name, Fixed2 value) { box<FixedBox>(name)->setValue(value); }

void DeskForm::clear(std::initializer_list<DeskBox> kinds)
{
    for (const DeskField &f : m_fields) {
        if (std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end())
            continue;
        // Needs no null check, because the constructor accepts no field without a box.
        QWidget *b = m_boxes.value(f.name);
        switch (f.kind) {
        case DeskBox::Amount:
        case DeskBox::Days:
        case DeskBox::Percent:
            static_cast<FixedBox *>(b)->setValue(Fixed2());
            break;
        case DeskBox::Date:
            static_cast<DateBox *>(b)->clearDate();
            break;
        case DeskBox::List:
            static_cast<QComboBox *>(b)->setCurrentIndex(-1);
            break;
        case DeskBox::Shown:
            static_cast<QLabel *>(b)->clear();
            break;
        case DeskBox::Clock:
            static_cast<ClockBox *>(b)->setClockText(QString());
            break;
        case DeskBox::Text:
            static_cast<QLineEdit *>(b)->clear();
            break;
        case DeskBox::Own:
            break; // the screen's own box is the screen's to empty
        }
    }
}

void DeskForm::focus(const QString &name) const
{
    if (QWidget *b = m_boxes.value(name))
        b->setFocus();
}

void DeskForm::setShown(const QString &name, bool shown)
{
    // Hides the box alone; a neighbour or suffix in the same cell stays visible.
    box(name)->setVisible(shown);
    if (QLabel *caption = m_captions.value(name))
        caption->setVisible(shown);
}

namespace {

// Opens a box's right-click menu: a text box's own editing actions, then the
// actions put on it.
class BoxMenu : public QObject {
public:
    static inline const QString kName = QStringLiteral("boxmenu");
    // The box is the parent, so this object is deleted along with it and m_box stays valid for as
    // long as events arrive.
    explicit BoxMenu(QWidget *box) : QObject(box), m_box(box)
    {
        setObjectName(kName);
        box->installEventFilter(this);
    }
    void add(QAction *action) { m_actions << action; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::ContextMenu)
            return false;
        // An editable combo box has its line edit as a child, whose editing actions are used then.
        // A label has none, so its menu starts empty and gets no separator.
        QLineEdit *line = qobject_cast<QLineEdit *>(m_box);
        if (!line)
            line = m_box->findChild<QLineEdit *>();
        QMenu *menu = line ? line->createStandardContextMenu() : new QMenu(m_box);
        if (!menu->isEmpty())
            menu->addSeparator();
        for (const QPointer<QAction> &action : std::as_const(m_actions))
            if (action)
                menu->addAction(action);
        // popup() returns while the menu is still open, so the menu has to delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        // Reports the event as handled, or the box would go on to open its own standard menu as
        // well.
        return true;
    }

private:
    QWidget *m_box;
    // The actions belong to others and may be deleted first; a QPointer then turns null and the
    // entry is skipped.
    QList<QPointer<QAction>> m_actions;
};

} // namespace

void DeskForm::addBoxAction(const QString &name, QAction *action)
{
    QWidget *target = box(name);
    // (BoxMenu has no meta-object of its own: found by its name.)
    auto *menu = static_cast<BoxMenu *>(target->findChild<QObject *>(BoxMenu::kName, Qt::FindDirectChildrenOnly));
    // One BoxMenu serves all actions of a box. A second one would install another event filter,
    // and the actions would no longer share one menu.
    if (!menu)
        menu = new BoxMenu(target);
    menu->add(action);
    // The shortcut also has to work while the focus is in a child of the box, such as a combo
    // box's line edit. It takes effect through the addAction() below, which ties the action to
    // this box.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    target->addAction(action);
}

} // namespace vestrolo
