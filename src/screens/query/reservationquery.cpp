// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kfydquery — 客房预定查询
// The reservation query `kfydquery`: reservations found by guest name or ID
// number under the whole-value rules, listed on one page and shown one at a
// time on the other, where four buttons step through the reservations table
// itself (stored order until the first query, then ID-number order). It
// only reads.
#include "screens/patterns/conditionsearch.h"
#include "screens/patterns/formgrid.h"
#include "screens/patterns/queryscreen.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/sql/tablecursor.h"
#include "store/tables/reservations.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <vector>

namespace vestrolo {

namespace {

// Ties a condition search, a record form, a result list and a table cursor into one read-only
// screen. The constructor builds the form from shownBoxes() and puts the cursor on the first
// reservation. From then on m_cursor decides what the form shows: a search moves it to the first
// row found, the buttons move it through step(), and showCurrent() copies its row into the boxes.
// m_noResult carries a fruitless search over to step(), which then leaves the cursor where it is.
SearchSettings reservationSearch()
{
    SearchSettings s;
    s.table = Reservations::table;
    s.fields = {Reservations::name, Reservations::idNumber};
    s.initialField = Reservations::name;
    s.rules = RuleSet::WholeValue;
    s.orderForAll = Order::by(Reservations::idNumber);
    // A name searched with "like", ">" or "<" leaves most of a large table
    // to look at: the rows found are sorted, not read in ID-number order.
    s.orderForOthers = Order::sortedBy(Reservations::idNumber);
    s.valueLength = 20;
    s.notFound = QStringLiteral("无记录！");
    return s;
}

// One box of the record page.
struct Shown {
    QString label;
    QString column;
    int line;
    int pair;
    // Counted in pairs, so 3 takes a whole line. The constructor gives a fixed width to boxes with
    // span 1 and leaves wider ones to the layout.
    int span = 1;
};
// Three label and box pairs a line; the long texts take a line of their own.
const std::vector<Shown> &shownBoxes()
{
    namespace R = Reservations;
    // Built on the first call and kept, so the returned reference stays valid. The order here is
    // also the order of m_boxes.
    static const std::vector<Shown> boxes{
        {QStringLiteral("日期："), R::date, 0, 0},
        {QStringLiteral("时间："), R::time, 0, 1},
        {QStringLiteral("操作员："), R::operatorName, 0, 2},
        {QStringLiteral("姓名："), R::name, 1, 0},
        {QStringLiteral("证件名称："), R::idKind, 1, 1},
        {QStringLiteral("证件号码："), R::idNumber, 1, 2},
        {QStringLiteral("工作单位："), R::employer, 2, 0, 3},
        {QStringLiteral("详细地址："), R::address, 3, 0, 3},
        {QStringLiteral("客房类型："), R::roomType, 4, 0},
        {QStringLiteral("房间价格："), R::price, 4, 1},
        {QStringLiteral("预住日期："), R::arrival, 4, 2},
        {QStringLiteral("预住天数："), R::daysBooked, 5, 0},
        {QStringLiteral("预付金额："), R::prepayment, 5, 1},
        {QStringLiteral("联系电话："), R::phone, 5, 2},
        {QStringLiteral("备注："), R::remarks, 6, 0, 3},
    };
    return boxes;
}

class ReservationQuery : public Screen {
    Q_OBJECT
public:
    // The values double as indexes into m_navigation and are cast back from the button number in
    // the constructor. Captions, object names and the parameters of enable() follow the same
    // order, so change them together.
    enum Step { First, Previous, Next, Last };

