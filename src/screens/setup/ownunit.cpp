// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bdwdy — 本单位定义
// The own unit screen `bdwdy`: the house's own name, telephone, fax,
// address, e-mail and web address, postcode and head of finance, kept in
// the single row of `tabbdwdy` and edited in place.
#include "store/tables/ownunit.h"
#include "screens/patterns/formgrid.h"
#include "store/sql/store.h"
#include "store/sql/table.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"
#include "widgets/screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace vestrolo {

namespace {

const QString kTitle = QStringLiteral("本单位信息");

// The boxes in their order on the window, each labelled with its column's
// name; a wide one has a line of its own.
struct OwnUnitBox {
    QString column;
    bool wide;
};
const std::vector<OwnUnitBox> &ownUnitBoxes()
{
    static const std::vector<OwnUnitBox> boxes{
        {OwnUnit::name, true},  {OwnUnit::phone, false},  {OwnUnit::fax, false},      {OwnUnit::address, true},
        {OwnUnit::email, true}, {OwnUnit::website, true}, {OwnUnit::postcode, false}, {OwnUnit::financeHead, false},
    };
    return boxes;
}

WindowTraits ownUnitTraits()
{
    WindowTraits traits;
    traits.maximizeBox = false; // a window of fixed size, like the record screens
    return traits;
}

class OwnUnitInfo : public Screen {
    Q_OBJECT
public:
    OwnUnitInfo() : Screen(QStringLiteral("bdwdy"), QStringLiteral("本单位定义"), ownUnitTraits())
    {
        auto *grid = new FormGrid;
        const int character = fontMetrics().horizontalAdvance(QStringLiteral("中"));
        int line = 0;
        int place = 0;
        for (const OwnUnitBox &spec : ownUnitBoxes()) {
            auto *box = new TextBox(OwnUnit::table, spec.column);
            box->setMinimumWidth(character * (spec.wide ? 32 : 12));
            m_boxes.push_back(box);
            if (spec.wide) {
                if (place > 0)
                    ++line;
                grid->add(line++, 0, spec.column, box, 2);
                place = 0;
                continue;
            }
            grid->add(line, place, spec.column, box);
            if (++place == 2) {
                place = 0;
                ++line;
            }
        }

        auto *save = new QPushButton(QStringLiteral("保存"));
        auto *cancel = new QPushButton(QStringLiteral("取消"));
        auto *exit = new QPushButton(QStringLiteral("退出"));
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        for (QPushButton *b : {save, cancel, exit}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        connect(save, &QPushButton::clicked, this, &OwnUnitInfo::save);
        connect(cancel, &QPushButton::clicked, this, &OwnUnitInfo::cancel);
        connect(exit, &QPushButton::clicked, this, &OwnUnitInfo::closeScreen);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 12);
        layout->setSpacing(14);
        layout->addLayout(grid);
        layout->addLayout(buttons);

        fillFromStore();
        // The window opens with the cursor in the name box.
        setFocusProxy(m_boxes.front());
    }

private:
    Table table() const { return Store::current().table(OwnUnit::table); }

    // The boxes show the stored row; what was typed is dropped.
    void fillFromStore()
    {
        guarded(this, [this] {
            const Row row = table().first(Condition::all()).value_or(Row());
            for (QLineEdit *box : m_boxes) {
                box->setText(row.text(box->objectName()));
                box->setCursorPosition(0);
            }
        });
    }

    void save()
    {
        // The values are taken before the question is asked.
        Row values;
        for (QLineEdit *box : m_boxes)
            values.set(box->objectName(), box->text().trimmed());
        if (!Messages::question(this, kTitle, QStringLiteral("确定要保存吗？"))) {
            fillFromStore();
            return;
        }
        const bool saved = guarded(this, [&] {
            Table t = table();
            Store::current().retrying([&] {
                Transaction transaction;
                // The one row is changed in place; should it be missing, the
                // save makes it, so that what was confirmed is really kept.
                if (t.update(Condition::all(), values) == 0)
                    t.insert(values);
                transaction.commit();
            });
        });
        if (!saved)
            return; // the user was told; what was typed stays for another try
        fillFromStore();
        Messages::notice(this, QStringLiteral("操作成功！"), QStringLiteral("数据修改完毕"));
        m_boxes.front()->setFocus(Qt::OtherFocusReason); // where the next change starts
    }

    void cancel()
    {
        fillFromStore();
        m_boxes.front()->setFocus(Qt::OtherFocusReason);
    }

    std::vector<QLineEdit *> m_boxes;
};

} // namespace

VESTROLO_REGISTER_SCREEN("bdwdy", OwnUnitInfo)

} // namespace vestrolo

#include "ownunit.moc"
