// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sql/changefeed.h"

namespace vestrolo {

ChangeFeed &ChangeFeed::instance()
{
    static ChangeFeed feed;
    return feed;
}

ChangeFeed::ChangeFeed()
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, &ChangeFeed::handOn);
}

void ChangeFeed::announce(const QString &table)
{
    m_pending.insert(table);
    // A running timer is not restarted: the wait counts from the first announcement, so a steady
    // stream of writes cannot put off the refresh.
    if (!m_gather.isActive())
        m_gather.start();
}

bool ChangeFeed::touches(const QStringList &changed, const QStringList &shown)
{
    for (const QString &table : shown)
        if (changed.contains(table))
            return true;
    return false;
}

void ChangeFeed::handOn()
{
    QStringList tables(m_pending.begin(), m_pending.end());
    // Emptied before the signal, so that a table announced while a listener is at work waits for
    // the next round and is not lost.
    m_pending.clear();
    tables.sort();
    if (!tables.isEmpty())
        emit changedElsewhere(tables);
}

} // namespace vestrolo
