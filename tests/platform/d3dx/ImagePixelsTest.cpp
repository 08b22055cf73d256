// Texel formats to and from B, G, R, A bytes: bit positions, rounding and
// the channels a format lacks.
#include "platform/d3d/FormatSizes.h"
#include "platform/d3dx/ImagePixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImagePixels, EachFormatStoresAndReadsBackItsChannels)
{
    struct Case {
        const char* name;
        D3DFORMAT format;
        std::vector<BYTE> bgra;     // written
        std::vector<BYTE> stored;   // the texel's bytes
        std::vector<BYTE> readBack;  // read from those bytes
    };
    // Green 0x80 in R5G6B5: 128 x 63 / 255 = 31.6 rounds to 32, stored as 32 << 5 = 0x0400, low
    // byte first, and read back as 130 (0x82). A4R4G4B4 keeps one hex digit per channel, so 0x11
    // to 0x44 survive exactly. X formats write their unused bits as ones, and a format without
    // alpha reads back opaque.
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"X8R8G8B8 is opaque", D3DFMT_X8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 0xFF}, {1, 2, 3, 0xFF}},
        {"R8G8B8", D3DFMT_R8G8B8, {1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3, 0xFF}},
        {"R5G6B5 magenta", D3DFMT_R5G6B5, {0xFF, 0, 0xFF, 0}, {0x1F, 0xF8}, {0xFF, 0, 0xFF, 0xFF}},
        {"R5G6B5 green rounds to 6 bits", D3DFMT_R5G6B5, {0, 0x80, 0, 0}, {0x00, 0x04}, {0, 0x82, 0, 0xFF}},
        {"X1R5G5B5", D3DFMT_X1R5G5B5, {0, 0xFF, 0, 0}, {0xE0, 0x83}, {0, 0xFF, 0, 0xFF}},
        {"A1R5G5B5 alpha below half is clear", D3DFMT_A1R5G5B5, {0, 0xFF, 0, 0x7F}, {0xE0, 0x03}, {0, 0xFF, 0, 0}},
        {"A1R5G5B5 alpha from half is set", D3DFMT_A1R5G5B5, {0, 0, 0xFF, 0x80}, {0x00, 0xFC}, {0, 0, 0xFF, 0xFF}},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, {0x11, 0x22, 0x33, 0x44}, {0x21, 0x43}, {0x11, 0x22, 0x33, 0x44}},
        {"A8 keeps alpha only", D3DFMT_A8, {1, 2, 3, 0x80}, {0x80}, {0, 0, 0, 0x80}},
        {"L8 is the luminance", D3DFMT_L8, {0, 0, 0xFF, 9}, {54}, {54, 54, 54, 0xFF}},
        {"A8L8", D3DFMT_A8L8, {0xFF, 0xFF, 0xFF, 0x40}, {0xFF, 0x40}, {0xFF, 0xFF, 0xFF, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(d3d::FormatBytesPerPixel(c.format), c.stored.size());
        // The extra byte shows whether WritePixels stores more than one texel's bytes.
        std::vector<BYTE> stored(c.stored.size() + 1, 0xEE);  // one guard byte
        d3dx::WritePixels(c.format, c.bgra.data(), 1, stored.data());
        EXPECT_EQ(stored.back(), 0xEE);
        stored.pop_back();
        EXPECT_EQ(stored, c.stored);
        std::vector<BYTE> bgra(4);
        // Reads the expected bytes, not the ones just written, so a mistake made alike in both
        // directions cannot cancel itself out.
        d3dx::ReadPixels(c.format, c.stored.data(), 1, bgra.data());
        EXPECT_EQ(bgra, c.readBack);
    }
    // A depth format has no pixel size here; zero is the answer for it.
    EXPECT_EQ(d3d::FormatBytesPerPixel(D3DFMT_D16), 0u);
}

}  // namespace
