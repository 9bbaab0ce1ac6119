// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/resultgrid.h"

#include "store/runstate.h"
#include "store/sql/store.h"
#include "widgets/messages.h"
#include "widgets/output/gridoutput.h"

#include <QHeaderView>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

namespace vestrolo {

// Feeds a table view from a result set through a small cache of row pages, and sets up the grid's
// look and column widths. A paint calls data(), which goes through readRow() to page(); there a
// hit makes the page the youngest, and a miss reads it and may drop the oldest. When a read
// throws, data() marks the page and queues one call that later lifts the marks and emits
// readFailed, which the grid passes to guarded(). The model keeps only a pointer to the table
// definition, which must outlive it.
ResultSetModel::ResultSetModel(const TableDef &table, QObject *parent) : QAbstractTableModel(parent), m_table(&table)
{
    // The cached pages hold raw values and dates are formatted on each data() call, so a new date
    // display needs a repaint but no new read.
    connect(&RunState::instance(), &RunState::dateDisplayChanged, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

namespace {
int rowsOf(const ResultSet *result)
{
    // Qt counts rows in int while a result counts in qint64, so a larger result is cut at the int
    // limit instead of wrapping to a negative count.
    return result ? int(std::min<qint64>(result->size(), std::numeric_limits<int>::max())) : 0;
}
} // namespace

void ResultSetModel::setResultSet(std::shared_ptr<ResultSet> result)
{
    beginResetModel();
    m_result = std::move(result);
    m_rowCount = rowsOf(m_result.get());
    // Page numbers mean something only within one result, so old pages would pass for rows of the
    // new one. m_pages and m_pageAge are cleared together because page() relies on both holding
    // the same numbers.
    m_pages.clear();
    m_pageAge.clear();
    m_unread.clear();
    answered();
    endResetModel();
}

void ResultSetModel::refresh()
{
    if (!m_result)
        return;
    const ResultSet::Change change = m_result->refresh();
    // Even an append makes cached pages stale: with 250 rows page 1 holds 50, and rows 250 onwards
    // would come out empty if that short page were kept.
    m_pages.clear();
    m_pageAge.clear();
    m_unread.clear();
    answered();
    const int now = rowsOf(m_result.get());
    // Growing from 250 to 260 rows announces 250 to 259 as inserted, which keeps the selection and
    // scroll position that a reset would lose. Qt expects rowCount() to change between the begin
    // and end calls.
    if (change == ResultSet::Change::Appended && now > m_rowCount) {
        beginInsertRows({}, m_rowCount, now - 1);
        m_rowCount = now;
        endInsertRows();
    } else if (change != ResultSet::Change::None || now != m_rowCount) {
        beginResetModel();
        m_rowCount = now;
        endResetModel();
        // A reset already makes the views fetch everything again, so the dataChanged below is
        // needed only after an append or no change.
        return;
    }
    // Rows already shown may hold other values now.
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1));
}

int ResultSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rowCount; }

int ResultSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_table->columns.size()); }

const std::vector<Row> &ResultSetModel::page(qint64 pageNumber) const
{
    if (const auto found = m_pages.find(pageNumber); found != m_pages.end()) {
        // Each cached page number stands once in m_pageAge, so the search finds it; erasing at
        // end() would be undefined. Moving it to the back leaves the least recently used page at
        // the front.
        m_pageAge.erase(std::find(m_pageAge.begin(), m_pageAge.end(), pageNumber));
        m_pageAge.push_back(pageNumber);
        return found->second;
    }
    // A refusal of the database leaves nothing kept: the page is read again
    // when it is next needed.
    std::vector<Row> rows = m_result->rows(pageNumber * kPageRows, kPageRows);
    answered();
    // The read above comes before the eviction, so a throw costs no cached page. Evicting may
    // destroy a vector returned by an earlier call, so a reference from page() must not be held
    // across the next one.
    if (m_pages.size() >= kPagesKept) {
        m_pages.erase(m_pageAge.front());
        m_pageAge.erase(m_pageAge.begin());
    }
    m_pageAge.push_back(pageNumber);
    return m_pages.emplace(pageNumber, std::move(rows)).first->second;
}

