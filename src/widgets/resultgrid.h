// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/resultset.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <exception>
#include <map>
#include <memory>
#include <set>

namespace vestrolo {

// Shows a result set: every column of its table in column order, headed by
// the column name. Rows are read a page at a time as the view needs them, so
// a million rows cost what the visible page costs.
//
// A page the database refuses to read shows empty rows and is read again
// the next time its rows are needed (a later paint, a scroll, a refresh),
// not once for every cell of the paint that found it refused. The failure
// goes out once in readFailed, after that paint; while the database goes on
// refusing nothing more goes out, until a page has been read again.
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
    // The row at a place of the result (empty values past its end). Throws
    // StoreError when its page cannot be read, for the caller to tell.
    Row rowAt(qint64 index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // How a stored value is shown in a grid.
    static QString displayText(const ColumnDef &column, const QVariant &value);

signals:
    // A page could not be read (a StoreError, as a handler's work throws it).
    void readFailed(std::exception_ptr failure);

private:
    static constexpr qint64 kPageRows = 200;
    static constexpr size_t kPagesKept = 8;
    const std::vector<Row> &page(qint64 pageNumber) const;
    Row readRow(qint64 index) const;
    // A page that could not be read: not read again before the events of
    // this moment are handled.
    void unread(qint64 pageNumber, std::exception_ptr failure) const;
    void endOfUnreadPages();
    // The database answers: a failure from now on is a new one.
    void answered() const;

    const TableDef *m_table;
    std::shared_ptr<ResultSet> m_result;
    int m_rowCount = 0;
    mutable std::map<qint64, std::vector<Row>> m_pages;
    mutable std::vector<qint64> m_pageAge;
    mutable std::set<qint64> m_unread;
    mutable std::exception_ptr m_untold; // the failure readFailed is to carry
    mutable bool m_told = false;         // the failure under way went out
    mutable bool m_endQueued = false;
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
