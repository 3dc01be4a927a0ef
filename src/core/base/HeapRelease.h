#pragma once

#include <cstddef>

// glibc keeps memory freed by a thread in that thread's arena, up to one arena
// per thread and eight per core; a player's streaming threads each leave tens
// of MiB there that the process never gives back. These bound the arenas and
// hand freed memory back to the system. Elsewhere than glibc they do nothing.
namespace HeapRelease {

// Below the trim threshold keepFreedBlocks() sets, so it is kept once freed.
constexpr std::size_t kLaunchHeapBytes = std::size_t(14) << 20;

// At start, before other threads: at most this many arenas.
void limitArenas(int arenas = 2);

// At start, before other threads: fixed thresholds instead of glibc's sliding
// ones. A download's socket reads and the player's frames are blocks of a few
// hundred KiB to a few MiB, allocated and freed over and over; with the sliding
// thresholds many of them are mapped, or trimmed off the heap, and every page of
// them faulted in again.
void keepFreedBlocks();

// At start, on the main thread: grows the heap by this much at once and asks for
// huge pages over it. The launch fills some ten MiB of new heap, and a fault for
// each 4 KiB page of it is a good part of the time to the first screen.
void growHeapInHugePages(std::size_t bytes = kLaunchHeapBytes);

// What main() does first: all of the above.
void configure();

// Gives the freed memory of every arena back to the system, once the events
// now queued have run (say, the deletion of a closed screen).
void trimSoon();

// The same, now.
void trim();

} // namespace HeapRelease
