/*
 * Reads CFL3 archives from disk or memory and serves their entries by name. Open and OpenMemory
 * both describe their input as a CFLArchiveFile and go through OpenFile, which finds the archive's
 * base, unpacks the directory and hands it to Merge to fill the index. Fetch goes from a name to
 * its entry, then to the file and base recorded with it, and reads and unpacks that one block. An
 * archive opened later wins where names clash, so the order of opens matters.
 */
#include "archive/CFLArchive.h"

#include "archive/CFLErrorText.h"
#include "archive/CFLFilterChain.h"
#include "archive/CFLFormat.h"
#include "archive/CFLNameHash.h"
#include "platform/file/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

using cfl_detail::Hex;
using cfl_detail::SetError;

// Random access to one archive file for the length of one Open or Fetch:
// the file on disk, or the image an archive was opened from in memory.
class Source {
public:
    Source() = default;
    // A copy would hold the same FILE pointer and close it a second time.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source()
    {
        if (file_)
            std::fclose(file_);
    }

    bool Open(const CFLArchiveFile& archive, std::string* error)
    {
        if (archive.memory) {
            memory_ = archive.memory;
            size_ = archive.memorySize;
            return true;
        }
        std::string why;
        file_ = platform::OpenRegularFile(archive.path.c_str(), &why);
        if (!file_) {
            SetError(error, "cannot open " + archive.path + ": " + why);
            return false;
        }
        if (fseeko(file_, 0, SEEK_END) != 0) {
            SetError(error, "cannot read " + archive.path + ": " + std::strerror(errno));
            return false;
        }
        const off_t end = ftello(file_);
        if (end < 0) {
            SetError(error, "cannot read " + archive.path + ": " + std::strerror(errno));
            return false;
        }
        size_ = uint64_t(end);
        return true;
    }

    uint64_t Size() const { return size_; }

    // True when `length` bytes at `offset` lie inside the file.
    bool Holds(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

    // All or nothing: the range is checked first, and a short read counts as failure. The offset
    // fits off_t because it is at most size_, which for a file came from ftello.
    bool Read(uint64_t offset, void* destination, size_t length)
    {
        if (!Holds(offset, length))
            return false;
        if (memory_) {
            if (length)
                std::memcpy(destination, memory_ + offset, length);
            return true;
        }
        return fseeko(file_, off_t(offset), SEEK_SET) == 0 &&
               std::fread(destination, 1, length, file_) == length;
    }

    // Reads the stored block at `offset`: its length, then the payload into a
    // new buffer. Refuses a length that runs past the end of the file before
    // allocating anything.
    std::unique_ptr<uint8_t[]> ReadBlock(uint64_t offset, uint32_t& length)
    {
        length = 0;
        uint8_t field[CFL_BLOCK_HEADER_SIZE];
        if (!Read(offset, field, sizeof field))
            return nullptr;
        const uint32_t stored = CFLReadU32(field);
        // In a 100-byte file a block at 90 has its length field at 90 to 93, so its payload can
        // hold at most 6 bytes. A stored length of 0 is valid and gives a non-null empty buffer.
        if (!Holds(offset + CFL_BLOCK_HEADER_SIZE, stored))
            return nullptr;
        std::unique_ptr<uint8_t[]> payload(new (std::nothrow) uint8_t[stored]);
        if (!payload || !Read(offset + CFL_BLOCK_HEADER_SIZE, payload.get(), stored))
            return nullptr;
        length = stored;
        return payload;
    }

private:
    std::FILE* file_ = nullptr;
    const uint8_t* memory_ = nullptr;
    uint64_t size_ = 0;
};

bool HasMagic(const uint8_t* bytes, const char (&magic)[4])
{
    return std::memcmp(bytes, magic, 4) == 0;
}

// Finds the archive's base: offset 0 when the file starts with the magic,
// else the position the trailer names, which must hold the magic too.
bool LocateArchive(Source& source, uint64_t& base)
{
    uint8_t bytes[CFL_TRAILER_SIZE];
    if (!source.Read(0, bytes, 4))
        return false;
    if (HasMagic(bytes, CFL_MAGIC)) {
        base = 0;
        return true;
    }
    // The size test comes first because the subtraction is unsigned and would wrap for a file
    // shorter than a trailer.
    if (source.Size() < CFL_TRAILER_SIZE ||
        !source.Read(source.Size() - CFL_TRAILER_SIZE, bytes, CFL_TRAILER_SIZE) ||
        !HasMagic(bytes + 4, CFL_TRAILER_MAGIC))
        return false;
    // The length counts from the archive's first byte to the end of the file: 300 in a 1000-byte
    // file puts the base at 700. A length below 4 leaves no room for the magic, so the last read
    // fails.
    const uint32_t archiveLength = CFLReadU32(bytes);
    if (archiveLength > source.Size())
        return false;
    base = source.Size() - archiveLength;
    return source.Read(base, bytes, 4) && HasMagic(bytes, CFL_MAGIC);
}

} // namespace

