#pragma once

#include "store/sql/resultset.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <map>
#include <memory>

namespace vestrolo {

// Shows a result set: every column of its table in column order, headed by
// the column name. Rows are read a page at a time as the view needs them, so
// a million rows cost what the visible page costs.
class ResultSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultSetModel(const TableDef &table, QObject *parent = nullptr);

    void setResultSet(std::shared_ptr<ResultSet> result);
    std::shared_ptr<ResultSet> resultSet() const { return m_result; }
    // Shows what the table itself holds now (a copy stays as it is): rows
    // appended come in at the end, every row is read again when shown.
    void refresh();
    const TableDef &table() const { return *m_table; }
    // The row at a place of the result (empty values past its end).
    Row rowAt(qint64 index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // How a stored value is shown in a grid.
    static QString displayText(const ColumnDef &column, const QVariant &value);

private:
    static constexpr qint64 kPageRows = 200;
    static constexpr size_t kPagesKept = 8;
    const std::vector<Row> &page(qint64 pageNumber) const;

    const TableDef *m_table;
    std::shared_ptr<ResultSet> m_result;
    int m_rowCount = 0;
    mutable std::map<qint64, std::vector<Row>> m_pages;
    mutable std::vector<qint64> m_pageAge;
};

// A read-only grid over a result set.
class ResultGrid : public QTableView {
    Q_OBJECT
public:
    ResultGrid(const TableDef &table, const QString &objectName, QWidget *parent = nullptr);
    void setResultSet(std::shared_ptr<ResultSet> result);
    std::shared_ptr<ResultSet> resultSet() const { return m_model->resultSet(); }
    ResultSetModel *resultModel() const { return m_model; }
    // See ResultSetModel::refresh().
    void refresh() { m_model->refresh(); }
    // The column is widened, whenever a result is shown, to the longest text
    // among its first rows (never narrowed below its usual width).
    void fitToText(const QString &column);

private:
    void fitColumns();

    ResultSetModel *m_model;
    std::map<int, int> m_fitted; // column and its usual width
};

} // namespace vestrolo