void ResultSetModel::unread(qint64 pageNumber, std::exception_ptr failure) const
{
    m_unread.insert(pageNumber);
    // Only the first failure is kept: if two pages are refused in one paint, the second is marked
    // but its exception is dropped. While m_told is set, none is stored.
    if (!m_told && !m_untold)
        m_untold = std::move(failure);
    if (m_endQueued)
        return;
    // One queued call serves all pages marked until it runs. With the model as context object, the
    // timer does not fire into a destroyed model.
    m_endQueued = true;
    // Once the paint that met the refusal is over: a box does not open from
    // inside a paint, and the next paint reads the page again.
    QTimer::singleShot(0, this, [model = const_cast<ResultSetModel *>(this)] { model->endOfUnreadPages(); });
}

void ResultSetModel::endOfUnreadPages()
{
    m_endQueued = false;
    // Lifting the marks is what lets the next paint try these pages again, so it happens even when
    // there is no failure to send.
    m_unread.clear();
    if (!m_untold)
        return;
    // Both flags are settled before the slots run, since a slot that handles events can cause
    // another paint: m_told keeps that paint from storing the same trouble again, and the exchange
    // leaves m_untold empty.
    m_told = true;
    emit readFailed(std::exchange(m_untold, nullptr));
}

void ResultSetModel::answered() const { m_told = false; }

Row ResultSetModel::rowAt(qint64 index) const
{
    try {
        return readRow(index);
    } catch (const std::exception &) {
        // The caller tells it (a handler's guarded): the grid does not tell
        // it once more.
        m_told = true;
        // A failure still waiting from an earlier paint is dropped too, so the queued call lifts
        // the marks without emitting.
        m_untold = nullptr;
        throw;
    }
}

Row ResultSetModel::readRow(qint64 index) const
{
    if (!m_result || index < 0 || index >= m_result->size())
        return Row();
    // Row 450 is on page 2, which starts at row 400, at offset 50. A page may come back shorter
    // than asked, hence the check on the offset; the row is returned by value because its page can
    // be evicted later.
    const std::vector<Row> &rows = page(index / kPageRows);
    const size_t offset = size_t(index % kPageRows);
    return offset < rows.size() ? rows[offset] : Row();
}

QVariant ResultSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_result)
        return {};
    const ColumnDef &column = m_table->columns[size_t(index.column())];
    // Alignment depends on the column alone and is answered before any page is read.
    if (role == Qt::TextAlignmentRole)
        return column.isFixed2() || column.type == ColumnType::Integer ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Rows that could not be read show nothing rather than values they may
    // not have.
    const qint64 pageNumber = index.row() / kPageRows;
    // Tested before reading, so the other cells of a refused page do not each send the same query
    // again.
    if (m_unread.count(pageNumber))
        return QString();
    // Qt calls this while painting and does not support exceptions passing through its event
    // handling, so a failure is stored here and told later.
    try {
        const Row row = readRow(index.row());
        return displayText(column, row.value(column.name));
    } catch (const std::exception &) {
        unread(pageNumber, std::current_exception());
        return QString();
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table->columns[size_t(section)].name;
    return section + 1;
}

QString ResultSetModel::displayText(const ColumnDef &column, const QVariant &value)
{
    // Without this a missing value would show as 0 in an integer column and as 否 in a logical one.
    if (!value.isValid())
        return {};
    switch (column.type) {
    case ColumnType::Amount:
    case ColumnType::Days:
    case ColumnType::Number:
        return value.value<Fixed2>().toString();
    case ColumnType::Integer:
        return QString::number(value.toLongLong());
    case ColumnType::Logical:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnType::Date:
        return RunState::instance().formatDate(value.toDate());
    case ColumnType::DateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? RunState::instance().formatDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("hh:mm:ss"))
                            : QString();
    }
    case ColumnType::LongText:
        // Line breaks and runs of blanks become single spaces, so a text of several lines fits the
        // one line of a grid row.
        return value.toString().simplified();
    default:
        return value.toString();
    }
}

