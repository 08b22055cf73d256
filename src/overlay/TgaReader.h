// The TGA reader: decodes a TGA picture into a plain pixel array.
//
// The bitmap fonts build their glyph pages from it. Handles image types 1
// (colour-mapped), 2 (true colour), 9 and 10 (their run-length forms), with
// 16, 24 and 32-bit pixels and 16, 24 and 32-bit colour maps, stored bottom
// row first or top row first.
//
// Whatever the file holds, the reader fills the record the same way:
// unsupported image types or pixel depths leave the pixels zero; truncated
// data decodes as far as it goes. Its result only says whether the pixels
// are the whole picture, for callers that must not show a damaged one.
// Input is never trusted: nothing is read or written outside the given
// buffers.
//
// ReadTgaEntry reads an archive entry by name; ReadTga decodes bytes already
// in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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

// What a read found: the first problem met, or kComplete.
enum class TgaResult {
    kComplete,     // every pixel was decoded from the file
    kMissing,      // no picture at all; the record is untouched
    kShortHeader,  // the file ends inside its 18-byte header
    kTooLarge,     // more than kTgaMaxPixelBytes of pixels; 0 x 0
    kUnsupported,  // an image type or pixel depth the reader cannot decode
    kTruncated,    // the data ends before the last pixel
};

// A short description of the result ("the picture's data ends early").
const char* TgaResultText(TgaResult result);

// Decodes the TGA held in data[0, size) into `out`, replacing what it held.
// A null `data` means the picture does not exist: `out` stays untouched.
// Header bytes missing from a short file count as zero.
TgaResult ReadTga(const uint8_t* data, size_t size, TgaImage& out);

// Decodes the archive entry `name`. A missing entry (or one that cannot be
// fetched) leaves `out` untouched and gives kMissing, with the archive's
// reason in `error` when it is given.
TgaResult ReadTgaEntry(const CFLArchive& archive, const char* name, TgaImage& out, std::string* error = nullptr);

} // namespace overlay
