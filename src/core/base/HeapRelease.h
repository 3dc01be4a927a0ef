#pragma once

// glibc keeps memory freed by a thread in that thread's arena, up to one arena
// per thread and eight per core; a player's streaming threads each leave tens
// of MiB there that the process never gives back. These bound the arenas and
// hand freed memory back to the system. Elsewhere than glibc they do nothing.
namespace HeapRelease {

// At start, before other threads: at most this many arenas.
void limitArenas(int arenas = 2);

// At start, before other threads: fixed thresholds instead of glibc's sliding
// ones. A download's socket reads and the player's frames are blocks of a few
// hundred KiB to a few MiB, allocated and freed over and over; with the sliding
// thresholds many of them are mapped, or trimmed off the heap, and every page of
// them faulted in again.
void keepFreedBlocks();

// What main() does first: both of the above.
void configure();

// Gives the freed memory of every arena back to the system, once the events
// now queued have run (say, the deletion of a closed screen).
void trimSoon();

// The same, now.
void trim();

} // namespace HeapRelease
