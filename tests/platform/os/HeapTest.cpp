#include "platform/os/Heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The flags the kernel keeps for the mapping that holds `address`, as
// /proc/self/smaps lists them ("hg" is the advice for large pages).
std::string MappingFlags(uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= address && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return "";
}

} // namespace

// The reserve is heap the allocator hands out from, advised for large pages;
// a block allocated and written afterwards lies inside it. (Run alone by
// CTest: the settings last for the process.)
TEST(Heap, ReserveIsAdvisedAndServesLaterAllocations)
{
    const size_t advised = os::ReserveHeap(64u << 20);
    if (advised == 0)
        GTEST_SKIP() << "the kernel offers no transparent huge pages (or the allocator is a checker's)";
    ASSERT_GE(advised, 60u << 20);
    os::KeepFreedMemory();  // asks for less; the reserve stays as it is

    const size_t size = 8u << 20;
    auto* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, size);
    const std::string flags = MappingFlags(reinterpret_cast<uintptr_t>(block) + size / 2);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    std::free(block);
}
