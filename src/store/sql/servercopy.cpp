// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/servercopy.h"

#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QSqlDriver>
#include <libpq-fe.h>

namespace vestrolo {

// Streams rows into a server table through libpq's COPY protocol, on the raw connection behind
// Qt's driver. The constructor runs the COPY statement and leaves the connection in copy-in mode;
// send() may then run many times with lines built from appendValue(), and finish() ends the rows
// and collects the server's verdict. m_open marks a copy still under way, which the destructor
// must abandon. Failures on the libpq side go through fail(), which logs and throws.
ServerCopy::ServerCopy(Store &store, const QString &copySql) : m_store(store), m_sql(copySql)
{
    const QVariant handle = store.connection().driver()->handle();
    // Qt's driver hands its libpq connection out as "pg_conn*".
    if (handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0)
        m_connection = *static_cast<PGconn *const *>(handle.constData());
    if (!m_connection)
        throw StoreError(QStringLiteral("数据库操作失败：没有数据库服务器的连接。"));
    PGresult *result = PQexec(m_connection, copySql.toUtf8().constData());
    const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
    // Read before PQclear(), since the field's text belongs to the result and goes with it.
    const QString sqlState = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
    if (!copying)
        fail(sqlState, QString::fromUtf8(PQerrorMessage(m_connection)));
    m_open = true;
}

ServerCopy::~ServerCopy()
{
    // Rows left unfinished by a failure elsewhere are refused, so that the
    // connection is ready for the rollback.
    if (m_open) {
        PQputCopyEnd(m_connection, "abandoned");
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
    }
}

void ServerCopy::send(const QByteArray &lines)
{
    if (!lines.isEmpty() && PQputCopyData(m_connection, lines.constData(), int(lines.size())) != 1)
        fail({}, QString::fromUtf8(PQerrorMessage(m_connection)));
}

void ServerCopy::finish()
{
    // Cleared before anything can throw, so that the destructor does not end the same COPY twice.
    m_open = false;
    if (PQputCopyEnd(m_connection, nullptr) != 1)
        fail({}, QString::fromUtf8(PQerrorMessage(m_connection)));
    QString sqlState, text;
    bool done = true;
    // libpq takes no further command until PQgetResult() has returned null, so an error is kept
    // and thrown only after the loop.
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            done = false;
            sqlState = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
            text = QString::fromUtf8(PQresultErrorMessage(result));
        }
        PQclear(result);
    }
    if (!done)
        fail(sqlState, text);
}

void ServerCopy::fail(const QString &sqlState, const QString &text)
{
    m_open = false;
    const StoreError failure = StoreError::fromServer(sqlState, text, true, m_sql);
    m_store.log(failure.message(), text + QStringLiteral(" — ") + m_sql.left(200));
    throw failure;
}

// Appends one field alone; the tabs between fields and the newline after a row are the caller's to
// add.
void ServerCopy::appendValue(QByteArray &line, const QVariant &stored)
{
    // Null is a bare \N; text that reads \N gets its backslash doubled below, so the two stay
    // distinct.
    if (stored.isNull()) {
        line += "\\N";
        return;
    }
    if (stored.metaType() == QMetaType::fromType<bool>()) {
        line += stored.toBool() ? 't' : 'f';
        return;
    }
    const QByteArray text = stored.toString().toUtf8();
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace vestrolo
