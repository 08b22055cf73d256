/*
 * Builds CFL3 archives in memory. Add packs the data and passes the result to AddPacked, which
 * appends the block to blocks_ and a matching directory record to records_; Finish then joins
 * header, blocks and packed directory into one image. CFLAppendArchive works on finished images:
 * it opens one with the reader to find where the archive begins, then copies it behind the host's
 * bytes with a new trailer.
 */
#include "archive/CFLArchiveWriter.h"

#include "archive/CFLErrorText.h"
#include "archive/CFLArchive.h"
#include "archive/CFLFilterChain.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t MAX_OFFSET = std::numeric_limits<uint32_t>::max();

using cfl_detail::Hex;
using cfl_detail::SetError;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t bytes[4];
    CFLWriteU32(bytes, v);
    out.insert(out.end(), bytes, bytes + 4);
}

void PutBlock(std::vector<uint8_t>& out, const uint8_t* payload, uint32_t length)
{
    PutU32(out, length);
    out.insert(out.end(), payload, payload + length);
}

} // namespace

bool CFLArchiveWriter::Add(std::string_view name, const uint8_t* data, uint32_t size, uint32_t code,
                           std::string* error)
{
    uint32_t packedLength = 0;
    std::unique_ptr<uint8_t[]> packed = PackBlock(data, size, code, packedLength);
    if (!packed) {
        SetError(error, "cannot pack \"" + std::string(name) + "\" with filter code " + Hex(code));
        return false;
    }
    return AddPacked(name, size, code, packed.get(), packedLength, error);
}

// Both limits are checked before anything is appended, so a refused entry leaves blocks_ and
// records_ in step.
bool CFLArchiveWriter::AddPacked(std::string_view name, uint32_t size, uint32_t code, const uint8_t* payload,
                                 uint32_t length, std::string* error)
{
    if (name.size() > CFL_MAX_NAME_LENGTH) {
        SetError(error, "entry name longer than 65535 bytes");
        return false;
    }
    // Offsets count from the archive's start, header included: a first payload of 10 bytes gets
    // offset 12 and takes 14 bytes with its length field, so the next block starts at 26.
    const uint64_t offset = CFL_FIRST_BLOCK + blocks_.size();
    if (offset + CFL_BLOCK_HEADER_SIZE + length > MAX_OFFSET) {
        SetError(error, "archive would exceed 4 GiB at \"" + std::string(name) + "\"");
        return false;
    }
    PutBlock(blocks_, payload, length);

    uint8_t record[CFL_RECORD_FIXED_SIZE];
    CFLWriteU32(record, size);
    CFLWriteU32(record + 4, uint32_t(offset));
    CFLWriteU32(record + 8, code);
    CFLWriteU16(record + 12, uint16_t(name.size()));
    records_.insert(records_.end(), record, record + sizeof record);
    // A name added twice is not refused: both blocks and records are kept, count_ counts both, and
    // the reader ends up with the later one.
    records_.insert(records_.end(), name.begin(), name.end());
    ++count_;
    return true;
}

// The writer itself stays unchanged, so more entries can follow and Finish can run again. The
// image is touched only after the last check.
bool CFLArchiveWriter::Finish(std::vector<uint8_t>& image, uint32_t directoryCode, std::string* error) const
{
    if (records_.size() > MAX_OFFSET) {
        SetError(error, "directory too large");
        return false;
    }
    uint32_t packedLength = 0;
    std::unique_ptr<uint8_t[]> packed =
        PackBlock(records_.data(), uint32_t(records_.size()), directoryCode, packedLength);
    if (!packed) {
        SetError(error, "cannot pack the directory with filter code " + Hex(directoryCode));
        return false;
    }
    const uint64_t directoryOffset = CFL_FIRST_BLOCK + blocks_.size();
    if (directoryOffset + 4 + CFL_BLOCK_HEADER_SIZE + packedLength > MAX_OFFSET) {
        SetError(error, "archive would exceed 4 GiB");
        return false;
    }

    // header | blocks | directory code | stored length | packed directory
    image.resize(size_t(directoryOffset) + 4 + CFL_BLOCK_HEADER_SIZE + packedLength);
    uint8_t* out = image.data();
    std::memcpy(out, CFL_MAGIC, 4);
    CFLWriteU32(out + 4, uint32_t(directoryOffset));
    CFLWriteU32(out + 8, uint32_t(records_.size()));
    if (!blocks_.empty())
        std::memcpy(out + CFL_FIRST_BLOCK, blocks_.data(), blocks_.size());
    out += directoryOffset;
    CFLWriteU32(out, directoryCode);
    CFLWriteU32(out + 4, packedLength);
    if (packedLength)
        std::memcpy(out + 8, packed.get(), packedLength);
    return true;
}

bool CFLAppendArchive(std::vector<uint8_t>& host, const uint8_t* archive, size_t length, std::string* error)
{
    CFLArchive reader;
    std::string why;
    if (!reader.OpenMemory(archive, length, "archive", &why)) {
        SetError(error, why);
        return false;
    }
    // Copy the archive without any trailer it already has.
    uint64_t begin = reader.File(0).base;
    // A trailer is dropped only when its length leads back to the base the reader found. In a
    // 1000-byte file with base 700 it must say 300; then end is 992, 292 bytes are copied and the
    // new length is again 300.
    uint64_t end = length;
    if (length >= CFL_TRAILER_SIZE &&
        std::memcmp(archive + length - 4, CFL_TRAILER_MAGIC, 4) == 0 &&
        CFLReadU32(archive + length - CFL_TRAILER_SIZE) == length - begin)
        end = length - CFL_TRAILER_SIZE;

    const uint64_t archiveLength = end - begin + CFL_TRAILER_SIZE;
    if (archiveLength > MAX_OFFSET) {
        SetError(error, "archive too large for a trailer");
        return false;
    }
    const size_t at = host.size();
    // Resizing can move host's buffer, so archive must not point into it, and data() is read
    // afterwards. Offsets in the copied archive need no change, since they count from its base.
    host.resize(at + size_t(archiveLength));
    std::memcpy(host.data() + at, archive + begin, size_t(end - begin));
    uint8_t* trailer = host.data() + host.size() - CFL_TRAILER_SIZE;
    CFLWriteU32(trailer, uint32_t(archiveLength));
    std::memcpy(trailer + 4, CFL_TRAILER_MAGIC, 4);
    return true;
}
