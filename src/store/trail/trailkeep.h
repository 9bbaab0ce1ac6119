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
// (SQLite): written before into a file of the data folder beside the
// database, put back after with the backup's entries added, and only then
// the file removed. A restore that stops before it replaces anything leaves
// the trail as it was, and the file goes with this object; a program ended
// between the restore and the putting back (a crash, the power gone) leaves
// the file, and the next start puts the trail back (putBackKept).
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
    bool m_putBack = false; // tried: a failure leaves the file for the next start
};

// The file a restore keeps the house's trail in until it is back.
QString keptTrailPath(const Store &store);
// At start: the trail a restore left in its file put back, when the database
// does not hold it (the program ended before it was back), then the file
// removed. True when there was one to put back.
bool putBackKept(Store &store);

} // namespace Trail

} // namespace vestrolo