    ReservationQuery()
        : Screen(QStringLiteral("kfydquery"), QStringLiteral("客房预定查询"), QueryScreen::windowTraits()),
          m_cursor(Reservations::table, Reservations::idNumber)
    {
        // m_boxes keeps pointers to columns of this definition, so they have to stay valid as long
        // as the screen does.
        const TableDef &def = Schema::table(Reservations::table);
        m_search = new ConditionSearch(reservationSearch());

        auto *recordPage = new QWidget;
        recordPage->setObjectName(QStringLiteral("recordpage"));
        auto *form = new FormGrid(recordPage);
        const int digit = fontMetrics().horizontalAdvance(u'0');
        for (const Shown &shown : shownBoxes()) {
            const ColumnDef &column = def.columnOrThrow(shown.column);
            QLineEdit *box = nullptr;
            // The column type picks the box class. showCurrent() casts back by the same types, so
            // a case changed here must be changed there too.
            switch (column.type) {
            case ColumnType::Amount:
                box = new FixedBox(FixedBox::AmountMask, column.name);
                break;
            case ColumnType::Days:
                box = new FixedBox(FixedBox::DaysMask, column.name);
                break;
            case ColumnType::Date:
                box = new DateBox(column.name);
                break;
            default:
                box = new TextBox(Reservations::table, column.name);
                break;
            }
            box->setReadOnly(true);
            if (shown.span == 1)
                box->setFixedWidth(digit * 22);
            form->add(shown.line, shown.pair, shown.label, box, shown.span);
            m_boxes.push_back({&column, box});
        }
        form->setRowStretch(7, 1);
        form->setColumnStretch(6, 1);
        // The selector matches the read-only property set on each box above; an editable box would
        // keep its normal background.
        recordPage->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background-color: palette(window); }"));

        m_list = new ResultGrid(def, QStringLiteral("list"));
        m_list->setMinimumSize(820, 300);
        m_search->showResultsIn(m_list);
        m_pages = new QTabWidget;
        m_pages->setObjectName(QStringLiteral("pages"));
        // The record page must stay the first tab: pageShown() recognises it by index 0.
        m_pages->addTab(recordPage, QStringLiteral("客房预定信息"));
        m_pages->addTab(m_list, QStringLiteral("客房预定信息列表"));

        auto *buttons = new QHBoxLayout;
        const QStringList captions{QStringLiteral("第一个"), QStringLiteral("上一个"), QStringLiteral("下一个"),
                                   QStringLiteral("最后一个")};
        const QStringList names{QStringLiteral("first"), QStringLiteral("previous"), QStringLiteral("next"),
                                QStringLiteral("last")};
        for (int i = 0; i < 4; ++i) {
            auto *b = new QPushButton(captions[i]);
            b->setObjectName(names[i]);
            b->setAutoDefault(false);
            b->setMinimumWidth(80);
            // The lambda copies i, so each button keeps its own step after the loop has ended.
            connect(b, &QPushButton::clicked, this, [this, i] { step(Step(i)); });
            buttons->addWidget(b);
            m_navigation[size_t(i)] = b;
        }
        buttons->addStretch();
        auto *exit = new QPushButton(QStringLiteral("退出"));
        exit->setAutoDefault(false);
        exit->setMinimumWidth(80);
        buttons->addWidget(exit);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(10);
        layout->addWidget(m_search);
        layout->addWidget(m_pages, 1);
        layout->addLayout(buttons);

        connect(m_search, &ConditionSearch::searched, this, &ReservationQuery::searched);
        // Connected after the tabs were added: QTabWidget already reports a current page when it
        // gets its first tab, and pageShown() needs the buttons in m_navigation.
        connect(m_pages, &QTabWidget::currentChanged, this, &ReservationQuery::pageShown);
        connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

        // Opening: the first reservation in stored order, and the whole
        // table on the list page.
        guarded(this, [this] {
            m_cursor.toFirst();
            showCurrent();
            m_list->setResultSet(Store::current().table(Reservations::table).view());
            GridOutput::of(m_list)->setConditions(QStringLiteral("全部"));
        });
        // First and Previous are on although the cursor is on the first row. The ends are not
        // looked up ahead; step() finds them when a move fails.
        enable(true, true, true, true);
    }

private:
    void enable(bool first, bool previous, bool next, bool last)
    {
        const std::array<bool, 4> on{first, previous, next, last};
        for (size_t i = 0; i < 4; ++i)
            m_navigation[i]->setEnabled(on[i]);
    }

    // Without a current row an empty Row stands in, so the loop still writes to each box and
    // nothing of the previous reservation stays on view.
    void showCurrent()
    {
        const Row row = m_cursor.row().value_or(Row());
        for (const auto &[column, box] : m_boxes) {
            const QVariant value = row.value(column->name);
            switch (column->type) {
            case ColumnType::Amount:
            case ColumnType::Days:
                // The cast is unchecked and relies on the constructor having made a FixedBox for
                // these two column types.
                static_cast<FixedBox *>(box)->setValue(value.value<Fixed2>());
                break;
            case ColumnType::Date:
                static_cast<DateBox *>(box)->setDate(value.toDate());
                break;
            default:
                box->setText(value.toString());
                // setText() leaves the cursor at the end, which would scroll a long address to its
                // tail; position 0 shows its beginning.
                box->setCursorPosition(0);
                break;
            }
        }
    }

