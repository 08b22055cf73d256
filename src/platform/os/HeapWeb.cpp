// The heap in a page: WebAssembly memory only grows, so freed memory stays
// in the program without asking, and there are no kernel pages to advise.
#include "platform/os/Heap.h"

namespace os {

void KeepFreedMemory() {}

size_t ReserveHeap(size_t)
{
    return 0;
}

} // namespace os
