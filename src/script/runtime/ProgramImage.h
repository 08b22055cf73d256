// The compiled program image: one contiguous block written by the assembler
// and read by the loader.
//
//   ImageHeader        64 bytes at offset 0 (packed, little-endian)
//   publics            24-byte NameRecords, sorted by name
//   natives            NameRecords in native slot order
//   libraries          NameRecords
//   public variables   NameRecords, sorted by name
//   tags               NameRecords
//   code section       at codeOffset, whole cells
//   data section       at dataOffset, whole cells
//
// With IMAGE_FLAG_COMPACT everything from codeOffset to imageSize holds the
// cells in the compact form (1 to 5 bytes each, see EncodeCompactCell); the
// header and the tables are never compacted. The loaded block is memorySize
// bytes: the image expanded, then the heap (from heapOffset up) and the stack
// (from the end down). Code addresses count bytes from codeOffset, data
// addresses bytes from dataOffset.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace script {

static_assert(std::endian::native == std::endian::little,
              "program images and machine cells are little-endian");

using cell = int32_t;
using ucell = uint32_t;

constexpr uint16_t IMAGE_MAGIC = 0xF1E0;
constexpr uint8_t IMAGE_FILE_VERSION = 5;
constexpr int8_t IMAGE_MACHINE_VERSION = 4; // lowest machine version the loader accepts
constexpr uint16_t IMAGE_RECORD_SIZE = 24;
constexpr uint32_t IMAGE_HEADER_SIZE = 64;
constexpr int IMAGE_NAME_MAX = 19; // characters of a name in a NameRecord
// Largest memorySize the loader accepts: 64 MiB, far above any script's code,
// data and stack (the default stack and heap is 16 KiB). A header asking for
// more is refused before anything is allocated.
constexpr uint32_t IMAGE_MEMORY_MAX = uint32_t(64) << 20;

constexpr uint16_t IMAGE_FLAG_CHAR16 = 1;  // 16-bit characters (refused by the loader)
constexpr uint16_t IMAGE_FLAG_DEBUG = 2;   // the code holds symbolic debug records
constexpr uint16_t IMAGE_FLAG_COMPACT = 4; // code and data compact-encoded

#pragma pack(push, 1)
struct ImageHeader {
    uint32_t imageSize;    // bytes in the image file (after compaction when compact)
    uint16_t magic;        // IMAGE_MAGIC
    uint8_t fileVersion;   // IMAGE_FILE_VERSION
    int8_t machineVersion; // required machine version
    uint16_t flags;        // IMAGE_FLAG_*
    uint16_t recordSize;   // IMAGE_RECORD_SIZE
    uint32_t codeOffset;
    uint32_t dataOffset;   // codeOffset + code size
    uint32_t heapOffset;   // dataOffset + data size
    uint32_t memorySize;   // heapOffset + stack/heap bytes
    int32_t mainEntry;     // code address of "main", or -1
    uint16_t publicCount;
    uint32_t publicsOffset;
    uint16_t nativeCount;
    uint32_t nativesOffset;
    uint16_t libraryCount;
    uint32_t librariesOffset;
    uint16_t pubvarCount;
    uint32_t pubvarsOffset;
    uint16_t tagCount;
    uint32_t tagsOffset;
    uint16_t padding;
};

struct NameRecord {
    int32_t value;                      // see the table it belongs to
    char name[IMAGE_NAME_MAX + 1];      // zero-terminated, zero-padded
};
#pragma pack(pop)

static_assert(sizeof(ImageHeader) == IMAGE_HEADER_SIZE);
static_assert(sizeof(NameRecord) == IMAGE_RECORD_SIZE);

// Writes the compact form of `value` (1 to 5 bytes) to `out` and returns the
// number of bytes written. Groups of 7 bits, most significant first, bit 7
// set on every byte but the last; bit 6 of the first byte is the sign.
int EncodeCompactCell(ucell value, uint8_t out[5]);

// Expands the compact bytes [bytes, bytes + compactSize) into `cellCount`
// cells stored from `bytes` on (the buffer holds at least 4 * cellCount and
// at least compactSize bytes). A cell may take more room compacted than
// expanded, so the input is copied aside first rather than overwritten while
// it is still being read. Returns false, leaving the buffer in an undefined
// state, when the bytes do not decode to exactly `cellCount` cells.
bool ExpandCompactCells(uint8_t* bytes, size_t compactSize, size_t cellCount);

} // namespace script
