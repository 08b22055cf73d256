/*
 * Keeps named byte buffers in one list and gives them file-like reading and writing. Add, Open and
 * Find hand out pointers to files the list owns; the static calls then work on one such file and
 * move its position. Read, Write and GetLine rely on that position lying within 0..size, and
 * SetPosition refuses anything else.
 */
#include "script/runtime/MemoryFileStore.h"

#include <algorithm>
#include <cstring>

namespace script {

MemoryFileStore& MemoryFileStore::Instance()
{
    static MemoryFileStore store;
    return store;
}

// Does not look for an existing file: a second one of the same name stays hidden behind the first
// until that is removed.
StoreFile* MemoryFileStore::Add(const std::string& name, const void* bytes, size_t size)
{
    auto file = std::make_unique<StoreFile>();
    file->name = name;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    file->data.assign(begin, begin + size);
    // Each file has its own allocation, so growth of the list does not move the files already
    // handed out.
    files_.push_back(std::move(file));
    return files_.back().get();
}

StoreFile* MemoryFileStore::Open(const std::string& name)
{
    if (StoreFile* file = Find(name))
        return file;
    return Add(name, nullptr, 0);
}

StoreFile* MemoryFileStore::Find(const std::string& name) const
{
    for (const auto& file : files_)
        if (file->name == name)
            return file.get();
    return nullptr;
}

bool MemoryFileStore::Remove(const std::string& name)
{
    auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& file) { return file->name == name; });
    if (it == files_.end())
        return false;
    files_.erase(it);
    return true;
}

void MemoryFileStore::Clear()
{
    files_.clear();
}

size_t MemoryFileStore::Read(StoreFile& file, void* dst, size_t elementSize, size_t count)
{
    // Counts bytes, not elements: at position 8 of 10, a request for one 4-byte element copies 2
    // bytes and returns 2.
    const size_t n = std::min(elementSize * count, size_t(file.Size() - file.position));
    if (n)
        std::memcpy(dst, file.data.data() + file.position, n);
    file.position += uint32_t(n);
    return n;
}

size_t MemoryFileStore::Write(StoreFile& file, const void* src, size_t elementSize, size_t count)
{
    const size_t n = elementSize * count;
    const auto* bytes = static_cast<const uint8_t*>(src);
    if (n && file.position == file.Size()) {
        file.data.insert(file.data.end(), bytes, bytes + n); // appending: nothing to clear first
    } else {
        // Overwrites and extends in one step: at position 8 of 10, writing 4 bytes grows the file
        // to 12.
        if (file.position + n > file.Size())
            file.data.resize(file.position + n);
        if (n)
            std::memcpy(file.data.data() + file.position, src, n);
    }
    file.position += uint32_t(n);
    return n;
}

size_t MemoryFileStore::PutText(StoreFile& file, const char* text)
{
    return Write(file, text, 1, std::strlen(text));
}

char* MemoryFileStore::GetLine(StoreFile& file, char* buffer, size_t capacity)
{
    if (AtEnd(file) || capacity == 0)
        return nullptr;
    const uint8_t* start = file.data.data() + file.position;
    const size_t left = std::min(capacity - 1, size_t(file.Size() - file.position));
    const void* newline = std::memchr(start, '\n', left);
    // The newline counts as part of the line: "ab\ncd" with capacity 4 gives left = 3 and n = 3,
    // and the zero goes to buffer[3].
    const size_t n = newline ? size_t(static_cast<const uint8_t*>(newline) - start) + 1 : left;
    std::memcpy(buffer, start, n);
    buffer[n] = '\0';
    file.position += uint32_t(n);
    return buffer;
}

int MemoryFileStore::GetPosition(const StoreFile& file, int64_t* position)
{
    *position = file.position;
    return 0;
}

int MemoryFileStore::SetPosition(StoreFile& file, int64_t position)
{
    // A position equal to the size is allowed; it is the end of the file, where Write appends.
    if (position < 0 || position > file.Size())
        return 1;
    file.position = uint32_t(position);
    return 0;
}

} // namespace script
