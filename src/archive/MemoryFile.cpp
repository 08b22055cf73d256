/*
 * Reads an archive entry fetched whole into memory through calls shaped like the C file functions.
 * Open takes over the fetched bytes, and Read and Seek keep the position within 0..size, which
 * Read's subtraction and copy rely on.
 */
#include "archive/MemoryFile.h"

#include "archive/CFLArchive.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

MemoryFile* MemoryFileOpen(const CFLArchive& archive, std::string_view name)
{
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data = archive.Fetch(name, size);
    if (!data || size > uint32_t(std::numeric_limits<int32_t>::max()))
        return nullptr;
    MemoryFile* file = new (std::nothrow) MemoryFile;
    if (!file)
        return nullptr;
    file->data = std::move(data);
    file->size = size;
    return file;
}

size_t MemoryFileRead(void* destination, size_t elementSize, size_t count, MemoryFile* file)
{
    if (!file || elementSize == 0)
        return 0;
    // Cannot wrap, because the position never exceeds the size.
    const size_t left = file->size - uint32_t(file->position);
    size_t bytes = 0;
    // A product too large for size_t counts as a request for everything left. With 10 bytes left,
    // 3 elements of 4 bytes copy 10 bytes and return 2.
    if (__builtin_mul_overflow(elementSize, count, &bytes) || bytes > left)
        bytes = left;
    if (bytes)
        std::memcpy(destination, file->data.get() + file->position, bytes);
    file->position += int32_t(bytes);
    return bytes / elementSize;
}

int MemoryFileSeek(MemoryFile* file, int32_t offset, int origin)
{
    if (!file)
        return 1;
    // 64 bits wide, so adding the offset cannot overflow before the clamp.
    int64_t position = file->position;
    switch (origin) {
    case 0: position = offset; break;
    case 1: position += offset; break;
    case 2: position = int64_t(file->size) + offset; break;
    default: break;
    }
    file->position = int32_t(std::clamp<int64_t>(position, 0, file->size));
    return 0;
}

int32_t MemoryFileTell(const MemoryFile* file)
{
    return file ? file->position : -1;
}

int MemoryFileClose(MemoryFile* file)
{
    if (!file)
        return -1;
    delete file;
    return 0;
}
