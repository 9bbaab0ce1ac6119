#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace vestrolo {

// One statement on a SQLite connection, stepped through SQLite itself and
// finalized when it goes. Reading many rows this way costs SQLite's own
// time; Qt's driver adds some thousands of instructions a row. Throws
// StoreError when SQLite fails.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds a value (1-based), or every value in order.
    void bind(int index, const QVariant &value);
    void bind(const QVariantList &values);
    // True while there is a row.
    bool step();
    // Ready to run again; the bound values stay.
    void reset();
    qint64 integer(int column) const;
    QString text(int column) const;
    // The value as Qt's driver gives it: qint64, double, QString, QByteArray
    // or null.
    QVariant value(int column) const;

private:
    [[noreturn]] void fail(const QString &message) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace vestrolo
