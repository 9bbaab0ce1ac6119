// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace vestrolo {

// A backup file is written as "<name>.sqlite.part" and takes its own name
// once it has been written in full. A program ended meanwhile (kill -9, a
// power cut) leaves the part behind, holding the house: the next backup to
// its folder and the next start remove it.
//
// A part is told as ours by its name (eight digits, ".sqlite.part") and
// its content: a SQLite file whose first page names the backup's header
// table, which the writer commits before anything else, or every table of
// the layout (an image whose pages are in, before its header is). A part
// that a program is still writing (another desk's backup to a shared
// folder) is locked by its writer for as long as it writes (flock), and a
// lock that cannot be had leaves the file alone.
namespace BackupParts {

QString suffix(); // ".part"

// The part of a backup file being written, for as long as the object
// lives: made new, readable by its owner only, and locked.
class Writing {
public:
    explicit Writing(const QString &part);
    ~Writing();
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;
    // A file of that name was there already (and is left as it is).
    bool existed() const { return m_existed; }

private:
    int m_fd = -1;
    bool m_existed = false;
};

// Whether the file is a part of ours that no program is writing.
bool isAbandoned(const QString &path);
// Removes every abandoned part in the folder; returns their paths.
QStringList removeAbandoned(const QString &folder);

} // namespace BackupParts

} // namespace vestrolo
