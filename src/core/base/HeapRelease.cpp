#include "core/base/HeapRelease.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace HeapRelease {

namespace {

// Free memory up to this much at a heap's top is kept for the next blocks.
constexpr std::size_t kTrimThresholdBytes = std::size_t(16) << 20;
static_assert(kLaunchHeapBytes < kTrimThresholdBytes,
              "the launch's block must stay on the heap once freed");
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this the stretch before the first huge page is not worth holding.
constexpr std::size_t kHeadWorthSkipping = std::size_t(64) << 10;

} // namespace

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
    // trim() still gives all of it back.
    mallopt(M_TRIM_THRESHOLD, int(kTrimThresholdBytes));
#endif
}

void growHeapInHugePages(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    // Below the mapping threshold the block extends the heap, and once freed it stays
    // there as free space: the screens' allocations then take it.
    char *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return;
    // Huge pages start on their own boundaries: the stretch before the first one, and
    // the whole pages after it.
    const std::size_t lead
        = (kHugePage - reinterpret_cast<std::uintptr_t>(block) % kHugePage) % kHugePage;
    if (bytes < lead + kHugePage) {
        std::free(block);
        return;
    }
    // Only a hint: where huge pages are off, nothing changes.
    madvise(block + lead, (bytes - lead) / kHugePage * kHugePage, MADV_HUGEPAGE);
    std::free(block);
    // Up to the first huge page the heap would still be faulted in 4 KiB at a time:
    // a block held for good takes that stretch. Never written, it costs address
    // space, not memory.
    [[maybe_unused]] static void *head = nullptr;
    if (lead > kHeadWorthSkipping)
        head = std::malloc(lead - sizeof(std::size_t));
#else
    Q_UNUSED(bytes);
#endif
}

void configure()
{
    limitArenas();
    keepFreedBlocks();
    growHeapInHugePages();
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
