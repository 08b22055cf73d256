// Feeds one input to the archive reader three ways: as a filter code and
// payload for UnpackBlock, as an archive image opened and fetched entry by
// entry, and through MemoryFile reads and seeks over each entry. Every byte
// a result claims to hold is touched, so a buffer shorter than its size is
// caught by the address sanitizer.
#include "archive/CFLArchive.h"
#include "archive/CFLFilterChain.h"
#include "archive/CFLFormat.h"
#include "archive/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads every byte so the sanitizer sees a short buffer.
uint8_t Touch(const uint8_t* data, size_t size)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = uint8_t(sum + data[i]);
    return sum;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A short sequence of seeks and reads chosen by `seed`, checking the
// position stays inside 0..size.
void ExerciseMemoryFile(MemoryFile* file, uint32_t seed)
{
    uint8_t buffer[96];
    for (int step = 0; step < 8; ++step) {
        seed = seed * 1103515245u + 12345u;
        const int origin = int(seed >> 29) % 4;
        const int32_t offset = int32_t(seed >> 8) % 200 - 100;
        Check(MemoryFileSeek(file, offset, origin) == 0);
        const size_t element = 1 + (seed >> 4) % 12;
        const size_t count = sizeof buffer / element;
        const size_t got = MemoryFileRead(buffer, element, count, file);
        Check(got <= count);
        const int32_t position = MemoryFileTell(file);
        Check(position >= 0 && uint32_t(position) <= file->size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    volatile uint8_t sink = 0;
    if (size >= 4 && size <= 0xFFFFFFFFu) {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> out = UnpackBlock(data + 4, uint32_t(size - 4), CFLReadU32(data), &length);
        Check(out != nullptr || length == 0);
        if (out)
            sink = Touch(out.get(), length);
    }

    CFLArchive archive;
    if (!archive.OpenMemory(data, size, "fuzz"))
        return 0;
    const size_t entries = archive.EntryCount() < 32 ? archive.EntryCount() : 32;
    for (size_t i = 0; i < entries; ++i) {
        const CFLEntry& entry = archive.Entry(i);
        Check(archive.Lookup(entry.name) == &entry);
        uint32_t entrySize = 0;
        std::unique_ptr<uint8_t[]> bytes = archive.Fetch(entry.name, entrySize);
        Check(entrySize == entry.size);
        if (bytes)
            sink = Touch(bytes.get(), entrySize);

        MemoryFile* file = MemoryFileOpen(archive, entry.name);
        if (file)
            ExerciseMemoryFile(file, entry.hash);
        Check(MemoryFileClose(file) == (file ? 0 : -1));
    }
    (void)sink;
    return 0;
}
