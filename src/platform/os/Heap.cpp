#include "platform/os/Heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace os {

namespace {

constexpr size_t kLargePage = 2u << 20;
constexpr size_t kDefaultTopPad = 64u << 20;

void KeepHeap(size_t pad)
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The heap grows by the largest amount asked for so far.
    static std::mutex mutex;
    static size_t largest = 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (pad > largest) {
        largest = pad;
        mallopt(M_TOP_PAD, static_cast<int>(pad));
    }
}

uintptr_t ProgramBreak()
{
    return reinterpret_cast<uintptr_t>(sbrk(0));
}

} // namespace

void KeepFreedMemory()
{
    KeepHeap(kDefaultTopPad);
}

size_t ReserveHeap(size_t bytes)
{
    bytes = std::min<size_t>(bytes, 1u << 30);
    mallopt(M_ARENA_MAX, 1);
    KeepHeap(bytes);
    // One block grows the heap by the reserve; freed, it stays in the heap.
    const uintptr_t before = ProgramBreak();
    void* volatile block = std::malloc(kLargePage);
    std::free(block);
    const uintptr_t after = ProgramBreak();
    if (before == uintptr_t(-1) || after == uintptr_t(-1))
        return 0;
    const uintptr_t from = (before + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    const uintptr_t to = after & ~uintptr_t(kLargePage - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0)
        return 0;
    return to - from;
}

} // namespace os
