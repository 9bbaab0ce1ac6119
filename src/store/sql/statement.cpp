// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/statement.h"

#include "store/sql/snapshot.h"
#include "store/sql/storeerror.h"

#include <QSqlError>
#include <QSqlResult>
#include <sqlite3.h>

namespace vestrolo {

namespace {
// Whether a statement changes the database (a failure then ended a save).
bool writes(const QString &sql)
{
    // Trimming keeps leading spaces or line breaks from hiding the keyword: "  select id" becomes
    // "SELECT I" and counts as reading. The answer only goes into the error that fail() throws.
    const QString head = sql.trimmed().left(8).toUpper();
    return !head.startsWith(QStringLiteral("SELECT")) && !head.startsWith(QStringLiteral("PRAGMA"))
           && !head.startsWith(QStringLiteral("WITH"));
}
} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_writing(writes(sql))
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled. On failure SQLite leaves the statement
    // null, so nothing is left to finalize when fail() throws out of the constructor.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        fail();
}

Statement::Statement(const QSqlDatabase &db, const QString &sql) : m_db(sqliteHandle(db)), m_writing(writes(sql))
{
    // A handle means SQLite, used directly; without one the statement goes through m_query, and
    // the other methods choose their way by whether m_query is set.
    if (m_db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            fail();
        return;
    }
    m_query.emplace(db);
    if (!m_query->prepare(sql))
        fail();
}

Statement::Statement(const QSqlQuery &prepared) : m_writing(writes(prepared.lastQuery())), m_borrowed(true)
{
    const QVariant handle = prepared.result() ? prepared.result()->handle() : QVariant();
    // The type name is checked before the cast, as another driver's handle holds something else.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        m_statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    if (!m_statement)
        throw StoreError(QStringLiteral("数据库连接已经关闭。"));
    // fail() reads its error from the connection, which is found here through the statement.
    m_db = sqlite3_db_handle(m_statement);
}

Statement::~Statement()
{
    if (!m_borrowed) {
        sqlite3_finalize(m_statement);
        return;
    }
    // A borrowed statement still belongs to its QSqlQuery, which must outlive this object. It goes
    // back rewound and with no values bound, ready for its next run.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void Statement::bind(int index, const QVariant &value)
{
    if (m_query) {
        // Indexes count from 1 as in SQLite, while Qt counts from 0: index 1 becomes position 0.
        m_query->bindValue(index - 1, value);
        return;
    }
    int rc = SQLITE_OK;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_statement, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_statement, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        // Bytes as a blob, as Qt's driver binds them.
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as the local array is gone before
        // the statement runs.
        rc = sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail();
}

void Statement::bind(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    if (m_query) {
        // The first step runs the query and later ones only fetch; without m_run each call would
        // start it again and return the first row forever.
        if (!m_run && !m_query->exec())
            fail();
        m_run = true;
        return m_query->next();
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void Statement::reset()
{
    if (m_query) {
        m_query->finish();
        m_run = false;
        return;
    }
    // Bound values stay, so the next step runs the statement again with them unless bind()
    // replaces them. The result can be ignored: it repeats a failure that step() has already
    // thrown.
    sqlite3_reset(m_statement);
}

qint64 Statement::integer(int column) const
{
    // Columns count from 0 on both ways, unlike the indexes of bind(). A NULL reads as 0.
    return m_query ? m_query->value(column).toLongLong() : sqlite3_column_int64(m_statement, column);
}

QString Statement::text(int column) const
{
    if (m_query)
        return m_query->value(column).toString();
    // The length comes from SQLite, not from a closing NUL, so a text with a NUL inside is read
    // whole. A NULL gives an empty string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                             sqlite3_column_bytes(m_statement, column));
}

QVariant Statement::value(int column) const
{
    if (m_query)
        return m_query->value(column);
    // SQLite types each value, not the column, so the same column may give different types from
    // row to row.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        // The array copies the blob, whose memory SQLite may reuse at the next step or reset.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    default:
        // A NULL becomes an invalid QVariant, which bind() turns back into NULL.
        return {};
    }
}

void Statement::fail() const
{
    // Both ways read the last error kept by the query or the connection, so this must be called
    // before anything else runs on it and replaces that error.
    if (m_query) {
        const QSqlError error = m_query->lastError();
        throw StoreError::fromServer(error.nativeErrorCode(), error.text(), m_writing, m_query->lastQuery());
    }
    throw StoreError::fromDriver(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), m_writing,
                                 sqlite3_system_errno(m_db));
}

} // namespace vestrolo