namespace {
// The row numbers beside a grid. Qt sizes a header by measuring the text of
// two hundred of its sections each time rows come in; row numbers are as
// wide as their digits, so the widest one is known from the row count.
class RowNumbers : public QHeaderView {
public:
    explicit RowNumbers(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // At least one digit is counted, so the initial m_digits of 0 forces the first
        // measurement. Later it is repeated only when the digit count changes, as from 99 rows to
        // 100.
        const int digits = int(QString::number(std::max(count(), 1)).size());
        if (digits != m_digits) {
            m_digits = digits;
            m_size = QHeaderView::sectionSizeFromContents(logicalIndex);
            const int widest = fontMetrics().horizontalAdvance(QString(digits, u'0'));
            const int shown = fontMetrics().horizontalAdvance(QString::number(logicalIndex + 1));
            // The base size fits the number of the section asked for. With 1000 rows and section
            // 0, the width of "1" is taken out and that of "0000" put in, leaving the margins of
            // the style.
            m_size.setWidth(m_size.width() + widest - shown);
        }
        return m_size;
    }

private:
    mutable int m_digits = 0;
    mutable QSize m_size;
};
} // namespace

ResultGrid::ResultGrid(const TableDef &table, const QString &objectName, QWidget *parent)
    : QTableView(parent), m_model(new ResultSetModel(table, this))
{
    setObjectName(objectName);
    // Replaced before the settings below, which apply to whatever header verticalHeader() returns
    // at that moment.
    setVerticalHeader(new RowNumbers(this));
    // The header has sections only once the model is set, and resizeSection() in the loop below
    // does nothing for a section that does not exist.
    setModel(m_model);
    // A page the database refused is told as a handler tells a failure.
    connect(m_model, &ResultSetModel::readFailed, this,
            [this](std::exception_ptr failure) { guarded(this, [&] { std::rethrow_exception(failure); }); });
    // Its right-click menu: print the rows as a table, export them.
    new GridOutput(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(90);
    setWordWrap(false);
    // Each column as wide as its values usually are, never narrower than its
    // heading; long texts stop at a width a screen can hold.
    const QFontMetrics metrics = fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const int ideograph = metrics.horizontalAdvance(QChar(0x4E2D));
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &column = table.columns[i];
        int content = 0;
        switch (column.type) {
        case ColumnType::Text:
            // A text column 6 wide gets room for 6 digits, one 40 wide only for 18.
            content = std::min(column.width, 18) * digit;
            break;
        case ColumnType::LongText:
            content = 12 * ideograph;
            break;
        case ColumnType::Date:
            content = metrics.horizontalAdvance(QStringLiteral("2000.00.00"));
            break;
        case ColumnType::DateTime:
            content = metrics.horizontalAdvance(QStringLiteral("2000.00.00 00:00:00"));
            break;
        case ColumnType::Clock:
            content = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
            break;
        case ColumnType::Logical:
            content = 2 * ideograph;
            break;
        default:
            content = metrics.horizontalAdvance(QStringLiteral("000000.00"));
            break;
        }
        const int heading = horizontalHeader()->fontMetrics().horizontalAdvance(column.name);
        // The heading is measured in the header's own font, which may differ from the grid's.
        // Content of 60 pixels under a heading of 48 gives 76, the 16 being room around the text.
        horizontalHeader()->resizeSection(int(i), std::max(content, heading) + 16);
    }
}

void ResultGrid::setResultSet(std::shared_ptr<ResultSet> result)
{
    m_model->setResultSet(std::move(result));
    // Comes after the model has taken the new result, because it measures that result's rows.
    fitColumns();
}

void ResultGrid::fitToText(const QString &column)
{
    // The width is recorded before fitColumns() can widen the column, and emplace keeps the first
    // record, so a repeated call does not take a widened width for the usual one. An unknown name
    // adds nothing.
    const std::vector<ColumnDef> &columns = m_model->table().columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == column)
            m_fitted.emplace(int(i), horizontalHeader()->sectionSize(int(i)));
    fitColumns();
}

void ResultGrid::fitColumns()
{
    // The first page is what the grid reads first anyway.
    constexpr int kRowsLookedAt = 200;
    // As many rows as one page of the model holds, so measuring reads at most page 0; longer texts
    // further down do not count.
    const int rows = std::min(m_model->rowCount(), kRowsLookedAt);
    for (const auto &[column, usual] : m_fitted) {
        // Starting from the usual width covers an empty result and a refused page, whose cells
        // give empty text.
        int widest = usual;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, fontMetrics().horizontalAdvance(m_model->index(r, column).data().toString()) + 16);
        // Widens only: a column now at 180 whose texts need 150 stays at 180, whether the user or
        // an earlier result made it so wide.
        if (horizontalHeader()->sectionSize(column) < widest)
            horizontalHeader()->resizeSection(column, widest);
    }
}

} // namespace vestrolo
