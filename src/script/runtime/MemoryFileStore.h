// The process-wide store of named in-memory files through which the script
// host and the compiler exchange source text and program image.
//
// Files live in one ordered list, oldest first; lookups return the first file
// with the wanted name (names compare byte for byte). The store owns its
// files; a StoreFile pointer stays valid until that file is removed or the
// store is cleared. Single-threaded: the host empties the store after every
// compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace script {

struct StoreFile {
    std::string name;
    std::vector<uint8_t> data; // exactly `size` bytes
    uint32_t position = 0;     // 0..size

    uint32_t Size() const { return uint32_t(data.size()); }
};

class MemoryFileStore {
public:
    // The one store of the process.
    static MemoryFileStore& Instance();

    // Appends a new file holding a copy of `bytes`.
    StoreFile* Add(const std::string& name, const void* bytes, size_t size);
    // The first file named `name`; when there is none, a new empty one.
    StoreFile* Open(const std::string& name);
    // The first file named `name`, or null.
    StoreFile* Find(const std::string& name) const;
    // Unlinks and frees the first file named `name`; false when there is none.
    bool Remove(const std::string& name);
    void Clear();
    size_t Count() const { return files_.size(); }

    // Reads up to elementSize * count bytes from the position; returns the
    // number of bytes read.
    static size_t Read(StoreFile& file, void* dst, size_t elementSize, size_t count);
    // Writes elementSize * count bytes at the position, growing the file to
    // exactly the new end when needed; returns the number of bytes written.
    static size_t Write(StoreFile& file, const void* src, size_t elementSize, size_t count);
    // Writes the text without its terminating zero.
    static size_t PutText(StoreFile& file, const char* text);
    // Copies up to and including the next newline, the end of the file or
    // capacity - 1 bytes, whichever comes first, and appends a zero; null at
    // the end of the file.
    static char* GetLine(StoreFile& file, char* buffer, size_t capacity);
    static bool AtEnd(const StoreFile& file) { return file.position == file.Size(); }
    static uint32_t Tell(const StoreFile& file) { return file.position; }
    // The position as a 64-bit value; result 0.
    static int GetPosition(const StoreFile& file, int64_t* position);
    // Nonzero, leaving the position, when `position` is negative or beyond
    // the end; else 0.
    static int SetPosition(StoreFile& file, int64_t position);
    static void Rewind(StoreFile& file) { file.position = 0; }

private:
    std::vector<std::unique_ptr<StoreFile>> files_;
};

} // namespace script
