// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace vestrolo {

// News of what other desks wrote, for the windows that show the house as it
// is now (the room status, the lists of free rooms and open stays, the fee
// reminder). On a server every committed write to a table is announced to
// every desk (PostgreSQL's LISTEN/NOTIFY, sent by a trigger at commit); the
// store listens on a connection of its own and hands on what came from other
// desks, gathered for a moment so that a burst of saves is one refresh. A
// desk's own writes are not announced: its windows read the tables again as
// they always do. On SQLite there are no other desks and nothing comes.
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    static ChangeFeed &instance();

    // How long announcements are gathered before they are handed on.
    static constexpr int kGatherMs = 150;

    // Called by the store for every announcement from another desk.
    void announce(const QString &table);

    // Whether any of the tables is among those handed on.
    static bool touches(const QStringList &changed, const QStringList &shown);

signals:
    // Tables that other desks changed since the last time.
    void changedElsewhere(const QStringList &tables);

private:
    ChangeFeed();
    void handOn();

    QSet<QString> m_pending;
    QTimer m_gather;
};

} // namespace vestrolo
