// The archive reader: one name index over one or more CFL3 archives.
//
//   CFLArchive archive;
//   if (!archive.Open("kvarno.dat")) ...           // offset 0, else via the trailer
//   uint32_t size;
//   std::unique_ptr<uint8_t[]> bytes = archive.Fetch("data/font1.tga", size);
//
// Each Open merges the file's directory into the index: a name seen again,
// in a later archive or later in the same directory, replaces the earlier
// entry in place. Names are compared byte for byte ("Data/x" is not
// "data/x"). No file stays open: every Fetch reopens the archive by path, so
// after the opens are done Fetch may run on any thread.
//
// Archives are outside input. A file that is not an archive, is cut short or
// has a directory that does not unpack fails Open and leaves the index as it
// was; a directory record that does not fit ends the directory; an entry
// whose block lies outside the file or does not unpack to its full size
// fails Fetch. The optional `error` arguments receive a one-line reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One opened archive file: where it is and where the archive starts in it.
struct CFLArchiveFile {
    std::string path;
    uint64_t base = 0; // "A", the file offset of the archive's first byte
    // Set only for archives opened from memory (tests and fuzzing).
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
};

struct CFLEntry {
    std::string name;
    uint32_t code = 0;   // filter code
    uint32_t size = 0;   // unpacked size
    uint32_t offset = 0; // stored block, from the archive's base
    uint32_t hash = 0;   // CFLNameHash(name)
    const CFLArchiveFile* file = nullptr;
};

class CFLArchive {
public:
    CFLArchive() = default;
    CFLArchive(const CFLArchive&) = delete;
    CFLArchive& operator=(const CFLArchive&) = delete;

    // Opens the archive at offset 0 of `path` or, failing that, the one the
    // file's trailer points to, and merges its directory into the index.
    bool Open(const char* path, std::string* error = nullptr);

    // Opens an archive image held in memory under the name `label`. The bytes
    // must outlive the archive. For tests and the fuzzer; the show reads
    // files.
    bool OpenMemory(const uint8_t* data, size_t size, const char* label, std::string* error = nullptr);

    // The entry's unpacked bytes in a new buffer of at least `size` bytes, or
    // null. `size` is set to 0 first and to the entry's size once the name
    // is found.
    std::unique_ptr<uint8_t[]> Fetch(std::string_view name, uint32_t& size,
                                     std::string* error = nullptr) const;

    uint32_t EntrySize(std::string_view name) const; // 0 when not in the index
    bool Exists(std::string_view name) const;
    const CFLEntry* Lookup(std::string_view name) const;

    // The merged index, newest entry first (index 0).
    size_t EntryCount() const { return entries_.size(); }
    const CFLEntry& Entry(size_t index) const { return entries_[entries_.size() - 1 - index]; }

    // The opened files, oldest first.
    size_t FileCount() const { return files_.size(); }
    const CFLArchiveFile& File(size_t index) const { return *files_[index]; }

private:
    bool OpenFile(std::unique_ptr<CFLArchiveFile> file, std::string* error);
    void Merge(const CFLArchiveFile* file, const uint8_t* directory, uint32_t length);

    std::vector<std::unique_ptr<CFLArchiveFile>> files_;
    std::vector<CFLEntry> entries_;                        // oldest first
    std::unordered_multimap<uint32_t, uint32_t> byHash_;   // name hash -> index in entries_
};
