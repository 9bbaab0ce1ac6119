// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

class Store;

namespace Trail {

// Appends the entries of a restored backup's trail, held by the table
// named, that the house's trail does not hold already (the same number and
// hash), after an entry that records the restore. Inside the store's
// transaction.
void addRestored(Store &store, const QString &backupEntries, const QString &from);

// The house's trail across a restore that replaces the whole database file
// (SQLite): copied aside before, put back after with the backup's entries
// added. A restore that stops before it replaces anything leaves the trail
// as it was, and the copy goes with this object.
class KeptTrail {
public:
    KeptTrail(Store &store, const QString &from);
    ~KeptTrail();
    KeptTrail(const KeptTrail &) = delete;
    KeptTrail &operator=(const KeptTrail &) = delete;
    // Once the tables are replaced.
    void putBack();

private:
    Store &m_store;
    QString m_from;
    bool m_kept = false;
};

} // namespace Trail

} // namespace vestrolo
