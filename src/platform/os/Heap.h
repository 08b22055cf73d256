// How the process heap is kept: the show loads all its content at start and
// then allocates next to nothing while it plays, so freed memory stays in the
// process and the heap is made ready for the load before it begins.
//
// KeepFreedMemory: large blocks come from the heap rather than mappings of
// their own, and the heap is never trimmed. The software rasteriser allocates
// and frees working memory on every draw; given back to the kernel, that
// memory returns as page faults on the next draw, costing about as much as
// the drawing. Safe to call again; the graphics device calls it.
//
// ReserveHeap(bytes): KeepFreedMemory, one allocation arena for every thread,
// and the heap grown by `bytes` at once with the kernel advised to back it
// with 2 MB pages where it offers them. Loading the show fills about 60 MB of
// fresh heap, the graphics driver's memory beside it: some 16,000 page faults
// in 4 KB pages, each costly on a virtual machine, and a few dozen in 2 MB
// pages. Call it first in main, before any thread starts. Returns the bytes
// so advised: 0 when the allocator in use (a memory checker's, say) or the
// kernel offers no such heap, and the program runs as before.
#pragma once

#include <cstddef>

namespace os {

void KeepFreedMemory();

size_t ReserveHeap(size_t bytes);

} // namespace os
