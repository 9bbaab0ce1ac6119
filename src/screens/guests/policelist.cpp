// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zkdjb — 住客登记表
#include "screens/guests/policelist.h"

#include "screens/guests/gueststay.h"
#include "screens/output/paperactions.h"
#include "store/clock.h"
#include "store/runstate.h"
#include "store/sql/store.h"
#include "store/tables/purview.h"
#include "widgets/boxes.h"
#include "widgets/messages.h"
#include "widgets/output/outputdialogs.h"
#include "widgets/output/printing.h"
#include "widgets/output/tableexport.h"
#include "widgets/output/xlsxbook.h"
#include "widgets/registry.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vestrolo {

namespace {
// Lists the guests of one chosen day in a grid and gives the same lines out as a printed paper, a
// CSV file or an XLSX workbook. The load step fetches the lines and keeps them with their day;
// printing and exporting work from that kept pair, not from the date box, so a date typed but not
// yet queried changes nothing given out. The grid passes ID numbers through the register's display
// rule, while paper and files take the cells as they come, so both first check the operator's
// right.
const QString kTitle = QStringLiteral("住客登记表");

WindowTraits listTraits()
{
    WindowTraits traits;
    traits.fixedSize = false;
    return traits;
}

// The list's columns for the workbook: text, as the police's system takes it.
const TableDef &sheetColumns()
{
    // Built once, on the first call, and kept for the rest of the run, so the reference returned
    // stays good.
    static const TableDef def = [] {
        TableDef t;
        t.name = kTitle;
        for (const QString &caption : PoliceList::captions())
            t.columns.push_back({caption, ColumnType::Text, 30});
        return t;
    }();
    return def;
}

// Writes every row, captions included, as UTF-8 lines. On failure it returns false with the reason
// in error, which must not be null.
bool writeCsv(const QString &path, const std::vector<QStringList> &rows, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed export
    // leaves an existing file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The byte order mark lets Excel recognise UTF-8; without it the Chinese text may be read in
    // the local code page.
    QByteArray text("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << TableExport::csvField(cell);
        text += fields.join(u',').toUtf8() + "\r\n";
    }
    file.write(text);
    // The result of the write needs no check of its own: after a write error commit fails too.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Takes the same rows as the CSV writer, with captions at index 0. No row may have more cells than
// there are captions, since each cell looks up its column by position.
bool writeXlsx(const QString &path, const std::vector<QStringList> &rows, QString *error)
{
    XlsxBook book(path, kTitle, sheetColumns());
    if (!book.isOpen()) {
        *error = book.error();
        return false;
    }
    // The first row is the captions, which the workbook writes itself.
    for (size_t r = 1; r < rows.size(); ++r) {
        std::vector<SheetCell> cells;
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            cells.push_back(sheetCell(sheetColumns().columns[size_t(c)], rows[r][c]));
        if (!book.add(std::move(cells))) {
            *error = book.error();
            return false;
        }
    }
    if (!book.finish()) {
        *error = book.error();
        return false;
    }
    return true;
}

} // namespace

PoliceListScreen::PoliceListScreen() : Screen(QStringLiteral("zkdjb"), kTitle, listTraits())
{
    m_day = new DateBox(QStringLiteral("day"));
    m_day->setMaximumWidth(120);
    auto *show = new QPushButton(QStringLiteral("查询"));
    show->setObjectName(QStringLiteral("show"));
    auto *csv = new QPushButton(QStringLiteral("导出CSV..."));
    csv->setObjectName(QStringLiteral("exportCsv"));
    auto *xlsx = new QPushButton(QStringLiteral("导出Excel..."));
    xlsx->setObjectName(QStringLiteral("exportXlsx"));
    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("exit"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期：")));
    top->addWidget(m_day);
    top->addWidget(show);
    top->addStretch();

    // The column count comes from the captions, so the cells of a line must follow their order.
    m_list = new QTableWidget(0, int(PoliceList::captions().size()));
    m_list->setObjectName(QStringLiteral("guests"));
    m_list->setHorizontalHeaderLabels(PoliceList::captions());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->setMinimumSize(760, 300);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(csv);
    buttons->addWidget(xlsx);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("每位住客一行，供交公安机关或录入其系统；本程序不上传。")));
    layout->addLayout(buttons);

    connect(show, &QPushButton::clicked, this, &PoliceListScreen::load);
    connect(csv, &QPushButton::clicked, this, [this] { exportTo(true); });
    connect(xlsx, &QPushButton::clicked, this, [this] { exportTo(false); });
    connect(exit, &QPushButton::clicked, this, &Screen::closeScreen);