bool CFLArchive::Open(const char* path, std::string* error)
{
    auto file = std::make_unique<CFLArchiveFile>();
    file->path = path;
    return OpenFile(std::move(file), error);
}

bool CFLArchive::OpenMemory(const uint8_t* data, size_t size, const char* label, std::string* error)
{
    auto file = std::make_unique<CFLArchiveFile>();
    file->path = label;
    // Source::Open tells memory from disk by this pointer alone. Null data therefore becomes a
    // non-null pointer with size 0; left null, the label would be opened as a path.
    file->memory = data ? data : reinterpret_cast<const uint8_t*>("");
    file->memorySize = data ? size : 0;
    return OpenFile(std::move(file), error);
}

bool CFLArchive::OpenFile(std::unique_ptr<CFLArchiveFile> file, std::string* error)
{
    const std::string& path = file->path;
    uint64_t base = 0;
    uint32_t directorySize = 0;
    uint32_t directoryCode = 0;
    uint32_t storedLength = 0;
    std::unique_ptr<uint8_t[]> stored;
    {
        // The file is open only while the header and the directory's block
        // are read.
        Source source;
        if (!source.Open(*file, error))
            return false;
        if (!LocateArchive(source, base)) {
            SetError(error, path + " is not a CFL3 archive (no \"CFL3\" at its start or through a trailer)");
            return false;
        }
        uint8_t header[CFL_HEADER_SIZE];
        if (!source.Read(base, header, sizeof header)) {
            SetError(error, path + ": archive header cut short");
            return false;
        }
        const uint32_t directoryOffset = CFLReadU32(header + 4);
        directorySize = CFLReadU32(header + 8);
        const uint64_t directoryPosition = base + directoryOffset;
        uint8_t codeField[4];
        if (!source.Read(directoryPosition, codeField, sizeof codeField)) {
            SetError(error, path + ": directory offset " + Hex(directoryOffset) + " lies past the end of the file");
            return false;
        }
        directoryCode = CFLReadU32(codeField);
        // The filter code sits in front of the block, not inside it: with a directory offset of
        // 500 the code is at base + 500, the stored length at base + 504 and the payload from base
        // + 508.
        stored = source.ReadBlock(directoryPosition + sizeof codeField, storedLength);
        if (!stored) {
            SetError(error, path + ": directory block runs past the end of the file");
            return false;
        }
    }

    uint32_t unpackedLength = 0;
    std::unique_ptr<uint8_t[]> directory = UnpackBlock(stored.get(), storedLength, directoryCode, &unpackedLength);
    stored.reset();
    if (!directory) {
        SetError(error, path + ": directory does not unpack with filter code " + Hex(directoryCode));
        return false;
    }

    // The members change only from here on, after the last step that can return false. Moving the
    // pointer leaves the CFLArchiveFile at its address, so entries can keep a plain pointer to it
    // even when files_ grows.
    file->base = base;
    files_.push_back(std::move(file));
    // Records are parsed up to the directory size the header gives, but never
    // past the bytes the directory actually unpacked to.
    Merge(files_.back().get(), directory.get(), std::min(directorySize, unpackedLength));
    return true;
}

