// The CFL3 archive format: magic numbers, layout and limits.
//
// All integers are little-endian and unsigned. "A" is the file offset of the
// archive's first byte; every offset inside the archive counts from A.
//
//   header     at A:      "CFL3", u32 directory offset, u32 unpacked directory size
//   blocks     from A+12: u32 stored length L, L payload bytes (the filter chain's output)
//   directory  anywhere:  u32 filter code, then one stored block of packed records
//   trailer    last 8 bytes of the file, when A is not 0:
//                         u32 archive length (A to end of file, trailer included), "3CFL"
//
// A directory record: u32 unpacked size, u32 block offset from A, u32 filter
// code, u16 name length n, n name bytes (no terminator, compared byte for byte).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char CFL_MAGIC[4] = {'C', 'F', 'L', '3'};
constexpr char CFL_TRAILER_MAGIC[4] = {'3', 'C', 'F', 'L'};

constexpr uint32_t CFL_HEADER_SIZE = 12;      // magic, directory offset, directory size
constexpr uint32_t CFL_FIRST_BLOCK = 12;      // where a writer puts the first entry block
constexpr uint32_t CFL_BLOCK_HEADER_SIZE = 4; // the stored length in front of a payload
constexpr uint32_t CFL_TRAILER_SIZE = 8;      // archive length, "3CFL"
constexpr uint32_t CFL_RECORD_FIXED_SIZE = 14; // a directory record without its name
constexpr uint32_t CFL_MAX_NAME_LENGTH = 0xFFFF;

// Filter code fields: stage 1 runs first when unpacking, stage 3 last.
constexpr uint32_t CFL_STAGE1_MASK = 0xFF000000u;
constexpr uint32_t CFL_STAGE2_MASK = 0x0000FFFFu;
constexpr uint32_t CFL_STAGE2_SHORT_MASK = 0x000000FFu; // tried when the 16-bit id is unknown
constexpr uint32_t CFL_STAGE3_MASK = 0x00FF0000u;

// Filter ids of the built-in filters.
constexpr uint32_t CFL_FILTER_NONE = 0;
constexpr uint32_t CFL_FILTER_ZLIB = 1;
constexpr uint32_t CFL_FILTER_DELTA8 = 0x10000;
constexpr uint32_t CFL_FILTER_DELTA16 = 0x20000;
constexpr uint32_t CFL_FILTER_DELTA32 = 0x30000;

// A zlib payload is u32 unpacked length U followed by the zlib stream.
constexpr uint32_t CFL_ZLIB_LENGTH_SIZE = 4;
// Deflate codes at most 258 bytes in two bits, so n stream bytes inflate to
// at most 1032 * n bytes (plus slack for the final partial byte). A payload
// that claims more than that is corrupt and is refused before allocating.
constexpr uint64_t CFL_DEFLATE_MAX_RATIO = 1032;
constexpr uint64_t CFL_DEFLATE_SLACK = 1032;

inline uint32_t CFLReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint16_t CFLReadU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline void CFLWriteU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline void CFLWriteU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
