// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "slowdisk.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Delays the process's disk flushes and file writes by a set time and then lets the C library do
// them. The four C functions at the end each look up the real function once, wait, and pass
// arguments and result through unchanged. Both delays are shared by all threads and therefore
// atomic, and 0 means no wait.
std::atomic<int> syncDelayMs{0};
std::atomic<int> writeDelayMsPerMb{0};

// RTLD_NEXT searches behind the object that asks, so a wrapper finds the C library's function
// instead of calling itself.
template <typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void waitForSync()
{
    if (const int ms = syncDelayMs.load(std::memory_order_relaxed); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Only files on the disk are slow; pipes, sockets and terminals are not.
void waitForWrite(int fd, size_t bytes)
{
    const long long msPerMb = writeDelayMsPerMb.load(std::memory_order_relaxed);
    if (msPerMb <= 0 || bytes == 0)
        return;
    struct stat info;
    // A descriptor fstat cannot examine is not delayed; the real call then reports its error.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    // Multiplies before dividing so that small writes still count: 4096 bytes at 100 ms per
    // megabyte wait 390 microseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(bytes) * msPerMb * 1000 / (1 << 20)));
}

} // namespace

namespace vestrolo::bench::SlowDisk {

void turnOn(int syncMs, int writeMsPerMb)
{
    syncDelayMs = syncMs;
    writeDelayMsPerMb = writeMsPerMb;
}

void turnOff() { turnOn(0, 0); }

} // namespace vestrolo::bench::SlowDisk

// The C library's functions, taken over (bench/CMakeLists.txt exports them).
extern "C" {

int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    waitForSync();
    return next(fd);
}

int fdatasync(int fd)
{
    static const auto next = real<int (*)(int)>("fdatasync");
    waitForSync();
    return next(fd);
}

ssize_t write(int fd, const void *data, size_t bytes)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    waitForWrite(fd, bytes);
    return next(fd, data, bytes);
}

ssize_t pwrite64(int fd, const void *data, size_t bytes, off64_t at)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    waitForWrite(fd, bytes);
    return next(fd, data, bytes, at);
}

} // extern "C"
