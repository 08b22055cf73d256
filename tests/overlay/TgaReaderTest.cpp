// Decoding of TGA pictures: image types, pixel depths, row orders, runs that
// wrap across rows, colour maps, and damaged files.
#include "overlay/TgaReader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using overlay::ReadTga;
using overlay::TgaImage;

struct Header {
    uint8_t type = 2;
    int16_t width = 1;
    int16_t height = 1;
    uint8_t depth = 32;
    uint8_t descriptor = 0x28;  // top row first
    uint8_t mapType = 0;
    int16_t mapFirst = 0;
    int16_t mapLength = 0;
    uint8_t mapBits = 0;
    uint8_t idLength = 0;
};

void Put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((v >> 8) & 0xFF));
}

Bytes Tga(const Header& h, std::initializer_list<Bytes> parts = {})
{
    Bytes b{h.idLength, h.mapType, h.type};
    Put16(b, h.mapFirst);
    Put16(b, h.mapLength);
    b.push_back(h.mapBits);
    Put16(b, 0);  // x origin
    Put16(b, 0);  // y origin
    Put16(b, h.width);
    Put16(b, h.height);
    b.push_back(h.depth);
    b.push_back(h.descriptor);
    b.insert(b.end(), h.idLength, 'i');
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes Le16(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values) Put16(b, v);
    return b;
}

Bytes Repeat(const Bytes& unit, int times)
{
    Bytes b;
    for (int i = 0; i < times; ++i) b.insert(b.end(), unit.begin(), unit.end());
    return b;
}

TgaImage Decode(const Bytes& file)
{
    TgaImage image;
    ReadTga(file.data(), file.size(), image);
    return image;
}

