#include "core/base/HeapRelease.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapRelease {

void limitArenas(int arenas)
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, arenas);
#else
    Q_UNUSED(arenas);
#endif
}

void keepFreedBlocks()
{
#if defined(__GLIBC__)
    constexpr int kMiB = 1024 * 1024;
    // Blocks up to this size come from the heap, and are reused once freed.
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);
    // Free memory up to this much at a heap's top is kept for the next blocks;
    // trim() still gives all of it back.
    mallopt(M_TRIM_THRESHOLD, 16 * kMiB);
#endif
}

void configure()
{
    limitArenas();
    keepFreedBlocks();
}

void trim()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void trimSoon()
{
    static std::atomic_bool pending = false; // several players closing at once trim once
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        trim();
        return;
    }
    if (pending.exchange(true))
        return;
    QTimer::singleShot(0, app, [] {
        pending = false;
        trim();
    });
}

} // namespace HeapRelease
