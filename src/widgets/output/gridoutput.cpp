// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/output/gridoutput.h"

#include "store/clock.h"
#include "store/sql/resultset.h"
#include "widgets/messages.h"
#include "widgets/output/gridprint.h"
#include "widgets/output/outputdialogs.h"
#include "widgets/progress.h"
#include "widgets/resultgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace vestrolo {

namespace {

// Gives a grid its context menu and a screen its print and export keys, both leading to the same
// preview and export code. GridOutput is a child of its grid and works on the grid's current
// result set. ScreenOutput is a child of its screen and hands a key press to the screen's own
// document handler or, without one, to the GridOutput of the current grid. Exports by either route
// pass through exportToFile, which settles path and format before it calls the writer. The two
// classes find each other by object name among direct children.
const QString kCsvFilter = QStringLiteral("CSV 文件 (*.csv)");
const QString kXlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");

QString suffixOf(TableExport::Format format)
{
    return format == TableExport::Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
}

} // namespace

// --- a grid --------------------------------------------------------------------

GridOutput::GridOutput(ResultGrid *grid) : QObject(grid), m_grid(grid)
{
    // GridOutput::of looks this object up by the name set here, so the two strings must stay
    // equal.
    setObjectName(QStringLiteral("gridOutput"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { showMenu(pos, m_grid->viewport()->mapToGlobal(pos)); });
    // The conditions belong to the result they describe.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { m_conditions.clear(); });
}

GridOutput *GridOutput::of(const ResultGrid *grid)
{
    return grid ? grid->findChild<GridOutput *>(QStringLiteral("gridOutput"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The nearest non-empty window title counts, starting with the grid itself and climbing its
// parents, so a titled panel around the grid wins over the window that holds both.
QString GridOutput::title() const
{
    for (const QWidget *w = m_grid; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w->windowTitle();
    return QStringLiteral("Vestrolo");
}

void GridOutput::addRowAction(const QString &text, std::function<void(const Row &)> act)
{
    m_entries.push_back({text, std::move(act), true});
}

// The action is wrapped to take and ignore a Row, so that both kinds of entry share one list and
// one call in showMenu.
void GridOutput::addAction(const QString &text, std::function<void()> act)
{
    m_entries.push_back({text, [act = std::move(act)](const Row &) { act(); }, false});
}

// Builds a new menu each time, so entries added since the last opening appear. With a null global
// point the menu is not popped up, and the caller gets it ready built.
QMenu *GridOutput::showMenu(const QPoint &viewportPos, const QPoint &global)
{
    const QModelIndex at = m_grid->indexAt(viewportPos);
    if (at.isValid())
        m_grid->setCurrentIndex(at);
    auto *menu = new QMenu(m_grid);
    menu->setObjectName(QStringLiteral("gridMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool onRow = at.isValid();
    // Copied into the handlers below, as the index itself is not kept. It is -1 off the rows,
    // where the entries that would use it are disabled.
    const qint64 rowIndex = at.row();
    for (const Entry &entry : m_entries) {
        QAction *action = menu->addAction(entry.text);
        action->setEnabled(onRow || !entry.needsRow);
        // The row is read only when the entry is chosen. If reading it throws, guarded shows a
        // notice and act is not called; an entry that needs no row gets an empty one. The action
        // itself runs outside guarded.
        connect(action, &QAction::triggered, this, [this, act = entry.act, needsRow = entry.needsRow, rowIndex] {
            Row row;
            if (!needsRow || guarded(m_grid, [&] { row = m_grid->resultModel()->rowAt(rowIndex); }))
                act(row);
        });
    }
    if (!m_entries.empty())
        menu->addSeparator();
    // The keys show beside the entries they stand for on this screen.
    ScreenOutput *keys = nullptr;
    // Climbs from the grid to the nearest ancestor that has a ScreenOutput of its own, so with
    // nested screens the innermost one supplies the keys.
    for (QWidget *w = m_grid->parentWidget(); w && !keys; w = w->parentWidget())
        keys = w->findChild<ScreenOutput *>(QStringLiteral("screenOutput"), Qt::FindDirectChildrenOnly);
    QAction *preview = menu->addAction(QStringLiteral("打印预览..."), this, &GridOutput::preview);
    // On a screen with a document the print key goes to that document and not to the grid, so the
    // key is not shown here.
    if (keys && !keys->hasDocument())
        preview->setShortcut(keys->printAction()->shortcut());
    QAction *print = menu->addAction(QStringLiteral("打印..."), this, &GridOutput::print);
    QAction *pdf = menu->addAction(QStringLiteral("输出PDF..."), this, &GridOutput::savePdf);
    menu->addSeparator();
    QAction *csv = menu->addAction(QStringLiteral("导出CSV..."), this, [this] { exportRows(TableExport::Format::Csv); });
    QAction *xlsx = menu->addAction(QStringLiteral("导出Excel..."), this, [this] { exportRows(TableExport::Format::Xlsx); });
    if (keys)
        xlsx->setShortcut(keys->exportAction()->shortcut());
    // Some platform styles leave shortcuts out of context menus unless the action asks for them.
    for (QAction *a : menu->actions())
        a->setShortcutVisibleInContextMenu(true);
    // Tests for a result set, not for its rows: a query that found nothing still leaves these
    // entries enabled.
    const bool hasRows = bool(m_grid->resultSet());
    for (QAction *a : {preview, print, pdf, csv, xlsx})
        a->setEnabled(hasRows);
    if (!global.isNull())
        menu->popup(global);
    return menu;
}

void GridOutput::preview()
{
    // The shared pointer keeps this result alive while the preview is open, even if the grid is
    // given another one meanwhile.
    const std::shared_ptr<ResultSet> rows = m_grid->resultSet();
    if (!rows)
        return;
    guarded(m_grid, [&] {
        GridTablePrintable table(rows, title(), m_conditions);
        Printing::preview(m_grid, table);
    });
}

void GridOutput::print()
{
    const std::shared_ptr<ResultSet> rows = m_grid->resultSet();
    if (!rows)
        return;
    guarded(m_grid, [&] {
        GridTablePrintable table(rows, title(), m_conditions);
        Printing::print(m_grid, table);
    });
}

void GridOutput::savePdf()
{
    const std::shared_ptr<ResultSet> rows = m_grid->resultSet();
    if (!rows)
        return;
    guarded(m_grid, [&] {
        GridTablePrintable table(rows, title(), m_conditions);
        Printing::savePdf(m_grid, table);
    });
}

void GridOutput::exportRows(std::optional<TableExport::Format> format)
{
    const std::shared_ptr<ResultSet> rows = m_grid->resultSet();
    if (!rows)
        return;
    // The callback runs inside exportToFile once a path is chosen, so the progress display does
    // not appear while the file dialog is open, and the captured references are still valid.
    exportToFile(m_grid, title(), format, [&](TableExport::Format chosen, const QString &path) {
        Progress progress(m_grid, QStringLiteral("正在导出%1条记录……").arg(rows->size()), rows->size());
        return TableExport::write(*rows, chosen, path, title(),
                                  [&progress](qint64 done, qint64 total) { return progress.advance(done, total); });
    });
}

// Asks for a path, settles the format, runs write and reports the outcome. An empty format means
// that the user decides between the two; a given one restricts the dialog to its own filter.
void exportToFile(QWidget *parent, const QString &title, std::optional<TableExport::Format> format, const ExportWrite &write)
{
    const QString name = OutputDialogs::safeFileName(title + u'-' + Clock::today().toString(QStringLiteral("yyyyMMdd")));
    const TableExport::Format proposedFormat = format.value_or(TableExport::Format::Xlsx);
    const QStringList filters = !format                               ? QStringList{kXlsxFilter, kCsvFilter}
                                : *format == TableExport::Format::Csv ? QStringList{kCsvFilter}
                                                                      : QStringList{kXlsxFilter};
    QString chosenFilter;
    QString path = OutputDialogs::backend().saveFileName(parent, QStringLiteral("导出 - ") + title,
                                                         OutputDialogs::folder() + u'/' + name + suffixOf(proposedFormat),
                                                         filters, &chosenFilter);
    if (path.isEmpty())
        return;
    // An entry of one format writes that format; Ctrl+E lets the name typed
    // decide, and without a known ending the filter chosen.
    TableExport::Format chosen = proposedFormat;
    // A given format stands whatever name is typed. Otherwise "a.CSV" is written as CSV, since
    // case does not count, "a.xlsx" keeps the proposed Excel format, and "a.txt" follows the
    // filter.
    if (format) {
        chosen = *format;
    } else if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        chosen = TableExport::Format::Csv;
    } else if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        chosen = chosenFilter == kCsvFilter ? TableExport::Format::Csv : TableExport::Format::Xlsx;
    }
    // Completes the name, so that the ending always agrees with the content: "a" becomes "a.xlsx",
    // and "a.xlsx" typed for a CSV export becomes "a.xlsx.csv".
    if (!path.endsWith(suffixOf(chosen), Qt::CaseInsensitive))
        path += suffixOf(chosen);

    TableExport::Outcome outcome;
    const bool ran = guarded(parent, [&] { outcome = write(chosen, path); });
    // When write threw, guarded has already told the user; a cancelled export ends without a
    // notice. Both must be ruled out before written is looked at, or they would be reported as a
    // failed file.
    if (!ran || outcome.cancelled)
        return;
    if (!outcome.written) {
        Messages::notice(parent, QStringLiteral("操作失败！"),
                         QStringLiteral("无法写入文件%1：%2").arg(QDir::toNativeSeparators(path), outcome.error),
                         outcome.details);
        return;
    }
    // Reached only after a successful write, so a folder that could not be written to is not
    // remembered.
    OutputDialogs::rememberFolder(path);
    Messages::notice(parent, QStringLiteral("操作成功！"),
                     QStringLiteral("数据导出完毕，共%1条记录：%2").arg(outcome.rows).arg(QDir::toNativeSeparators(path)));
}

// --- a screen's keys ---------------------------------------------------------------

namespace {
// Ctrl+E is "end of line" in a one-line box under the X11 key bindings, and
// the box would take it before its screen's export key. Where the screen has
// a grid to export, the export key wins (End still ends the line).
class ExportKeyInBoxes : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride before it tries the shortcuts, and a box that accepts it keeps
        // the key for itself. Swallowing the event here leaves the key to the screen's export
        // action.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        // A combo box without an editable line has no text cursor to move, so its events pass
        // through.
        const auto *combo = qobject_cast<QComboBox *>(watched);
        if (!qobject_cast<QLineEdit *>(watched) && !(combo && combo->isEditable()))
            return false;
        if (static_cast<QKeyEvent *>(event)->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_E))
            return false;
        // The checks above let only line edits and combo boxes through, so the cast to QWidget
        // holds. The nearest ancestor with a ScreenOutput decides alone: if it has nothing to
        // export, the box keeps the key and outer screens are not asked.
        for (QWidget *w = static_cast<QWidget *>(watched)->parentWidget(); w; w = w->parentWidget())
            if (auto *keys = w->findChild<ScreenOutput *>(QStringLiteral("screenOutput"), Qt::FindDirectChildrenOnly))
                return keys->currentGrid() != nullptr || keys->hasDocumentExport(); // true: the box does not claim the key
        return false;
    }
};
} // namespace

ScreenOutput::ScreenOutput(QWidget *screen) : QObject(screen), m_screen(screen)
{
    // The static initialiser runs once, so the first ScreenOutput installs the filter for the
    // whole application and later ones add no second. It needs qApp to exist by then.
    static ExportKeyInBoxes *const boxes = [] {
        auto *filter = new ExportKeyInBoxes(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(boxes);
    setObjectName(QStringLiteral("screenOutput"));
    m_print = new QAction(QStringLiteral("打印预览"), screen);
    m_print->setObjectName(QStringLiteral("printKey"));
    m_print->setShortcut(QKeySequence::Print);
    m_export = new QAction(QStringLiteral("导出"), screen);
    m_export->setObjectName(QStringLiteral("exportKey"));
    m_export->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    for (QAction *a : {m_print, m_export}) {
        // Only while the focus is in this screen: several screens are open
        // inside one main window.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        screen->addAction(a);
    }
    connect(m_print, &QAction::triggered, this, &ScreenOutput::printPressed);
    connect(m_export, &QAction::triggered, this, &ScreenOutput::exportPressed);
}

// Creates the ScreenOutput on first use and returns the same one afterwards. A second one on a
// screen would add the same shortcuts again, and Qt triggers neither of two actions whose
// shortcuts are ambiguous.
ScreenOutput *ScreenOutput::of(QWidget *screen)
{
    if (!screen)
        return nullptr;
    if (auto *existing = screen->findChild<ScreenOutput *>(QStringLiteral("screenOutput"), Qt::FindDirectChildrenOnly))
        return existing;
    return new ScreenOutput(screen);
}

// Prefers the grid that holds the focus, then the first visible one, then the first of all, and
// gives null on a screen without grids.
ResultGrid *ScreenOutput::currentGrid() const
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        // The focus may be in another screen of the same main window; the ancestor test keeps that
        // screen's grid from being taken for this one's.
        if (auto *grid = qobject_cast<ResultGrid *>(w); grid && m_screen->isAncestorOf(grid))
            return grid;
    }
    const QList<ResultGrid *> grids = m_screen->findChildren<ResultGrid *>();
    for (ResultGrid *grid : grids)
        if (grid->isVisible())
            return grid;
    return grids.isEmpty() ? nullptr : grids.first();
}

void ScreenOutput::printPressed()
{
    // A document handler replaces the grid preview entirely, even when a grid has the focus.
    if (m_document) {
        m_document();
        return;
    }
    if (ResultGrid *grid = currentGrid())
        GridOutput::of(grid)->preview();
}

void ScreenOutput::exportPressed()
{
    // Checked separately from m_document: a screen can print its own document and still export its
    // grid.
    if (m_documentExport) {
        m_documentExport();
        return;
    }
    if (ResultGrid *grid = currentGrid())
        GridOutput::of(grid)->exportRows();
}

} // namespace vestrolo