    // The buttons go off on the list page and come back together on the record page, whatever the
    // cursor's position or m_noResult says.
    void pageShown(int index)
    {
        const bool recordPage = index == 0;
        enable(recordPage, recordPage, recordPage, recordPage);
        update();
    }

    void searched(ConditionSearch::Outcome outcome)
    {
        if (outcome == ConditionSearch::Outcome::NothingFound) {
            // The table and the record page stay as they were.
            m_noResult = true;
            enable(false, false, false, false);
            return;
        }
        m_noResult = false;
        guarded(this, [this] {
            // From here on the buttons walk the table by ID number, also when the search was by
            // name.
            m_cursor.setKeyOrder(true);
            // The first reservation found itself: with ID numbers repeated
            // (or left empty) the first of that number may be another guest's.
            const std::shared_ptr<ResultSet> result = m_search->result();
            // An empty result can arrive with an outcome other than NothingFound. The cursor then
            // has no row, the boxes are emptied, and Next takes its branch for a missing row.
            if (result->isEmpty())
                m_cursor.clear();
            else
                m_cursor.moveTo(result->row(0));
            showCurrent();
        });
        enable(true, true, true, true);
        m_navigation[First]->setFocus(Qt::OtherFocusReason);
    }

    // Moves the cursor, sets the buttons to match, and refills the form before any notice appears.
    // A successful Previous or Next turns all four on, even when it lands on an end. With three
    // rows and the cursor on the second, Previous shows the first with all buttons on; a second
    // Previous fails, turns First and Previous off and brings the notice.
    void step(Step step)
    {
        const QString firstNotice = QStringLiteral("已是第一个记录");
        const QString lastNotice = QStringLiteral("已经是最后一条记录");
        // searched() switched the buttons off, but changing to the list page and back turns them
        // on again, so a press can still arrive here. First and Last then just go off without a
        // notice.
        if (m_noResult) {
            // Nothing was found to step through.
            if (step == Previous)
                Messages::notice(this, QStringLiteral("信息窗口"), firstNotice);
            else if (step == Next)
                Messages::notice(this, QStringLiteral("管理窗口"), lastNotice);
            enable(false, false, false, false);
            return;
        }
        QString notice;
        guarded(this, [&] {
            switch (step) {
            case First:
                m_cursor.toFirst();
                enable(false, false, true, true);
                break;
            case Last:
                m_cursor.toLast();
                enable(true, true, false, false);
                break;
            case Previous:
                if (m_cursor.toPrevious()) {
                    enable(true, true, true, true);
                } else {
                    // The failed move is followed by an explicit placing on the first row, so
                    // showCurrent() has a definite position to read.
                    m_cursor.toFirst();
                    enable(false, false, true, true);
                    notice = firstNotice;
                }
                break;
            case Next:
                if (!m_cursor.row()) {
                    // No current reservation: an empty table, or the row
                    // stood on is gone.
                    m_cursor.toLast();
                    // All four go off here, unlike at an ordinary end, where the way back stays
                    // open.
                    enable(false, false, false, false);
                    notice = lastNotice;
                } else if (m_cursor.toNext()) {
                    enable(true, true, true, true);
                } else {
                    m_cursor.toLast();
                    enable(true, true, false, false);
                    notice = lastNotice;
                }
                break;
            }
            showCurrent();
        });
        // Just the Previous and Next cases set a notice, so testing for Previous is enough to
        // choose the window title.
        if (!notice.isEmpty())
            Messages::notice(this, step == Previous ? QStringLiteral("信息窗口") : QStringLiteral("管理窗口"), notice);
    }

    ConditionSearch *m_search;
    QTabWidget *m_pages;
    ResultGrid *m_list;
    // Indexed by Step. The pointers are null until the constructor's loop fills them, so enable()
    // must not run earlier.
    std::array<QPushButton *, 4> m_navigation{};
    std::vector<std::pair<const ColumnDef *, QLineEdit *>> m_boxes;
    TableCursor m_cursor;
    // Set by a search that found nothing and cleared by the next search with another outcome.
    bool m_noResult = false;
};

} // namespace

VESTROLO_REGISTER_SCREEN("kfydquery", ReservationQuery)

} // namespace vestrolo

#include "reservationquery.moc"