void CFLArchive::Merge(const CFLArchiveFile* file, const uint8_t* directory, uint32_t length)
{
    uint32_t position = 0;
    while (position < length) {
        // Both tests subtract from length instead of adding to position, so a large name length
        // cannot wrap the sum. With 20 bytes left, 14 are the fixed part and a name of up to 6
        // bytes fits; 7 ends the loop, and the records merged so far stay.
        if (length - position < CFL_RECORD_FIXED_SIZE)
            break;
        const uint8_t* record = directory + position;
        const uint16_t nameLength = CFLReadU16(record + 12);
        if (length - position - CFL_RECORD_FIXED_SIZE < nameLength)
            break;

        CFLEntry entry;
        entry.size = CFLReadU32(record);
        entry.offset = CFLReadU32(record + 4);
        entry.code = CFLReadU32(record + 8);
        entry.name.assign(reinterpret_cast<const char*>(record + CFL_RECORD_FIXED_SIZE), nameLength);
        entry.hash = CFLNameHash(entry.name);
        entry.file = file;
        position += CFL_RECORD_FIXED_SIZE + nameLength;

        // A replaced entry keeps its index, and the same name has the same hash, so byHash_ needs
        // no change. The name also keeps its old place in the Entry order.
        if (const CFLEntry* existing = Lookup(entry.name)) {
            // Same name: the earlier entry takes over the new record in place.
            entries_[size_t(existing - entries_.data())] = std::move(entry);
        } else {
            // The size before the push is the index the new entry will get, so this must run
            // before entries_ grows and before entry is moved from.
            byHash_.emplace(entry.hash, uint32_t(entries_.size()));
            entries_.push_back(std::move(entry));
        }
    }
}

// Different names can share a hash, so each candidate's full name is compared. The pointer leads
// into entries_: a later Open can overwrite the entry or move the whole vector, so don't hold it
// across one.
const CFLEntry* CFLArchive::Lookup(std::string_view name) const
{
    const uint32_t hash = CFLNameHash(name);
    auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const CFLEntry& entry = entries_[it->second];
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// An entry of zero bytes also gives 0; Exists tells it from a missing name.
uint32_t CFLArchive::EntrySize(std::string_view name) const
{
    const CFLEntry* entry = Lookup(name);
    return entry ? entry->size : 0;
}

bool CFLArchive::Exists(std::string_view name) const
{
    return Lookup(name) != nullptr;
}

std::unique_ptr<uint8_t[]> CFLArchive::Fetch(std::string_view name, uint32_t& size, std::string* error) const
{
    size = 0;
    const CFLEntry* entry = Lookup(name);
    if (!entry) {
        SetError(error, "no entry \"" + std::string(name) + "\"");
        return nullptr;
    }
    // Set before the block is read, so a failed Fetch can leave a nonzero size; callers must test
    // the returned pointer.
    size = entry->size;

    Source source;
    if (!source.Open(*entry->file, error)) {
        if (error)
            *error = "reading \"" + entry->name + "\": " + *error;
        return nullptr;
    }
    uint32_t storedLength = 0;
    std::unique_ptr<uint8_t[]> stored = source.ReadBlock(entry->file->base + entry->offset, storedLength);
    if (!stored) {
        SetError(error, entry->file->path + ": block of \"" + entry->name + "\" at offset " + Hex(entry->offset) +
                            " runs past the end of the file");
        return nullptr;
    }
    uint32_t unpackedLength = 0;
    std::unique_ptr<uint8_t[]> data = UnpackBlock(stored.get(), storedLength, entry->code, &unpackedLength);
    if (!data) {
        SetError(error, entry->file->path + ": \"" + entry->name + "\" does not unpack with filter code " +
                            Hex(entry->code));
        return nullptr;
    }
    // Callers read `size` bytes from the result; a payload that unpacks to
    // fewer than the directory promises is corrupt.
    if (unpackedLength < entry->size) {
        SetError(error, entry->file->path + ": \"" + entry->name + "\" unpacks to " +
                            std::to_string(unpackedLength) + " bytes, the directory says " +
                            std::to_string(entry->size));
        return nullptr;
    }
    // The buffer may hold more than size bytes when the block unpacks to more than its record
    // says; the surplus is left in place and not reported.
    return data;
}