struct PixelCase {
    std::string name;
    Bytes file;
    int width, height, bytesPerPixel;
    Bytes pixels;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class TgaPixels : public testing::TestWithParam<PixelCase> {};

// Each file decodes to exactly the expected pixel array (B, G, R, A order).
TEST_P(TgaPixels, DecodesToExpectedPixels)
{
    const PixelCase& c = GetParam();
    const TgaImage image = Decode(c.file);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(image.bitsPerPixel, c.bytesPerPixel * 8);
    EXPECT_EQ(image.pixels, c.pixels);
}

const Bytes kA{1, 2, 3, 4}, kB{5, 6, 7, 8}, kC{9, 10, 11, 12}, kD{13, 14, 15, 16};
const Bytes kZero4{0, 0, 0, 0};

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A 10-pixel run that starts 4 pixels before the end of the first row of an
// 8 x 3 picture: raw packet of 4, run of 10, raw packet of 10.
Bytes RunAcrossRows(uint8_t descriptor)
{
    Bytes raw4{0x03};
    for (int i = 0; i < 4; ++i) raw4.insert(raw4.end(), {uint8_t(i), 0, 0, 0xFF});
    const Bytes run10{0x89, 0xAA, 0xBB, 0xCC, 0xDD};
    Bytes raw10{0x09};
    for (int i = 0; i < 10; ++i) raw10.insert(raw10.end(), {uint8_t(100 + i), 0, 0, 0xFF});
    return Tga({.type = 10, .width = 8, .height = 3, .depth = 32, .descriptor = descriptor},
               {raw4, run10, raw10});
}

Bytes RunAcrossRowsExpected(bool topFirst)
{
    std::vector<Bytes> stored;  // stored pixels in order
    for (int i = 0; i < 4; ++i) stored.push_back({uint8_t(i), 0, 0, 0xFF});
    for (int i = 0; i < 10; ++i) stored.push_back({0xAA, 0xBB, 0xCC, 0xDD});
    for (int i = 0; i < 10; ++i) stored.push_back({uint8_t(100 + i), 0, 0, 0xFF});
    Bytes out(8 * 3 * 4);
    for (int n = 0; n < 24; ++n) {
        const int storedRow = n / 8, x = n % 8;
        const int row = topFirst ? storedRow : 2 - storedRow;
        std::copy(stored[n].begin(), stored[n].end(), out.begin() + (row * 8 + x) * 4);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Decoding, TgaPixels,
    testing::Values(
        // Type 2, 32 bits: bottom-left origin (descriptor 8) reverses the rows.
        PixelCase{"TrueColour32BottomFirst",
                  Tga({.width = 2, .height = 2, .descriptor = 8}, {kA, kB, kC, kD}), 2, 2, 4,
                  Cat({kC, kD, kA, kB})},
        PixelCase{"TrueColour32TopFirst",
                  Tga({.width = 2, .height = 2, .descriptor = 0x28}, {kA, kB, kC, kD}), 2, 2, 4,
                  Cat({kA, kB, kC, kD})},
        // 16 bits: bit 15 is the alpha; five-bit channels scale by 8.
        PixelCase{"TrueColour16",
                  Tga({.width = 4, .height = 1, .depth = 16},
                      {Le16({0x8000, 0x7FFF, 0x001F, 0xFC00})}),
                  4, 1, 4,
                  Bytes{0, 0, 0, 255, 248, 248, 248, 0, 248, 0, 0, 0, 0, 0, 248, 255}},
        // 24 bits: copied with alpha 0.
        PixelCase{"TrueColour24", Tga({.width = 2, .height = 1, .depth = 24}, {{1, 2, 3, 4, 5, 6}}),
                  2, 1, 4, Bytes{1, 2, 3, 0, 4, 5, 6, 0}},
        // An ID field and a colour map on a true-colour file are skipped.
        PixelCase{"TrueColourSkipsIdAndMap",
                  Tga({.width = 1, .height = 1, .mapType = 1, .mapLength = 2, .mapBits = 24,
                       .idLength = 3},
                      {{9, 9, 9, 9, 9, 9}, kA}),
                  1, 1, 4, kA},
        // Run-length true colour whose packets wrap from one row to the next.
        PixelCase{"RunAcrossRowsTopFirst", RunAcrossRows(0x28), 8, 3, 4, RunAcrossRowsExpected(true)},
        PixelCase{"RunAcrossRowsBottomFirst", RunAcrossRows(0x08), 8, 3, 4,
                  RunAcrossRowsExpected(false)},
        PixelCase{"RunLength16", Tga({.type = 10, .width = 3, .height = 1, .depth = 16}, {{0x82, 0x00, 0x80}}),
                  3, 1, 4, Repeat({0, 0, 0, 255}, 3)},
        PixelCase{"RunLength24", Tga({.type = 10, .width = 2, .height = 1, .depth = 24},
                                     {{0x00, 1, 2, 3, 0x00, 4, 5, 6}}),
                  2, 1, 4, Bytes{1, 2, 3, 0, 4, 5, 6, 0}},
        // Colour-mapped: 8-bit indices copied as stored, rows bottom first.
        PixelCase{"ColourMapped8",
                  Tga({.type = 1, .width = 3, .height = 2, .depth = 8, .descriptor = 0},
                      {{1, 2, 3, 4, 5, 6}}),
                  3, 2, 1, Bytes{4, 5, 6, 1, 2, 3}},
        PixelCase{"ColourMappedRunLength",
                  Tga({.type = 9, .width = 3, .height = 2, .depth = 8},
                      {{0x83, 7, 0x01, 8, 9}}),
                  3, 2, 1, Bytes{7, 7, 7, 7, 8, 9}},
        // A packet longer than the picture stops at its last pixel.
        PixelCase{"RunPastTheEnd", Tga({.type = 9, .width = 2, .height = 1, .depth = 8}, {{0xFF, 5}}),
                  2, 1, 1, Bytes{5, 5}},
        // A depth wider than the record's pixel keeps what fits each row.
        PixelCase{"ColourMappedWideDepth",
                  Tga({.type = 1, .width = 2, .height = 1, .depth = 40}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
                  2, 1, 4, Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
        // Unsupported types and depths leave the pixels zero.
        PixelCase{"UnsupportedType", Tga({.type = 3, .width = 2, .height = 1, .depth = 8}, {{7, 7}}),
                  2, 1, 1, Bytes{0, 0}},
        PixelCase{"TrueColourDepth8", Tga({.type = 2, .width = 2, .height = 1, .depth = 8}, {{7, 7}}),
                  2, 1, 1, Bytes{0, 0}},
        PixelCase{"RunLengthDepth15", Tga({.type = 10, .width = 1, .height = 1, .depth = 15}, {{0x80, 1, 2}}),
                  1, 1, 4, kZero4},
        // Truncated files decode what is there; the rest stays zero.
        PixelCase{"TruncatedRows",
                  Tga({.width = 2, .height = 2, .descriptor = 8}, {kA, kB, {9, 10}}), 2, 2, 4,
                  Cat({kZero4, kZero4, kA, kB})},
        PixelCase{"TruncatedColourMappedRow",
                  Tga({.type = 1, .width = 3, .height = 2, .depth = 8}, {{1, 2, 3, 4}}), 3, 2, 1,
                  Bytes{1, 2, 3, 4, 0, 0}},
        PixelCase{"TruncatedPacket",
                  Tga({.type = 10, .width = 4, .height = 1, .depth = 32}, {{0x03}, kA, kB, {1}}), 4, 1, 4,
                  Cat({kA, kB, kZero4, kZero4})},
        PixelCase{"TruncatedHeader", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}, 2, 0, 4, {}},
        // Lying headers: negative or huge sizes give an empty picture.
        PixelCase{"NegativeSize", Tga({.width = -2, .height = 3}, {kA}), 0, 3, 4, {}},
        PixelCase{"HugeSize", Tga({.width = 32767, .height = 32767}, {kA}), 0, 0, 4, {}},
        // No columns: rows of nothing, never a copy into a picture without
        // pixels (the sanitizer build catches a null destination).
        PixelCase{"ZeroWidthColourMapped", Tga({.type = 1, .width = 0, .height = 2, .depth = 8}, {{1, 2}}), 0, 2,
                  1, {}}),
    [](const testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

// Colour-map entries become palette slots first + i with channels in 0..63.
TEST(TgaPalette, EntriesOfEachSizeFillTheirSlots)
{
    struct Case {
        uint8_t bits;
        Bytes entry;
        Bytes rgb;
    };
    const Case cases[] = {
        {16, Le16({(31 << 10) | (16 << 5) | 1}), {62, 32, 2}},
        {24, {255, 128, 7}, {1, 32, 63}},
        {32, {255, 128, 7, 99}, {1, 32, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bits));
        const TgaImage image = Decode(Tga({.type = 1, .width = 1, .height = 1, .depth = 8, .mapType = 1,
                                           .mapFirst = 5, .mapLength = 2, .mapBits = c.bits},
                                          {c.entry, c.entry, {6}}));
        const Bytes expected = Cat({Bytes(15, 0), c.rgb, c.rgb, Bytes(768 - 21, 0)});
        EXPECT_EQ(Bytes(image.palette.begin(), image.palette.end()), expected);
        EXPECT_EQ(image.pixels, Bytes{6});
    }
}

// Slots outside 0..255 are not written, but their entries are consumed.
TEST(TgaPalette, SlotsOutsideThePaletteAreDropped)
{
    const TgaImage high = Decode(Tga({.type = 9, .width = 1, .height = 1, .depth = 8, .mapType = 1,
                                      .mapFirst = 255, .mapLength = 2, .mapBits = 24},
                                     {{4, 8, 12, 40, 40, 40}, {0x80, 3}}));
    EXPECT_EQ(high.palette[765], 3);
    EXPECT_EQ(high.palette[767], 1);
    EXPECT_EQ(high.pixels, Bytes{3});

    const TgaImage low = Decode(Tga({.type = 1, .width = 1, .height = 1, .depth = 8, .mapType = 1,
                                     .mapFirst = -1, .mapLength = 2, .mapBits = 24},
                                    {{40, 40, 40, 4, 8, 12}, {9}}));
    EXPECT_EQ(low.palette[0], 3);
    EXPECT_EQ(low.palette[2], 1);
    EXPECT_EQ(low.pixels, Bytes{9});
}

// A missing picture leaves the record as it was; a new picture replaces
// everything, palette included.
TEST(TgaRecord, MissingLeavesRecordAndNewPictureReplacesIt)
{
    TgaImage image;
    image.width = 7;
    image.pixels = {1, 2, 3};
    image.palette[0] = 9;
    ReadTga(nullptr, 0, image);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.pixels, (Bytes{1, 2, 3}));

    const Bytes file = Tga({.width = 1, .height = 1}, {kA});
    ReadTga(file.data(), file.size(), image);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.pixels, kA);
    EXPECT_EQ(image.palette[0], 0);

    const uint8_t nothing = 0;
    ReadTga(&nothing, 0, image);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.pixels.empty());
}

} // namespace
