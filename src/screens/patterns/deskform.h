// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/patterns/formgrid.h"
#include "store/fixed2.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;

namespace vestrolo {

// The kinds of box on a front-desk form.
enum class DeskBox {
    Text,    // a text box admitting its column's width
    Date,    // a date box that may be empty
    Clock,   // a box of clock text hh:mm:ss
    Amount,  // "999999.99"
    Days,    // "99.99"
    Percent, // "999.99"
    List,    // a drop-down list of fixed items (no typing), nothing chosen
    Shown,   // a label that shows a value
    Own,     // a box the screen makes itself (DeskField::box)
};

// One box of a front-desk form: what it is, where it stands, whether the
// clerk types into it. A field is named once, here; the screen reads and
// fills its boxes by these names.
struct DeskField {
    QString name;    // the box's object name: its column, or a name of the screen's own
    QString label{}; // the caption beside it ("" for none)
    DeskBox kind = DeskBox::Text;
    int row = 0; // its place on the form: row, pair column, pairs spanned
    int pair = 0;
    int span = 1;
    bool locked = false;    // only shows what the screen puts there; the entry never opens it
    QStringList items{};    // List: the items
    QWidget *box = nullptr; // Own: the screen's box
    QString table{};        // Text: the table whose column's width it admits, when not the form's
    QString beside{};       // shares the cell of the field so named, to its right
    int stretch = 0;        // its share of a shared cell
    QString suffix{};       // a text right after the box ("%")
    int minimumWidth = 0;   // Shown: the width it keeps when empty
    QString captionName{};  // the object name of its caption, for a caption looked for by name
    // Shown: in the row of figures under the grid (rowBelow()) instead of on
    // the grid, its caption before it and its value right-aligned.
    bool below = false;
};

// The labelled boxes of a front-desk screen, made from a table of fields and
// laid out on a form grid in the table's order (which is also the order the
// focus moves in). Boxes are found by name.
class DeskForm : public FormGrid {
public:
    DeskForm(const QString &table, std::vector<DeskField> fields, QWidget *parent = nullptr);

    QWidget *box(const QString &name) const;
    template <typename Box>
    Box *box(const QString &name) const
    {
        return static_cast<Box *>(box(name));
    }
    // The fields shown below the grid (DeskField::below) side by side, for the
    // screen to add to its layout under the form (which then owns it);
    // nullptr when there are none.
    QHBoxLayout *rowBelow() const { return m_rowBelow; }
    // The boxes the entry opens: every field not locked, in the form's order.
    QList<QWidget *> inputs() const;
    // Every box of the listed kinds (all when none are listed).
    QList<QWidget *> boxes(std::initializer_list<DeskBox> kinds = {}) const;

    // What a box holds: text without leading and trailing blanks (of a text
    // box, a list's chosen item, a label, a combo box's text), a date, clock
    // text, a two-decimal value.
    QString text(const QString &name) const;
    QDate date(const QString &name) const;
    QString clockText(const QString &name) const;
    Fixed2 value(const QString &name) const;
    bool isEmptyDate(const QString &name) const { return !date(name).isValid(); }

    // Puts a value into a box. A list shows the item of that text, or none.
    void setText(const QString &name, const QString &text);
    void setDate(const QString &name, const QDate &date);
    void setClockText(const QString &name, const QString &text);
    void setValue(const QString &name, Fixed2 value);

    // The boxes of the named kinds emptied: text boxes and labels blank,
    // lists with nothing chosen, amounts 0, dates empty.
    void clear(std::initializer_list<DeskBox> kinds);

    // The focus into a box (the one a refusal concerns); nothing for a name
    // the form does not have.
    void focus(const QString &name) const;

    // Shows or hides a box with its caption.
    void setShown(const QString &name, bool shown);
    // Puts an action on a box's right-click menu, after the box's own
    // editing actions, and makes its shortcut work while the box has the
    // focus. Several actions may go on one box; the form does not own them.
    void addBoxAction(const QString &name, QAction *action);

private:
    const DeskField &field(const QString &name) const;

    std::vector<DeskField> m_fields;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QLabel *> m_captions;
    QHBoxLayout *m_rowBelow = nullptr;
};

} // namespace vestrolo
