// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "anotherdesk.h"

#include "testhost.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace vestrolo::test {

// Runs a save in a second thread and hands its state back through the members. m_ready lets the
// constructor return once the statements have run, with the transaction still open, so the
// caller's next writes meet it. m_ok and m_error are settled only when finished() has joined the
// thread.
AnotherDesk::AnotherDesk(const TestHost &host, const QStringList &statements, int commitAfterMs)
{
    const bool server = host.onServer();
    m_thread = std::thread([this, &host, statements, commitAfterMs, server] {
        const QString name = QStringLiteral("another-desk-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = host.connectAnotherDesk(name);
            QSqlQuery query(db);
            auto run = [&](const QString &sql) {
                // Keeps the first error only; later statements still run, but their errors are
                // mostly consequences of it.
                if (!query.exec(sql) && m_error.isEmpty())
                    m_error = sql + QStringLiteral(": ") + query.lastError().text();
            };
            run(server ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE") : QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString &sql : statements)
                run(sql);
            m_ready = true;
            QThread::msleep(ulong(commitAfterMs));
            run(QStringLiteral("COMMIT"));
            m_ok = m_error.isEmpty();
            // Qt wants queries and connection objects gone before removeDatabase(), hence this
            // reset and the inner block.
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        m_ready = true;
    });
    while (!m_ready)
        QThread::msleep(5);
}

AnotherDesk::~AnotherDesk()
{
    if (m_thread.joinable())
        m_thread.join();
}

QString AnotherDesk::save(const TestHost &host, const QStringList &statements)
{
    AnotherDesk desk(host, statements, 0);
    desk.finished();
    return desk.error();
}

bool AnotherDesk::finished()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_ok;
}

} // namespace vestrolo::test
