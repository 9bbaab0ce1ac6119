// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// 操作日志 — who wrote what and when: the trail's latest entries that meet
// the conditions, the chosen entry's values before and after side by side,
// and the state of the chain. For the system administrator; it only reads.
#include "store/backup/backupformat.h"
#include "store/runstate.h"
#include "store/sql/resultset.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"
#include "store/tables/trail.h"
#include "store/trail/trailcheck.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"
#include "widgets/progresswindow.h"
#include "widgets/registry.h"
#include "widgets/resultgrid.h"
#include "widgets/screen.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

namespace T = TrailTable;

// Runs the whole window in one class. The constructor builds the filter boxes, the grid and the
// two text panes, then loads the unfiltered entries and makes a first check of the chain. A search
// passes through conditions(), which builds the SQL condition and its wording together, and
// showEntries(), which runs the query and selects the last row; that selection fills the panes
// through showSides(). The full check takes its own path behind a progress window and reports in
// the chain label.
const QString kTitle = QStringLiteral("操作日志");
// The grid shows this many of the latest entries that meet the conditions.
constexpr int kShown = 1000;

WindowTraits trailTraits()
{
    WindowTraits t;
    t.fixedSize = false;
    return t;
}

// Makes a pattern that matches the text anywhere in a value: 301 becomes %301%.
QString like(const QString &text) { return u'%' + text + u'%'; }

