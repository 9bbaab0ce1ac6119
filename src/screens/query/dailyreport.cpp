// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// yyrb — 营业日报
// The daily report `yyrb`: the figures of one business day (guests, rooms,
// revenue, surcharges, deposits, credit) and a chart of the occupancy rate
// and the room revenue of the thirty days up to it. It only reads.
#include "house/dailyreport.h"
#include "screens/output/documents.h"
#include "screens/output/paperactions.h"
#include "screens/output/trendchart.h"
#include "screens/patterns/queryscreen.h"
#include "store/clock.h"
#include "store/sql/store.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/printing.h"
#include "widgets/registry.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {

// Shows one business day's figures, a revenue table and a trend chart, and prints the report for
// the day in the date box. The constructor lays out empty labels from the sections of a blank
// Figures, then calls showDay(), which walks the sections of the real figures in the same order
// and fills the labels by position. showDay() and document() both take the day from the date box
// and read the store anew, so a printout doesn't reuse what is on view. The print buttons go
// through printReport(), which builds with document() and hands the result to PaperActions.
constexpr int kTrendDays = 30;

class DailyReportScreen : public Screen {
    Q_OBJECT
public:
    DailyReportScreen() : Screen(QStringLiteral("yyrb"), QStringLiteral("营业日报"), QueryScreen::windowTraits())
    {
        m_day = new DateBox(QStringLiteral("reportDay"));
        m_day->setFixedWidth(m_day->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 24);
        m_day->setDate(Clock::today());
        auto *label = new QLabel(QStringLiteral("营业日期："));
        label->setBuddy(m_day);
        auto *query = new QPushButton(QStringLiteral("查询"));
        query->setObjectName(QStringLiteral("query"));
        auto *preview = new QPushButton(QStringLiteral("打印预览"));
        auto *print = new QPushButton(QStringLiteral("打印"));
        auto *pdf = new QPushButton(QStringLiteral("输出PDF"));
        auto *exit = new QPushButton(QStringLiteral("退出"));
        auto *top = new QHBoxLayout;
        top->addWidget(label);
        top->addWidget(m_day);
        top->addSpacing(12);
        for (QPushButton *b : {query, preview, print, pdf, exit}) {
            b->setAutoDefault(false);
            b->setMinimumWidth(80);
            top->addWidget(b);
            if (b == query)
                top->addStretch();
        }

        // The figures, a group for each part of the day.
        auto *figures = new QGridLayout;
        figures->setHorizontalSpacing(12);
        // Blank figures are enough to get the captions and field names. The labels are made just
        // once, so reportSections() has to give the same sections and fields whatever the figures.
        const std::vector<Documents::Section> sections = Documents::reportSections(DailyReport::Figures{});
        for (size_t i = 0; i < sections.size(); ++i) {
            auto *group = new QGroupBox(sections[i].caption);
            auto *pairs = new QGridLayout(group);
            pairs->setVerticalSpacing(4);
            for (size_t k = 0; k < sections[i].fields.size(); ++k) {
                const QString &name = sections[i].fields[k].first;
                auto *value = new QLabel;
                value->setObjectName(name);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                value->setMinimumWidth(80);
                value->setTextInteractionFlags(Qt::TextSelectableByMouse);
                m_values.push_back(value);
                pairs->addWidget(new QLabel(name + QStringLiteral("：")), int(k), 0);
                pairs->addWidget(value, int(k), 1);
            }
            pairs->setRowStretch(int(sections[i].fields.size()), 1);
            figures->addWidget(group, 0, int(i));
        }

        m_byKind = new QTableWidget(0, 4);
        m_byKind->setObjectName(QStringLiteral("byKind"));
        m_byKind->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_byKind->setSelectionMode(QAbstractItemView::NoSelection);
        m_byKind->verticalHeader()->hide();
        m_byKind->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_byKind->setHorizontalHeaderLabels(Documents::revenueTable(DailyReport::Figures{}).captions);
        m_byKind->setMinimumWidth(360);
        // No scroll bars are needed, since showDay() sets the height to fit all the rows.
        m_byKind->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_byKind->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_byKind->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        auto *kinds = new QGroupBox(QStringLiteral("客房收入（按结款方式）"));
        auto *kindsLayout = new QVBoxLayout(kinds);
        kindsLayout->addWidget(m_byKind);
        kindsLayout->addStretch();

        m_chart = new QChartView;
        m_chart->setObjectName(QStringLiteral("chart"));
        m_chart->setRenderHint(QPainter::Antialiasing);
        m_chart->setMinimumSize(560, 320);
        // As high as the window leaves it, not as the chart would like.
        m_chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

        auto *lower = new QHBoxLayout;
        lower->addWidget(kinds);
        lower->addWidget(m_chart, 1);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(10);
        layout->addLayout(top);
        layout->addLayout(figures);
        layout->addLayout(lower, 1);

        connect(query, &QPushButton::clicked, this, &DailyReportScreen::showDay);
        // An invalid date is passed over here, so emptying the box doesn't raise the notice that
        // showDay() gives on a press of "查询".
        connect(m_day, &DateBox::dateEdited, this, [this](const QDate &day) {
            if (day.isValid())
                showDay();
        });
        connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

        PaperActions::Document report;
        report.what = QStringLiteral("营业日报");
        // Runs when a document is wanted, so it takes the day in the box at that moment, not the
        // one at opening.
        report.build = [this] { return document(); };
        report.missing = QStringLiteral("请输入营业日期！");
        report.printKey = true;
        PaperActions::add(this, report);
        // The capture way = way copies the value, since C++17 doesn't let a lambda capture a
        // structured binding by name, and a reference would outlive the loop.
        for (const auto &[button, way] : {std::pair{preview, PaperActions::Way::Preview},
                                          std::pair{print, PaperActions::Way::Print}, std::pair{pdf, PaperActions::Way::Pdf}})
            connect(button, &QPushButton::clicked, this, [this, way = way] { printReport(way); });
        // Comes last because it writes to m_values, m_byKind and m_chart, which must all exist by
        // then.
        showDay();
    }

private:
    void showDay()
    {
        if (m_day->isEmpty()) {
            Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请输入营业日期！"));
            m_day->setFocus();
            return;
        }
        guarded(this, [this] {
            Store &store = Store::current();
            const DailyReport::Figures figures = DailyReport::figures(store, m_day->date());
            // Counts on across section borders: with sections of 3 and 2 fields, the second begins
            // at m_values[3]. A field more than at construction would index past the end.
            size_t at = 0;
            for (const Documents::Section &section : Documents::reportSections(figures))
                for (const auto &field : section.fields)
                    m_values[at++]->setText(field.second);
            const PaperTable kinds = Documents::revenueTable(figures);
            std::vector<QStringList> rows = kinds.rows;
            // The totals become the last row, which the test on r + 1 below picks out for bold
            // type: with 3 rows of kinds there are 4 in all, and r = 3 is bold.
            rows.push_back(kinds.totals);
            // The rows have to exist before setItem() can place anything in them. An item left
            // from the day shown before is deleted as the new one replaces it.
            m_byKind->setRowCount(int(rows.size()));
            for (size_t r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c) {
                    auto *item = new QTableWidgetItem(rows[r][c]);
                    item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
                    if (r + 1 == rows.size()) {
                        QFont bold = item->font();
                        bold.setBold(true);
                        item->setFont(bold);
                    }
                    m_byKind->setItem(int(r), c, item);
                }
            // Header, frame above and below, and the sum of the row heights, which the hidden
            // vertical header still measures: 25 + 2 * 1 + 4 * 30 gives 147 pixels.
            m_byKind->setFixedHeight(m_byKind->horizontalHeader()->height() + 2 * m_byKind->frameWidth()
                                     + m_byKind->verticalHeader()->length());
            // setChart() releases the former chart to the caller, so it is fetched first and
            // deleted after the swap. Until the new chart is in place, the view still uses the old
            // one.
            QChart *old = m_chart->chart();
            m_chart->setChart(TrendChart::make(DailyReport::trend(store, m_day->date(), kTrendDays), font()));
            delete old;
        });
    }

    std::optional<PaperDocument> document() const
    {
        if (m_day->isEmpty())
            return std::nullopt;
        Store &store = Store::current();
        // Read once for both the document and its picture, so the two show the same points.
        const std::vector<DailyReport::DayPoint> trend = DailyReport::trend(store, m_day->date(), kTrendDays);
        return Documents::dailyReport(Documents::Letterhead::read(store), DailyReport::figures(store, m_day->date()), trend,
                                      TrendChart::picture(trend, QSize(2400, 1050), Printing::font(9)));
    }

    // Stops in two cases: guarded() returns false when building failed, and an empty result means
    // there is no date, which gets the notice here.
    void printReport(PaperActions::Way way)
    {
        std::optional<PaperDocument> report;
        if (!guarded(this, [&] { report = document(); }))
            return;
        if (!report) {
            Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("请输入营业日期！"));
            m_day->setFocus();
            return;
        }
        PaperActions::run(this, way, *report);
    }

    DateBox *m_day;
    std::vector<QLabel *> m_values;
    QTableWidget *m_byKind;
    QChartView *m_chart;
};

} // namespace

VESTROLO_REGISTER_SCREEN("yyrb", DailyReportScreen)

} // namespace vestrolo

#include "dailyreport.moc"
