// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/trail/trailcheck.h"

#include <QObject>
#include <atomic>
#include <thread>

namespace vestrolo {

class Store;

namespace Trail {

// The check of every entry of the trail after the start, on a thread and a
// connection of its own: the clerk works meanwhile and never waits for it.
// It tells what it found once, when it is done; going, it stops the check
// and waits for its thread (a page of entries at most).
class FullCheck : public QObject {
    Q_OBJECT
public:
    FullCheck(Store &store, QObject *parent);
    ~FullCheck() override;
    FullCheck(const FullCheck &) = delete;
    FullCheck &operator=(const FullCheck &) = delete;

signals:
    // On the thread of the object. A trail that could not be read is told
    // as sound and not whole; the store's log says why.
    void done(const Trail::ChainState &state);

private:
    void run(const QString &path, const QString &serverConnection);

    Store &m_store;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace Trail

} // namespace vestrolo