class TrailView : public Screen {
    Q_OBJECT
public:
    TrailView() : Screen(QStringLiteral("czrz"), kTitle, trailTraits())
    {
        auto *filters = new QGridLayout;
        // Each filter takes two grid columns, one for the label and one for the box, so filter
        // column 3 occupies grid columns 6 and 7. The table list below is placed by hand in the
        // same two columns of the second row.
        auto box = [&](const QString &name, const QString &label, int row, int column) {
            auto *edit = new QLineEdit;
            edit->setObjectName(name);
            filters->addWidget(new QLabel(label), row, column * 2);
            filters->addWidget(edit, row, column * 2 + 1);
            return edit;
        };
        m_from = box(QStringLiteral("from"), QStringLiteral("起始日期"), 0, 0);
        m_to = box(QStringLiteral("to"), QStringLiteral("截止日期"), 0, 1);
        m_operator = box(QStringLiteral("operator"), QStringLiteral("操作员"), 0, 2);
        m_window = box(QStringLiteral("window"), QStringLiteral("窗口"), 0, 3);
        m_room = box(QStringLiteral("room"), QStringLiteral("房间号"), 1, 0);
        m_voucher = box(QStringLiteral("voucher"), QStringLiteral("凭证号码"), 1, 1);
        m_guest = box(QStringLiteral("guest"), QStringLiteral("客人姓名"), 1, 2);
        m_table = new QComboBox;
        m_table->setObjectName(QStringLiteral("table"));
        // The empty data of this entry is what conditions() reads as no restriction on the table.
        m_table->addItem(QStringLiteral("全部"), QString());
        // The trail does not offer itself as a choice. The shown name is only the entry's text;
        // the name used in the query travels as its data.
        for (const TableDef &def : Schema::tables())
            if (def.name != Tables::trail)
                m_table->addItem(BackupFiles::shownTable(def.name), def.name);
        filters->addWidget(new QLabel(QStringLiteral("数据表")), 1, 6);
        filters->addWidget(m_table, 1, 7);

        m_grid = new ResultGrid(Schema::table(Tables::trail), QStringLiteral("grid"));
        m_grid->setMinimumSize(900, 300);
        m_grid->fitToText(T::time);
        m_grid->fitToText(T::rowKey);
        // Hidden rather than left out of the query: showSides() still reads the before and after
        // values from the result set's row.
        for (const QString &column : {T::previousHash, T::hash, T::before, T::after})
            m_grid->setColumnHidden(Schema::table(Tables::trail).columnIndex(column), true);

        m_before = new QPlainTextEdit;
        m_before->setObjectName(QStringLiteral("before"));
        m_after = new QPlainTextEdit;
        m_after->setObjectName(QStringLiteral("after"));
        auto *sides = new QGridLayout;
        sides->addWidget(new QLabel(QStringLiteral("修改前")), 0, 0);
        sides->addWidget(new QLabel(QStringLiteral("修改后")), 0, 1);
        for (QPlainTextEdit *side : {m_before, m_after}) {
            side->setReadOnly(true);
            side->setMinimumHeight(110);
        }
        sides->addWidget(m_before, 1, 0);
        sides->addWidget(m_after, 1, 1);

        m_chain = new QLabel;
        m_chain->setObjectName(QStringLiteral("chain"));
        m_chain->setWordWrap(true);

        auto *search = new QPushButton(QStringLiteral("查询"));
        search->setObjectName(QStringLiteral("search"));
        auto *checkAll = new QPushButton(QStringLiteral("全部检查"));
        checkAll->setObjectName(QStringLiteral("checkAll"));
        auto *exit = new QPushButton(QStringLiteral("退出"));
        exit->setObjectName(QStringLiteral("exit"));
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(m_chain, 1);
        for (QPushButton *button : {search, checkAll, exit}) {
            button->setAutoDefault(false);
            button->setMinimumWidth(80);
            buttons->addWidget(button);
        }
        connect(search, &QPushButton::clicked, this, &TrailView::search);
        connect(checkAll, &QPushButton::clicked, this, &TrailView::checkAll);
        connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addLayout(filters);
        layout->addWidget(m_grid, 1);
        layout->addLayout(sides);
        layout->addLayout(buttons);

        // Both loads share one guard, so when the entries cannot be read the chain check is not
        // reached. The check at opening passes kStartCheckEntries, where checkAll() passes 0 to go
        // through every entry.
        guarded(this, [this] {
            showEntries();
            showChain(Trail::checkChain(Store::current(), Trail::kStartCheckEntries));
        });
    }

private:
    // The conditions of the boxes; false (told) when a date is no date.
    bool conditions(Condition &condition, QStringList &said)
    {
        // The two results grow in step: each filled box adds a part to the condition and its
        // wording to said, which goes to the grid's output, while a blank box adds to neither. On
        // a bad date both may be half built, so the caller must drop them when this returns false.
        const TableDef &def = Schema::table(Tables::trail);
        const RunState &run = RunState::instance();
        for (QLineEdit *date : {m_from, m_to}) {
            const QString text = date->text().trimmed();
            if (text.isEmpty())
                continue;
            const QDate day = run.parseDate(text);
            if (!day.isValid()) {
                Messages::notice(this, kTitle, QStringLiteral("日期输入错误，请重新输入！"));
                date->setFocus();
                return false;
            }
            const bool from = date == m_from;
            // The end date counts in full: 2026-05-31 becomes "before 2026-06-01", so an entry
            // from any hour of the 31st still matches. The start date is its own bound and is
            // included by the >= comparison.
            const QString bound = (from ? day : day.addDays(1)).toString(QStringLiteral("yyyy-MM-dd"));
            condition = condition && Condition::raw(quoted(T::time) + (from ? QStringLiteral(" >= ?") : QStringLiteral(" < ?")), {bound});
            // The wording names the day the user typed, not the shifted bound.
            said << (from ? QStringLiteral("自 ") : QStringLiteral("至 ")) + run.formatDate(day);
        }
        if (const QString name = m_operator->text().trimmed(); !name.isEmpty()) {
            condition = condition && Condition::whole(def, T::operatorName, name);
            said << T::operatorName + QStringLiteral(" = ") + name;
        }
        if (const QString window = m_window->text().trimmed(); !window.isEmpty()) {
            // The window is matched by a part of its name, unlike the operator and the table,
            // which go through Condition::whole.
            condition = condition && Condition::raw(quoted(T::window) + QStringLiteral(" LIKE ?"), {like(window)});
            said << T::window + QStringLiteral(" 含 ") + window;
        }
        if (const QString table = m_table->currentData().toString(); !table.isEmpty()) {
            condition = condition && Condition::whole(def, T::tableName, table);
            // The condition compares the table's own name, while the wording uses the name shown
            // in the list.
            said << QStringLiteral("数据表 = ") + m_table->currentText();
        }
        // A room, voucher or guest is found in the row's key and values.
        const std::pair<QLineEdit *, QString> values[] = {
            {m_room, QStringLiteral("房间号")}, {m_voucher, QStringLiteral("凭证号码")}, {m_guest, QStringLiteral("姓名")}};
        for (const auto &[edit, column] : values) {
            const QString text = edit->text().trimmed();
            if (text.isEmpty())
                continue;
            // The column's name is part of the pattern, so room 301 is sought as %房间号=301% and a
            // bare 301 under another column does not match.
            const QString pattern = like(column + u'=' + text);
            // The parentheses keep the three alternatives together when the part is joined to the
            // others with AND. Each placeholder takes its own value, hence the same pattern three
            // times.
            condition = condition && Condition::raw(QStringLiteral("(%1 LIKE ? OR %2 LIKE ? OR %3 LIKE ?)")
                                                        .arg(quoted(T::rowKey), quoted(T::before), quoted(T::after)),
                                                    {pattern, pattern, pattern});
            said << column + QStringLiteral(" = ") + text;
        }
        return true;
    }

