// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace vestrolo::bench::SlowDisk {

// A busy disk, simulated for the whole process while it is on: every flush
// to the disk (fsync, fdatasync) waits `syncMs` before it is done, and every
// write to a regular file waits `writeMsPerMb` for each megabyte it writes.
// The program's own calls and SQLite's go through it alike (the benchmark
// that links it exports both functions, so that they take the place of the
// C library's); the work done is the same, only later.
void turnOn(int syncMs, int writeMsPerMb);
void turnOff();

} // namespace vestrolo::bench::SlowDisk
