// Small picture files made in memory for the decoder, texture and sprite
// tests: JPEGs encoded with libjpeg, TGAs put together byte by byte.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

enum class JpegColours { Grey = 1, Rgb = 3, Cmyk = 4 };

// A JPEG of width x height from pixels given as one byte per channel (grey;
// R, G, B; or C, M, Y, K stored inverted, 255 = no ink, as Adobe writes
// them), top row first; quality 100 and no chroma subsampling so the colours
// come back within a few steps.
Bytes EncodeJpeg(const Bytes& pixels, int width, int height, JpegColours colours);

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = 2;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 32;
    uint8_t descriptor = 0;
};

// The 18-byte header followed by `body` (ID field, colour map and pixels as
// the test lays them out).
Bytes MakeTga(const TgaHeader& header, const Bytes& body);

// Appends `more` to `out`.
inline void Append(Bytes& out, const Bytes& more)
{
    const size_t at = out.size();
    out.resize(at + more.size());
    std::copy(more.begin(), more.end(), out.begin() + at);
}

// B, G, R, A of pixel (x, y) in a decoded image of the given width.
inline uint32_t PixelAt(const std::vector<uint8_t>& bgra, unsigned width, unsigned x, unsigned y)
{
    const uint8_t* p = bgra.data() + (size_t(y) * width + x) * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
