// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace vestrolo {

// One program per data folder: a lock on the file `vestrolo.lock` in the
// folder, held for as long as the object lives. The system lets the lock go
// when the program ends in any way (a killed program included), so a lock
// never outlives its program. (A lock of this kind belongs to the process:
// closing any other handle of the file in the same process would let it go,
// so nothing else here opens the file.)
class FolderLock {
public:
    // Takes the folder. Throws StoreError (Kind::InUse) naming the process
    // that holds it, or (Kind::ReadOnly) when the lock file cannot be made.
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    static QString fileName(); // "vestrolo.lock"

private:
    int m_fd = -1;
};

} // namespace vestrolo
