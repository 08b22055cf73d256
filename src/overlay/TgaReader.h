// The TGA reader: decodes a TGA picture into a plain pixel array.
//
// The bitmap fonts build their glyph pages from it. Handles image types 1
// (colour-mapped), 2 (true colour), 9 and 10 (their run-length forms), with
// 16, 24 and 32-bit pixels and 16, 24 and 32-bit colour maps, stored bottom
// row first or top row first.
//
// The reader has no error result. Unsupported image types or pixel depths
// leave the pixels zero; truncated data decodes as far as it goes. Input is
// never trusted: nothing is read or written outside the given buffers.
//
// ReadTgaEntry reads an archive entry by name through a MemoryFile over the
// fetched entry; ReadTga decodes bytes already in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CFLArchive;

namespace overlay {

// A decoded picture. Rows run top to bottom, pixels left to right. A 4-byte
// pixel is stored as blue, green, red, alpha (the A8R8G8B8 memory layout).
struct TgaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;          // width * height * bytesPerPixel
    std::array<uint8_t, 768> palette{};   // 256 x (red, green, blue), each 0..63
    int bitsPerPixel = 0;                 // 8 for 8-bit files, otherwise 32
    int bytesPerPixel = 0;                // 1 or 4
};

// Pictures with more pixel bytes than this are refused (they come out
// 0 x 0): a lying header must not make the reader claim gigabytes.
constexpr size_t kTgaMaxPixelBytes = size_t(256) << 20;

// Decodes the TGA held in data[0, size) into `out`, replacing what it held.
// A null `data` means the picture does not exist: `out` stays untouched.
// Header bytes missing from a short file count as zero.
void ReadTga(const uint8_t* data, size_t size, TgaImage& out);

// Decodes the archive entry `name`; a missing entry leaves `out` untouched.
void ReadTgaEntry(const CFLArchive& archive, const char* name, TgaImage& out);

} // namespace overlay
