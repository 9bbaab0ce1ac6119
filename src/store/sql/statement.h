// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace vestrolo {

// One statement on a connection, stepped through row by row and finalized
// when it goes. On SQLite it runs through SQLite itself: reading many rows
// this way costs SQLite's own time, where Qt's driver adds some thousands
// of instructions a row. On a server it runs through Qt's driver, its
// result read whole. Throws StoreError when the database fails, telling the
// kind of trouble as the store does.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    // Through SQLite itself when the connection is SQLite's.
    Statement(const QSqlDatabase &db, const QString &sql);
    // The statement that Qt's SQLite driver prepared for `prepared`, run
    // through SQLite itself: parsed once, then bound and stepped without the
    // driver's cost for each value. It stays the query's: reset, not
    // finalized, when this goes.
    explicit Statement(const QSqlQuery &prepared);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds a value (1-based), or every value in order (a QByteArray as a
    // blob).
    void bind(int index, const QVariant &value);
    void bind(const QVariantList &values);
    // True while there is a row.
    bool step();
    // Ready to run again; the bound values stay.
    void reset();
    qint64 integer(int column) const;
    QString text(int column) const;
    // The value as Qt's driver gives it (on SQLite: qint64, double, QString,
    // QByteArray or null).
    QVariant value(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_writing = false;           // the statement changes the database
    bool m_borrowed = false;          // the statement is a prepared query's
    std::optional<QSqlQuery> m_query; // on a server
    bool m_run = false;
};

} // namespace vestrolo
