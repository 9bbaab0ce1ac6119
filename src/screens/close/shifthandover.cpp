// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// jiaoban — 交班
// The shift handover: the clerk's movements since his last handover (or the
// day's start) by kind and method, the cash that should be in the drawer
// against the cash counted; 交班 records it and prints the handover with two
// signature lines. Earlier shifts are looked up and reprinted (the
// administrator sees every operator's).
#include "house/journal.h"
#include "house/reconcile.h"
#include "house/shift.h"
#include "screens/output/paperactions.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/journal.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/registry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

// Adds up the operator's open shift, compares the cash expected with the cash counted and records
// the handover. refresh loads the shift into m_figures, and showCash and correctMethod work from
// that copy, so it has to be loaded before they mean anything. handOver records the shift through
// the House and keeps the stored row in m_printed, which reprinting an earlier shift also sets;
// paper builds the printed form from such a row and its figures. The two free functions make and
// fill the read-only tables.
QTableWidget *grid(const QString &name, const QStringList &captions)
{
    auto *table = new QTableWidget(0, int(captions.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    return table;
}

// Counts and amounts stand right-aligned; every column as wide as its
// contents, so that a voucher is read whole.
void fill(QTableWidget *table, const std::vector<QStringList> &rows, const QList<int> &rightAligned)
{
    // The row count comes first: it removes rows left from a longer earlier fill and creates the
    // cells that setItem needs.
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (rightAligned.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // needs no cleanup here.
            table->setItem(r, c, item);
        }
    // Runs after the cells are set, because the widths are measured from what they contain.
    table->resizeColumnsToContents();
}

// The screen for the clerk logged in at this desk. Its input boxes belong to the clerk: refresh
// leaves float, count and successor alone, so a change on another desk does not wipe what is being
// typed.
class ShiftHandover : public Screen {
    Q_OBJECT
public:
    ShiftHandover() : Screen(QStringLiteral("jiaoban"), QStringLiteral("交班"))
    {
        m_operator = new QLabel;
        m_operator->setObjectName(Shifts::operatorName);
        m_start = new QLabel;
        m_start->setObjectName(Shifts::startTime);
        m_float = new FixedBox(FixedBox::AmountMask, Shifts::cashFloat);
        m_counted = new FixedBox(FixedBox::AmountMask, Shifts::counted);
        m_successor = new TextBox(Shifts::successor, 10);
        m_expected = new QLabel;
        m_expected->setObjectName(Shifts::expected);
        m_difference = new QLabel;
        m_difference->setObjectName(Shifts::difference);
        m_check = new QLabel;
        m_check->setObjectName(QStringLiteral("reconciliation"));
        m_check->setWordWrap(true);
        m_lines = grid(QStringLiteral("lines"), {QStringLiteral("类别"), QStringLiteral("付款方式"), QStringLiteral("笔数"),
                                                 QStringLiteral("金额")});
        m_movements = grid(QStringLiteral("movements"),
                           {QStringLiteral("流水号"), QStringLiteral("时间"), QStringLiteral("类别"), QStringLiteral("凭证/单位"),
                            QStringLiteral("金额"), QStringLiteral("付款方式")});
        m_method = new QComboBox;
        m_method->setObjectName(JournalLines::method);
        // The correction can pick just from this fixed list, so no free text is passed to
        // Journal::correctMethod as a method.
        m_method->addItems(PaymentMethod::all());
        m_earlier = new QComboBox;
        m_earlier->setObjectName(QStringLiteral("earlier"));

        auto *form = new QGridLayout;
        form->addWidget(new QLabel(QStringLiteral("操作员：")), 0, 0);
        form->addWidget(m_operator, 0, 1);
        form->addWidget(new QLabel(QStringLiteral("接班时间：")), 0, 2);
        form->addWidget(m_start, 0, 3);
        form->addWidget(new QLabel(QStringLiteral("备用金：")), 1, 0);
        form->addWidget(m_float, 1, 1);
        form->addWidget(new QLabel(QStringLiteral("应有现金：")), 1, 2);
        form->addWidget(m_expected, 1, 3);
        form->addWidget(new QLabel(QStringLiteral("实点现金：")), 2, 0);
        form->addWidget(m_counted, 2, 1);
        form->addWidget(new QLabel(QStringLiteral("差额：")), 2, 2);
        form->addWidget(m_difference, 2, 3);
        form->addWidget(new QLabel(QStringLiteral("接班人：")), 3, 0);
        form->addWidget(m_successor, 3, 1);
        form->addWidget(new QLabel(QStringLiteral("核对：")), 3, 2);
        form->addWidget(m_check, 3, 3);

        auto *handOver = new QPushButton(QStringLiteral("交 班"));
        auto *correct = new QPushButton(QStringLiteral("更正付款方式"));
        auto *reprint = new QPushButton(QStringLiteral("重印"));
        auto *exit = new QPushButton(QStringLiteral("退 出"));
        auto *correction = new QHBoxLayout;
        correction->addWidget(new QLabel(QStringLiteral("付款方式：")));
        correction->addWidget(m_method);
        correction->addWidget(correct);
        correction->addStretch();
        correction->addWidget(new QLabel(QStringLiteral("历史交班：")));
        correction->addWidget(m_earlier);
        correction->addWidget(reprint);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(handOver);
        buttons->addWidget(exit);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(m_lines);
        layout->addWidget(m_movements);
        layout->addLayout(correction);
        layout->addLayout(buttons);
        m_lines->setMinimumSize(600, 140);
        m_movements->setMinimumSize(600, 180);

        // Typing in either amount box recalculates from m_figures in memory, without a query for
        // each key.
        connect(m_counted, &QLineEdit::textChanged, this, &ShiftHandover::showCash);
        connect(m_float, &QLineEdit::textChanged, this, &ShiftHandover::showCash);
        connect(handOver, &QPushButton::clicked, this, &ShiftHandover::handOver);
        connect(correct, &QPushButton::clicked, this, &ShiftHandover::correctMethod);
        connect(reprint, &QPushButton::clicked, this, [this] {
            guarded(this, [&] {
                // The list is read again and the combo's position is used as an index into it.
                // This depends on refresh having filled the combo from the same call with the same
                // viewer, in the same order; a filter or sort added in one place is needed in the
                // other.
                const std::vector<Row> shifts = House::shiftsHandedOver(Store::current(), viewer());
                const int at = m_earlier->currentIndex();
                // The index is -1 when no earlier shift is listed, and the list just read may be
                // shorter than the combo.
                if (at < 0 || at >= int(shifts.size()))
                    return;
                // Kept so that the 交班表 paper action afterwards prints this same shift.
                m_printed = shifts[size_t(at)];
                PaperActions::run(this, PaperActions::Way::Preview, paper(*m_printed, House::shiftOf(Store::current(), *m_printed)));
            });
        });
        connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);
        PaperActions::add(this, {QStringLiteral("交班表"),
                                 [this]() -> std::optional<PaperDocument> {
                                     // Empty until a handover or a reprint on this screen has set
                                     // a shift; the figures are then worked out again from the
                                     // stored row.
                                     if (!m_printed)
                                         return std::nullopt;
                                     return paper(*m_printed, House::shiftOf(Store::current(), *m_printed));
                                 },
                                 QStringLiteral("尚未交班，无交班表可打印！"), true, false, {}});
        guarded(this, [&] {
            // The last counted cash is proposed as the float once, when the screen opens. It is
            // not done in refresh, which also runs on other desks' changes and would overwrite a
            // float the clerk has corrected.
            m_float->setValue(House::lastCounted(Store::current()));
            refresh();
        });
        followOtherDesks({JournalLines::table, Shifts::table}, [this] { refresh(); });
    }

private:
    QString operatorName() const { return RunState::instance().manager(); }
    // The administrator looks up every operator's shifts, an operator his own.
    QString viewer() const { return RunState::instance().purview() == 1 ? QString() : operatorName(); }

    // Reloads the open shift, both tables, the reconciliation and the list of earlier shifts. It
    // runs at the start, after a correction or handover, and when the journal or the shifts change
    // on another desk.
    void refresh()
    {
        Store &store = Store::current();
        // Replaced before anything is drawn, since the labels, both tables and showCash below all
        // read from it.
        m_figures = House::openShift(store, operatorName(), Clock::today());
        m_operator->setText(operatorName());
        m_start->setText(m_figures.startDate.toString(QStringLiteral("yyyy.MM.dd")) + u' ' + m_figures.startTime);
        std::vector<QStringList> lines;
        for (const House::ShiftLine &line : m_figures.lines)
            lines.push_back({line.kind, line.method, QString::number(line.count), line.amount.toString()});
        fill(m_lines, lines, {2, 3});
        std::vector<QStringList> movements;
        // One table row is added per movement, in the same order and with none skipped.
        // correctMethod uses the selected row as an index into m_figures.movements, so sorting or
        // filtering the table alone would correct the wrong line.
        for (const Row &row : m_figures.movements) {
            // The column serves two purposes: a movement without a voucher shows its unit. The
            // text is trimmed first, so a voucher of blanks counts as missing.
            const QString voucher = row.text(JournalLines::voucher).trimmed();
            movements.push_back({QString::number(row.integer(JournalLines::number)), row.text(JournalLines::time).trimmed(),
                                 row.text(JournalLines::kind).trimmed(),
                                 voucher.isEmpty() ? row.text(JournalLines::unit).trimmed() : voucher,
                                 row.fixed(JournalLines::amount).toString(), row.text(JournalLines::method).trimmed()});
        }
        fill(m_movements, movements, {0, 4});
        m_check->setText(House::reconciliationText(House::reconcile(store)));
        // Clearing drops the clerk's choice; once filled again, the combo stands on its first
        // entry.
        m_earlier->clear();
        for (const Row &shift : House::shiftsHandedOver(store, viewer()))
            m_earlier->addItem(QStringLiteral("%1 %2 %3").arg(shift.text(Shifts::operatorName).trimmed(),
                                                              shift.date(Shifts::date).toString(QStringLiteral("yyyy.MM.dd")),
                                                              shift.text(Shifts::time).trimmed()));
        // Needed because new figures change the expected cash without any text box changing, so
        // the textChanged connections would not fire.
        showCash();
    }

    // Shows the expected cash and the difference, counted minus expected. With 1200.00 expected
    // and 1150.00 counted the difference is -50.00, so a shortage is negative and a surplus
    // positive. These are for display; handOver does not pass them on.
    void showCash()
    {
        const Fixed2 expected = House::expectedCash(m_float->value(), m_figures);
        m_expected->setText(expected.toString());
        m_difference->setText((m_counted->value() - expected).toString());
    }

    // Changes the payment method of the selected movement to the one chosen in the combo. The
    // House decides whether the change is allowed.
    void correctMethod()
    {
        const int row = m_movements->currentRow();
        // currentRow is -1 when nothing is selected. The upper bound keeps the index inside
        // m_figures.movements, which is read right after.
        if (row < 0 || row >= int(m_figures.movements.size())) {
            Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请先选择要更正的流水！"));
            return;
        }
        // Taken from the loaded row and before the store is touched, so the change is addressed by
        // journal number and not by a table position that a refresh could shift.
        const qint64 number = m_figures.movements[size_t(row)].integer(JournalLines::number);
        guarded(this, [&] {
            // `after` comes from the same openShift result that listed the movement, so the House
            // gets the bound belonging to the shift on screen.
            const House::Outcome<House::Done> outcome =
                House::Journal::correctMethod(Store::current(), number, m_method->currentText(), m_figures.after);
            if (!outcome.isDone())
                Messages::notice(this, outcome.refusal().title, outcome.refusal().text);
            // Also runs after a refusal, so the clerk sees the journal's present state before
            // trying again.
            refresh();
        });
    }

    // Records the shift after a confirmation, then previews its paper and prepares the screen for
    // the next shift.
    void handOver()
    {
        if (!Messages::question(this, QStringLiteral("交班"), QStringLiteral("确定交班吗？")))
            return;
        guarded(this, [&] {
            // Just the clerk's entries, the operator and the date go in. The totals on the screen
            // are not sent: the recorded shift and its figures come back in the outcome, and
            // notice and paper use those.
            const House::Outcome<House::HandedOver> outcome = House::handOver(
                Store::current(), {operatorName(), Clock::today(), m_float->value(), m_counted->value(), m_successor->text()});
            if (!outcome.isDone()) {
                Messages::notice(this, outcome.refusal().title, outcome.refusal().text);
                // Leaving without a refresh or reset keeps the float, count and successor for
                // another attempt.
                return;
            }
            // Set before the notice and the preview, so the shift can be printed again from the
            // paper action once they are closed.
            m_printed = outcome.done().shift;
            Messages::notice(this, QStringLiteral("信息窗口"),
                             QStringLiteral("交班完毕，差额%1。").arg(outcome.done().shift.fixed(Shifts::difference).toString()));
            PaperActions::run(this, PaperActions::Way::Preview, paper(*m_printed, outcome.done().figures));
            // The cash counted stays in the drawer as the next float: 1150.00 counted becomes a
            // float of 1150.00. It has to be copied before the next line sets the count to zero.
            m_float->setValue(m_counted->value());
            m_counted->setValue(Fixed2());
            // The handover starts a new open shift and adds an earlier one, so the figures, both
            // tables and the history are read anew.
            refresh();
        });
    }

    // Builds the handover paper from its arguments alone. Being static, it cannot pick up boxes or
    // figures from the screen, so a reprint of an old shift does not mix with the current one.
    static PaperDocument paper(const Row &shift, const House::ShiftFigures &figures)
    {
        PaperDocument document;
        document.name = QStringLiteral("交班表");
        document.title = QStringLiteral("交班表");
        // Date and time are separate columns of the shift; this joins them, for example as
        // 2026.03.05 followed by the trimmed time.
        const auto day = [&](const QString &date, const QString &time) -> QString {
            return shift.date(date).toString(QStringLiteral("yyyy.MM.dd")) + u' ' + shift.text(time).trimmed();
        };
        PaperBlock &head = document.add();
        // The amounts are the stored ones, not recalculated, so the paper shows what was recorded
        // at the handover.
        head.fields = {{QStringLiteral("交班人"), shift.text(Shifts::operatorName).trimmed()},
                       {QStringLiteral("接班人"), shift.text(Shifts::successor).trimmed()},
                       {QStringLiteral("接班时间"), day(Shifts::startDate, Shifts::startTime)},
                       {QStringLiteral("交班时间"), day(Shifts::date, Shifts::time)},
                       {QStringLiteral("备用金"), shift.fixed(Shifts::cashFloat).toString()},
                       {QStringLiteral("应有现金"), shift.fixed(Shifts::expected).toString()},
                       {QStringLiteral("实点现金"), shift.fixed(Shifts::counted).toString()},
                       {QStringLiteral("差额"), shift.fixed(Shifts::difference).toString()}};
        PaperBlock &lines = document.add(QStringLiteral("收付款汇总"));
        PaperTable table;
        table.captions = {QStringLiteral("类别"), QStringLiteral("付款方式"), QStringLiteral("笔数"), QStringLiteral("金额")};
        // One flag per caption, in the same order; the count and amount columns are the ones
        // refresh also aligns right.
        table.rightAligned = {false, false, true, true};
        for (const House::ShiftLine &line : figures.lines)
            table.rows.push_back({line.kind, line.method, QString::number(line.count), line.amount.toString()});
        lines.table = table;
        document.signatures = {QStringLiteral("交班人签字："), QStringLiteral("接班人签字：")};
        return document;
    }

    QLabel *m_operator, *m_start, *m_expected, *m_difference, *m_check;
    FixedBox *m_float, *m_counted;
    TextBox *m_successor;
    QTableWidget *m_lines, *m_movements;
    QComboBox *m_method, *m_earlier;
    // The open shift as last loaded by refresh; the rows of m_movements are positions in its
    // movements.
    House::ShiftFigures m_figures;
    // The stored row of the shift last handed over or reprinted here, empty before that.
    std::optional<Row> m_printed;
};

} // namespace

// The key repeats the id passed to Screen in the constructor.
VESTROLO_REGISTER_SCREEN("jiaoban", ShiftHandover)

} // namespace vestrolo

#include "shifthandover.moc"
