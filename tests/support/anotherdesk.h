// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>

namespace vestrolo::test {

class TestHost;

// Another desk's save at the same moment as this desk's: on a connection of
// its own to the test's database, in a thread of its own, it opens a write
// transaction (BEGIN IMMEDIATE on SQLite, SERIALIZABLE on a server), runs
// the statements and holds the transaction open for `commitAfterMs` before
// it commits. The constructor returns once the statements have run; the
// destructor waits for the commit.
class AnotherDesk {
public:
    AnotherDesk(const TestHost &host, const QStringList &statements, int commitAfterMs);
    ~AnotherDesk();
    AnotherDesk(const AnotherDesk &) = delete;
    AnotherDesk &operator=(const AnotherDesk &) = delete;

    // Waits for the commit; true when every statement and the commit went through.
    bool finished();
    // A save of another desk that commits at once; returns its error, empty
    // when it went through.
    static QString save(const TestHost &host, const QStringList &statements);
    QString error() const { return m_error; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    bool m_ok = false;
    QString m_error;
};

} // namespace vestrolo::test