    PaperActions::Document paper;
    paper.what = kTitle;
    paper.printKey = true;
    paper.missing = QStringLiteral("请先查询，再打印住客登记表！");
    // Runs when a paper is wanted, not now, so it sees the day and lines of the latest successful
    // query. It gives no document before such a query or without the right.
    paper.build = [this]() -> std::optional<PaperDocument> {
        if (!m_shownDay.isValid() || !mayGiveOut())
            return std::nullopt;
        PaperDocument d;
        d.name = kTitle + u'-' + m_shownDay.toString(QStringLiteral("yyyyMMdd"));
        d.title = kTitle;
        d.add().fields = {{QStringLiteral("日期"), Printing::dateText(m_shownDay)},
                          {QStringLiteral("人数"), QString::number(m_lines.size())}};
        PaperTable table;
        table.captions = PoliceList::captions();
        for (const PoliceList::Line &line : m_lines)
            table.rows.push_back(PoliceList::cells(line));
        d.add().table = table;
        return d;
    };
    PaperActions::add(this, paper);

    // The first query reads the date box and fills the grid, so it comes after both are set up.
    m_day->setDate(Clock::today());
    load();
}

void PoliceListScreen::load()
{
    const QDate day = m_day->date();
    if (!day.isValid()) {
        Messages::notice(this, kTitle, QStringLiteral("请输入日期！"));
        m_day->setFocus();
        return;
    }
    std::vector<PoliceList::Line> lines;
    // The lines go into a local first: when the query fails, the grid, the kept lines and their
    // day all still belong together.
    if (!guarded(this, [&] { lines = PoliceList::lines(Store::current(), day); }))
        return;
    m_lines = std::move(lines);
    m_shownDay = day;
    m_list->setRowCount(int(m_lines.size()));
    // The caption must match one in the list exactly; otherwise the index is -1 and the cell
    // access below is out of range.
    const int numberColumn = int(PoliceList::captions().indexOf(QStringLiteral("证件号码")));
    for (size_t r = 0; r < m_lines.size(); ++r) {
        QStringList cells = PoliceList::cells(m_lines[r]);
        // Only this copy of the cells is changed; the kept lines hold the number as loaded.
        cells[numberColumn] = GuestStayWindow::shownNumber(cells[numberColumn]);
        for (int c = 0; c < cells.size(); ++c)
            m_list->setItem(int(r), c, new QTableWidgetItem(cells[c]));
    }
    m_list->resizeColumnsToContents();
}

// Asks for the flag anew at each print or export, and tells the operator when it is refused.
bool PoliceListScreen::mayGiveOut()
{
    if (RunState::instance().flag(Purview::records))
        return true;
    Messages::notice(this, QStringLiteral("操作失败！"), QStringLiteral("没有客史档案的权限，不能打印或导出住客登记表！"));
    return false;
}

void PoliceListScreen::exportTo(bool csv)
{
    if (!m_shownDay.isValid() || !mayGiveOut())
        return;
    const QString suffix = csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    // For 5 March 2026 the name offered is 住客登记表-20260305, with the suffix added after it.
    const QString name = OutputDialogs::safeFileName(kTitle + u'-' + m_shownDay.toString(QStringLiteral("yyyyMMdd")));
    QString chosen;
    QString path = OutputDialogs::backend().saveFileName(
        this, QStringLiteral("导出 - ") + kTitle, OutputDialogs::folder() + u'/' + name + suffix,
        {csv ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("Excel 工作簿 (*.xlsx)")}, &chosen);
    if (path.isEmpty())
        return;
    // A name typed as "list.CSV" stays as it is, while "list.txt" becomes "list.txt.csv".
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    // The captions take row 0: the CSV writer puts them out as its header and the workbook writer
    // skips them. The count reported at the end is of guests, without this row.
    std::vector<QStringList> rows{PoliceList::captions()};
    for (const PoliceList::Line &line : m_lines)
        rows.push_back(PoliceList::cells(line));
    QString error;
    if (!(csv ? writeCsv(path, rows, &error) : writeXlsx(path, rows, &error))) {
        Messages::notice(this, QStringLiteral("操作失败！"),
                         QStringLiteral("无法写入文件%1：%2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // Reached only after a complete write, so a folder that failed is not remembered.
    OutputDialogs::rememberFolder(path);
    Messages::notice(this, QStringLiteral("操作成功！"),
                     QStringLiteral("数据导出完毕，共%1条记录：%2").arg(m_lines.size()).arg(QDir::toNativeSeparators(path)));
}

VESTROLO_REGISTER_SCREEN("zkdjb", PoliceListScreen)

} // namespace vestrolo
