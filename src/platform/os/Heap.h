// How the process heap is kept: the show loads all its content at start and
// then allocates next to nothing while it plays, so freed memory stays in the
// process and the heap is made ready for the load before it begins. Only a
// program's main sets this policy, before it starts any thread.
//
// KeepFreedMemory: large blocks come from the heap rather than mappings of
// their own, and the heap is never trimmed, so memory freed and allocated
// again every frame (the software rasteriser's working memory) is not paid
// for in page faults each time. Safe to call again. Cost: the heap's peak
// stays with the process until it ends, and each time the heap grows it grows
// by a pad of 64 MB that stays as well.
//
// ReserveHeap(bytes): KeepFreedMemory with `bytes` as the pad, one allocation
// arena for every thread, and the heap grown by `bytes` at once with the
// kernel advised to back it with 2 MB pages where it offers them, so the load
// takes a few dozen page faults instead of thousands. Cost: the reserve is
// the process's for good, touched or not; with one arena, threads that
// allocate at once wait for each other. Returns the bytes so advised: 0 when
// the allocator in use (a memory checker's, say) or the kernel offers no such
// heap, and the program runs as before.
#pragma once

#include <cstddef>

namespace os {

void KeepFreedMemory();

size_t ReserveHeap(size_t bytes);

} // namespace os
