// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/trail/trailwatch.h"

#include "store/sql/sqlitelink.h"
#include "store/sql/store.h"
#include "store/sql/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vestrolo::Trail {

// Runs the check of the whole trail on a worker thread and reports back on the object's own
// thread. The constructor reads the store's path or connection name before the thread starts, so
// the worker opens its own connection without touching the store. The stop flag links the two
// threads: the destructor sets it and the check asks for it between pages.
FullCheck::FullCheck(Store &store, QObject *parent) : QObject(parent), m_store(store)
{
    const bool onFile = store.backend() == Backend::SQLite;
    m_thread = std::thread(&FullCheck::run, this, onFile ? store.databasePath() : QString(),
                           onFile ? QString() : store.connection().connectionName());
}

// The flag is set before the join, or the join would wait for the whole check. The thread must end
// before the members it uses are destroyed.
FullCheck::~FullCheck()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void FullCheck::run(const QString &path, const QString &serverConnection)
{
    const auto going = [this](qint64, qint64) { return !m_stop; };
    ChainState state;
    QString failure, details;
    try {
        if (!path.isEmpty()) {
            SqliteLink link(path, SqliteLink::Mode::Read);
            link.stopWhen(&m_stop);
            state = checkChain(link.handle(), going);
        } else {
            // A connection of this thread's own, made like the store's.
            const QString name = QStringLiteral("trailcheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The connection object lives only inside this lambda, so it is gone when
            // removeDatabase is called; Qt wants no copy of a connection left by then.
            const auto checkOn = [&] {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(serverConnection, name);
                if (!db.open())
                    throw StoreError(db.lastError().text());
                QSqlQuery(db).exec(QStringLiteral("SET application_name = 'Vestrolo trail check'"));
                return checkChain(db, going);
            };
            try {
                state = checkOn();
            } catch (...) {
                // A failed check removes its connection too, since the name stays registered with
                // Qt otherwise.
                QSqlDatabase::removeDatabase(name);
                throw;
            }
            QSqlDatabase::removeDatabase(name);
        }
    } catch (const StoreError &error) {
        failure = error.message();
        details = error.details();
    }
    if (m_stop)
        return;
    // Told on the object's own thread; a check stopped tells nothing.
    QMetaObject::invokeMethod(
        this,
        [this, state, failure, details] {
            if (!failure.isEmpty())
                m_store.log(QStringLiteral("操作日志的全部检查没有完成：") + failure, details);
            emit done(state);
        },
        Qt::QueuedConnection);
}

} // namespace vestrolo::Trail