    void showEntries(const Condition &condition = Condition::all(), const QStringList &said = {})
    {
        Store &store = Store::current();
        const TableDef &def = Schema::table(Tables::trail);
        // The conditions go inside the subquery below, with their values bound to the outer
        // condition. The limit therefore counts matching entries only: of 5000 matches the last
        // 1000 are shown, of 20 matches all 20.
        const QString where = condition.isAll() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
        // The latest entries only: found along the order of their numbers
        // from the end, however long the trail.
        const Condition latest = Condition::raw(QStringLiteral("rowid IN (SELECT rowid FROM %1%2 ORDER BY %3 DESC LIMIT %4)")
                                                    .arg(def.qualifiedName(store.backend()), where, quoted(T::sequence))
                                                    .arg(kShown),
                                                condition.values);
        // The subquery picks entries from the end in descending order; this outer order turns them
        // round again, so the newest entry is the last row.
        m_grid->setResultSet(store.table(Tables::trail).query(latest, Order::by(T::sequence)));
        GridOutput::of(m_grid)->setConditions(said.isEmpty() ? QStringLiteral("全部") : said.join(QStringLiteral("，")));
        // Connected after every load because a view given a new model also gets a new selection
        // model. The unique connection prevents a second link to the same one, which would run
        // showSides() twice for each change.
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TrailView::showSides,
                Qt::UniqueConnection);
        // Needed when nothing matches: no row is then selected, and the panes would go on showing
        // the previous entry.
        m_before->clear();
        m_after->clear();
        // Making the newest row current triggers showSides(), so the panes are filled without a
        // click. The connection above must already exist for that.
        if (const qint64 rows = m_grid->resultSet()->size(); rows > 0) {
            m_grid->scrollToBottom();
            m_grid->setCurrentIndex(m_grid->model()->index(int(rows - 1), 0));
        }
    }

    void showSides(const QModelIndex &current)
    {
        // The current row can also be lost, and the signal then carries an invalid index; the
        // panes keep their text in that case.
        if (!current.isValid() || !m_grid->resultSet())
            return;
        const Row row = m_grid->resultSet()->row(current.row());
        m_before->setPlainText(row.text(T::before));
        m_after->setPlainText(row.text(T::after));
    }

    void showChain(const Trail::ChainState &state) { m_chain->setText(state.text()); }

    void search()
    {
        guarded(this, [this] {
            Condition condition;
            QStringList said;
            // The user has already been told about the bad date; the grid keeps its former result.
            if (!conditions(condition, said))
                return;
            showEntries(condition, said);
            if (m_grid->resultSet()->isEmpty())
                Messages::notice(this, kTitle, QStringLiteral("无符合条件的记录！"));
        });
    }

    // Every entry from the first, with a window that tells how far it has
    // come and offers 取消.
    void checkAll()
    {
        ProgressWindow progress(this, kTitle);
        progress.setText(QStringLiteral("正在检查操作日志……"));
        bool stopped = false;
        // Cancelling only raises a flag; the check notices it the next time its callback runs.
        connect(&progress, &ProgressWindow::cancelRequested, &progress, [&] { stopped = true; });
        progress.show();
        Trail::ChainState state;
        const bool read = guarded(this, [&] {
            state = Trail::checkChain(Store::current(), 0, [&](qint64 done, qint64 total) {
                // Whole-number arithmetic: 250 of 1000 gives 25. An empty trail counts as 100 and
                // so avoids a division by zero.
                progress.setPercent(total > 0 ? int(100 * done / total) : 100);
                // The check runs on the window's own thread, so a click on 取消 can arrive only
                // while events are processed here. Returning false afterwards asks the check to
                // stop.
                QApplication::processEvents();
                return !stopped;
            });
        });
        progress.finish();
        if (!read)
            return;
        // A check that was stopped without finding a break gets its own wording, as its result
        // covers only part of the trail. A break found before the stop is still reported below as
        // usual.
        if (state.sound() && !state.whole) {
            m_chain->setText(QStringLiteral("检查已取消（已检查 %1 条记录）。").arg(state.checked));
            return;
        }
        showChain(state);
        Messages::notice(this, kTitle, state.text());
    }

    QLineEdit *m_from, *m_to, *m_operator, *m_window, *m_room, *m_voucher, *m_guest;
    QComboBox *m_table;
    ResultGrid *m_grid;
    QPlainTextEdit *m_before, *m_after;
    QLabel *m_chain;
};

} // namespace

VESTROLO_REGISTER_SCREEN("czrz", TrailView)

} // namespace vestrolo

#include "trailview.moc"
