// JPEG and TGA decoding from memory: pixel formats, row orders, colour maps,
// run-length packets, and refusal of truncated or inconsistent files.
#include "platform/d3dx/ImageDecoder.h"

#include "ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

using d3dx::DecodedImage;
using d3dx::DecodeImage;

namespace {

// B, G, R, A of the 32-bit test pixels.
constexpr uint32_t kA = 0x40302010, kB = 0x80706050, kC = 0xC0B0A090, kD = 0xF0E0D0C0;

// The lowest byte goes out first, so 0x40302010 is stored as 10 20 30 40. That is the B, G, R, A
// order of a 32-bit TGA pixel, and PixelAt puts the four bytes together the same way.
void Append32(Bytes& out, uint32_t bgra)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(bgra >> (8 * i)));
    }
}

// Leaves the other header fields at their defaults, image type 2 (uncompressed true colour) and 32
// bits. Nothing compares the number of pixels with w x h, so the caller has to pass exactly that
// many.
Bytes Tga32(uint16_t w, uint16_t h, uint8_t descriptor, std::initializer_list<uint32_t> pixels)
{
    Bytes body;
    for (uint32_t p : pixels) {
        Append32(body, p);
    }
    TgaHeader header;
    header.width = w, header.height = h, header.descriptor = descriptor;
    return MakeTga(header, body);
}

// Lists the pixels row by row from the decoded image's first row, so a mistake in row or column
// order shows up as a different sequence. PixelAt checks no bounds; the pixel buffer must really
// hold width x height x 4 bytes.
std::vector<uint32_t> Pixels(const DecodedImage& image)
{
    std::vector<uint32_t> out;
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            out.push_back(PixelAt(image.pixels, image.width, x, y));
        }
    }
    return out;
}

TEST(TgaDecoder, RowAndColumnOrderFollowTheDescriptor)
{
    struct Case {
        uint8_t descriptor;
        std::vector<uint32_t> expected;
    };
    // Bit 0x20 of the descriptor means the top row is stored first, bit 0x10 that rows run right
    // to left, and the low four bits count the alpha bits. With 0x18 the stored row A, B becomes
    // the bottom row read as B, A, and C, D becomes the top row D, C.
    const Case cases[] = {
        {0x08, {kC, kD, kA, kB}},  // bottom-up: the last stored row comes first
        {0x28, {kA, kB, kC, kD}},  // top-down: stored order
        {0x18, {kD, kC, kB, kA}},  // bottom-up, right to left
        {0x38, {kB, kA, kD, kC}},  // top-down, right to left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.descriptor));
        DecodedImage image;
        // The size is the 18-byte header plus four pixels of 4 bytes. The temporary file lives
        // until the comparison is done, so the pixels checked below cannot depend on its bytes.
        ASSERT_EQ(DecodeImage(Tga32(2, 2, c.descriptor, {kA, kB, kC, kD}).data(), 18 + 16, &image), D3D_OK);
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.fileFormat, D3DFMT_A8R8G8B8);
        EXPECT_EQ(image.fileType, d3dx::ImageFileType::Tga);
        EXPECT_EQ(Pixels(image), c.expected);
    }
}

TEST(TgaDecoder, PixelDepthsConvertToBgraAndReportTheFileFormat)
{
    struct Case {
        const char* name;
        uint8_t imageType, depth, descriptor;
        Bytes stored;
        uint32_t expected;
        D3DFORMAT format;
    };
    // 16-bit pixels are stored low byte first with five bits per channel, blue lowest. {0x30,
    // 0x04} is 0x0430: blue 16, green 1, red 1. Repeating the top bits at the bottom gives 16 << 3
    // | 16 >> 2 = 132 (0x84) and 1 << 3 = 8, hence 0xFF080884.
    const Case cases[] = {
        {"32-bit", 2, 32, 0x08, {0x10, 0x20, 0x30, 0x40}, 0x40302010, D3DFMT_A8R8G8B8},
        {"24-bit gets alpha 255", 2, 24, 0, {0x10, 0x20, 0x30}, 0xFF302010, D3DFMT_R8G8B8},
        {"16-bit alpha bit set, colour 0", 2, 16, 0x01, {0x00, 0x80}, 0xFF000000, D3DFMT_A1R5G5B5},
        {"16-bit alpha bit clear, colour full", 2, 16, 0x01, {0xFF, 0x7F}, 0x00FFFFFF, D3DFMT_A1R5G5B5},
        {"16-bit without alpha bits is opaque", 2, 16, 0x00, {0xFF, 0x7F}, 0xFFFFFFFF, D3DFMT_X1R5G5B5},
        {"16-bit channels expand 1 -> 8, 16 -> 132", 2, 16, 0x00, {0x30, 0x04}, 0xFF080884, D3DFMT_X1R5G5B5},
        {"15-bit", 2, 15, 0x00, {0x1F, 0x00}, 0xFF0000FF, D3DFMT_X1R5G5B5},
        {"8-bit grey", 3, 8, 0x00, {0x80}, 0xFF808080, D3DFMT_L8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TgaHeader header;
        header.imageType = c.imageType, header.depth = c.depth, header.descriptor = c.descriptor;
        // A single pixel keeps row and column order out of these cases, so only the conversion can
        // make one fail.
        header.width = 1, header.height = 1;
        Bytes file = MakeTga(header, c.stored);
        DecodedImage image;
        ASSERT_EQ(DecodeImage(file.data(), file.size(), &image), D3D_OK);
        EXPECT_EQ(image.fileFormat, c.format);
        // Has to hold before PixelAt reads four bytes without a bounds check.
        ASSERT_EQ(image.pixels.size(), 4u);
        EXPECT_EQ(PixelAt(image.pixels, 1, 0, 0), c.expected);
    }
}

TEST(TgaDecoder, ColourMapsTranslateIndicesFromTheFirstIndexOn)
{
    // Map entries for indices 2 and 3 only.
    struct Case {
        const char* name;
        uint8_t mapBits;
        Bytes map;
        uint32_t colour2, colour3;
        D3DFORMAT format;
    };
    // The reported format follows the map's entries, not the 8-bit indices. The descriptor used
    // below declares no alpha bits: 16-bit entries therefore come out opaque as X1R5G5B5, while
    // 32-bit entries still keep their own fourth byte as alpha.
    const Case cases[] = {
        {"24-bit entries", 24, {1, 2, 3, 4, 5, 6}, 0xFF030201, 0xFF060504, D3DFMT_R8G8B8},
        {"32-bit entries", 32, {1, 2, 3, 0x80, 5, 6, 7, 0}, 0x80030201, 0x00070605, D3DFMT_A8R8G8B8},
        {"16-bit entries", 16, {0x1F, 0x00, 0x00, 0x7C}, 0xFF0000FF, 0xFFFF0000, D3DFMT_X1R5G5B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TgaHeader header;
        // With mapFirst 2 the first stored entry belongs to index 2, so a decoder that used the
        // index directly as a position in the map would read past its two entries.
        header.idLength = 3, header.mapType = 1, header.imageType = 1, header.mapFirst = 2, header.mapLength = 2;
        header.mapBits = c.mapBits, header.width = 2, header.height = 2, header.depth = 8, header.descriptor = 0x20;
        // The order is fixed by the format: ID field, colour map, pixels. The three ID bytes match
        // idLength and must be skipped, or each map entry would be read from the wrong place.
        Bytes body = {'i', 'd', '!'};
        Append(body, c.map);
        Append(body, {2, 3, 3, 2});
        Bytes file = MakeTga(header, body);
        DecodedImage image;
        ASSERT_EQ(DecodeImage(file.data(), file.size(), &image), D3D_OK);
        EXPECT_EQ(image.fileFormat, c.format);
        EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{c.colour2, c.colour3, c.colour3, c.colour2}));

        // An index outside the map is corrupt data.
        file.back() = 1;
        // Index 1 is just below the first mapped index. The same file decoded well before this one
        // byte changed, so the refusal can only come from the index.
        EXPECT_EQ(DecodeImage(file.data(), file.size(), &image), D3DXERR_INVALIDDATA);
    }
}

// Run-length file of 8 x 3 pixels of 24 bits: a raw packet of 4 pixels (A),
// a run of 10 (B) that crosses into the next row, a run of 10 (C).
Bytes RunLengthFile(uint8_t descriptor)
{
    TgaHeader header;
    header.imageType = 10, header.depth = 24, header.width = 8, header.height = 3, header.descriptor = descriptor;
    // A packet's first byte holds the count less one in its low seven bits, and the top bit marks
    // a run. 0x03 is 4 raw pixels with 12 bytes of colour; 0x89 is a run of 10 with one colour. 4
    // + 10 + 10 fills the 24 pixels exactly.
    return MakeTga(header, {0x03, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0x89, 2, 2, 2, 0x89, 3, 3, 3});
}

TEST(TgaDecoder, RunLengthPacketsContinueOnTheNextDestinationRow)
{
    const uint32_t a = 0xFF010101, b = 0xFF020202, c = 0xFF030303;
    // The run of B covers pixels 4 to 13: four end row 0 and six begin row 1. C then takes the
    // last two of row 1 and all of row 2.
    const std::vector<uint32_t> row0 = {a, a, a, a, b, b, b, b}, row1 = {b, b, b, b, b, b, c, c},
                                row2 = {c, c, c, c, c, c, c, c};
    auto rows = [](std::initializer_list<std::vector<uint32_t>> list) {
        std::vector<uint32_t> out;
        for (const auto& r : list) {
            out.insert(out.end(), r.begin(), r.end());
        }
        return out;
    };

    DecodedImage image;
    Bytes topDown = RunLengthFile(0x20);
    ASSERT_EQ(DecodeImage(topDown.data(), topDown.size(), &image), D3D_OK);
    EXPECT_EQ(image.fileFormat, D3DFMT_R8G8B8);
    EXPECT_EQ(Pixels(image), rows({row0, row1, row2}));

    // The same packets now fill the image from the bottom row up, so a run that reaches the end of
    // a row must go on in the row above it. The middle row stays the same.
    Bytes bottomUp = RunLengthFile(0x00);
    ASSERT_EQ(DecodeImage(bottomUp.data(), bottomUp.size(), &image), D3D_OK);
    EXPECT_EQ(Pixels(image), rows({row2, row1, row0}));

    // A last packet longer than the pixels left is cut at the image's end.
    Bytes overlong = topDown;
    // The last packet is one count byte and three colour bytes, so its count is the fourth byte
    // from the end. Only 10 pixels are left for it to fill.
    overlong[overlong.size() - 4] = 0xFF;  // the run of C claims 128 pixels
    ASSERT_EQ(DecodeImage(overlong.data(), overlong.size(), &image), D3D_OK);
    EXPECT_EQ(Pixels(image), rows({row0, row1, row2}));
}

TEST(TgaDecoder, RunLengthColourMappedAndGrey)
{
    TgaHeader mapped;
    mapped.mapType = 1, mapped.imageType = 9, mapped.mapLength = 2, mapped.mapBits = 24;
    mapped.width = 3, mapped.height = 1, mapped.depth = 8;
    // Entry 0 is red and entry 1 blue, both stored as B, G, R. Packet 0x81 repeats index 1 twice
    // and 0x00 gives index 0 once: blue, blue, red. In a run it is the index that repeats, and the
    // map is applied to it.
    Bytes file = MakeTga(mapped, {0, 0, 0xFF, 0xFF, 0, 0, /* packets */ 0x81, 1, 0x00, 0});
    DecodedImage image;
    ASSERT_EQ(DecodeImage(file.data(), file.size(), &image), D3D_OK);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF0000FF, 0xFF0000FF, 0xFFFF0000}));

    TgaHeader grey;
    grey.imageType = 11, grey.width = 3, grey.height = 1, grey.depth = 8;
    // 0x82 is a run of three, and the one grey byte after it fills all three colour channels.
    file = MakeTga(grey, {0x82, 0x7F});
    ASSERT_EQ(DecodeImage(file.data(), file.size(), &image), D3D_OK);
    EXPECT_EQ(image.fileFormat, D3DFMT_L8);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F}));
}

TEST(TgaDecoder, RefusesTruncatedAndInconsistentFiles)
{
    TgaHeader mapped;
    mapped.mapType = 1, mapped.imageType = 1, mapped.mapLength = 2, mapped.mapBits = 24;
    mapped.width = 2, mapped.height = 1, mapped.depth = 8;
    const Bytes valid[] = {
        Tga32(2, 2, 0x08, {kA, kB, kC, kD}),
        RunLengthFile(0x20),
        MakeTga(mapped, {1, 2, 3, 4, 5, 6, 0, 1}),
    };
    // Every byte of these files is needed: each shorter prefix must fail.
    for (const Bytes& file : valid) {
        DecodedImage image;
        ASSERT_EQ(DecodeImage(file.data(), file.size(), &image), D3D_OK);
        // Starts at 0, where the vector is empty and its data() may be null, so the decoder must
        // look at the size before it reads the header.
        for (size_t size = 0; size < file.size(); ++size) {
            Bytes prefix(file.begin(), file.begin() + size);
            EXPECT_EQ(DecodeImage(prefix.data(), prefix.size(), &image), D3DXERR_INVALIDDATA) << size;
        }
    }

    // Left unchanged, this header agrees with its 16 body bytes: 2 x 2 pixels of 4 bytes. What the
    // change makes untrue is therefore the reason for the refusal.
    auto variant = [](auto change) {
        TgaHeader h;
        h.width = 2, h.height = 2, h.depth = 32;
        change(h);
        return MakeTga(h, Bytes(16, 0x55));
    };
    // 16000 x 16000 pixels of 4 bytes need 1,024,000,000 bytes. Even as runs of 128 pixels in 5
    // bytes each they need 10,000,000, so 16 bytes cannot hold them in either form. The oversized
    // map is refused although image type 2 does not use one.
    const struct {
        const char* name;
        Bytes file;
    } lies[] = {
        {"size far beyond the data", variant([](TgaHeader& h) { h.width = 16000, h.height = 16000; })},
        {"run-length size far beyond the data",
         variant([](TgaHeader& h) { h.imageType = 10, h.width = 16000, h.height = 16000; })},
        {"zero width", variant([](TgaHeader& h) { h.width = 0; })},
        {"unknown image type", variant([](TgaHeader& h) { h.imageType = 4; })},
        {"unknown colour map type", variant([](TgaHeader& h) { h.mapType = 2; })},
        {"unsupported depth", variant([](TgaHeader& h) { h.depth = 12; })},
        {"colour-mapped without a map", variant([](TgaHeader& h) { h.imageType = 1, h.depth = 8; })},
        {"colour map past the end",
         variant([](TgaHeader& h) { h.mapType = 1, h.mapLength = 60000, h.mapBits = 24; })},
        {"ID field past the end", variant([](TgaHeader& h) { h.idLength = 255; })},
    };
    for (const auto& lie : lies) {
        DecodedImage image;
        EXPECT_EQ(DecodeImage(lie.file.data(), lie.file.size(), &image), D3DXERR_INVALIDDATA) << lie.name;
    }
}

// Decoding damaged copies of good files either fails cleanly or gives an
// image whose pixel buffer matches its size (run under the sanitizers to
// catch stray reads and writes).
void DecodeDamagedCopies(const Bytes& good, unsigned seed)
{
    // A fixed seed makes the damage repeatable with the same C library, so a failing round can be
    // run again. The good file must not be empty, because its size is used as a divisor below.
    std::srand(seed);
    for (int round = 0; round < 1500; ++round) {
        Bytes file = good;
        const int changes = 1 + std::rand() % 4;
        for (int i = 0; i < changes; ++i) {
            // The same place may be hit twice and the new byte may equal the old one, so a copy
            // can remain intact. That is one reason why success is also accepted.
            file[std::rand() % file.size()] = uint8_t(std::rand());
        }
        if (std::rand() % 4 == 0) {
            // The new length lies between 1 and the full size, so this never makes an empty file.
            file.resize(std::rand() % file.size() + 1);
        }
        DecodedImage image;
        const HRESULT hr = DecodeImage(file.data(), file.size(), &image);
        if (hr == D3D_OK) {
            // The size_t conversion comes first so that the product is not worked out in 32 bits.
            // A failed ASSERT here leaves only this helper; the calling test goes on with its next
            // file.
            ASSERT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4);
            ASSERT_GT(image.width * image.height, 0u);
        } else {
            ASSERT_EQ(hr, D3DXERR_INVALIDDATA);
        }
    }
}

TEST(TgaDecoder, DamagedFilesNeverCorruptMemory)
{
    DecodeDamagedCopies(RunLengthFile(0x20), 1);
    DecodeDamagedCopies(Tga32(2, 2, 0x08, {kA, kB, kC, kD}), 2);
}

// 16 x 16: left half red, right half blue.
Bytes TwoColourJpeg()
{
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // JPEG compresses blocks of 8 x 8 pixels, and the encoder leaves the colour channels
            // at full resolution. The edge at x = 8 falls between two blocks, so each block holds
            // one flat colour and the halves do not bleed into each other.
            rgb.insert(rgb.end(), x < 8 ? std::initializer_list<uint8_t>{255, 0, 0} : std::initializer_list<uint8_t>{0, 0, 255});
        }
    }
    return EncodeJpeg(rgb, 16, 16, JpegColours::Rgb);
}

void ExpectNearColour(uint32_t actual, uint32_t expected)
{
    // Compares the channels one by one, alpha included. JPEG is lossy even at quality 100, and a
    // difference taken on the whole 32-bit value would weigh the channels unequally.
    for (int shift = 0; shift < 32; shift += 8) {
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), 3)
            << std::hex << actual << " vs " << expected;
    }
}

TEST(JpegDecoder, ColourAndGreyPictures)
{
    Bytes colour = TwoColourJpeg();
    DecodedImage image;
    ASSERT_EQ(DecodeImage(colour.data(), colour.size(), &image), D3D_OK);
    EXPECT_EQ(image.fileType, d3dx::ImageFileType::Jpeg);
    EXPECT_EQ(image.fileFormat, D3DFMT_X8R8G8B8);
    ASSERT_EQ(image.width, 16u);
    ASSERT_EQ(image.height, 16u);
    ExpectNearColour(PixelAt(image.pixels, 16, 3, 5), 0xFFFF0000);
    ExpectNearColour(PixelAt(image.pixels, 16, 12, 11), 0xFF0000FF);

    Bytes ramp;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Three bands, each 8 pixels wide and so exactly one block, which keeps every grey
            // level flat.
            ramp.push_back(x < 8 ? 0x20 : x < 16 ? 0x80 : 0xE0);
        }
    }
    Bytes grey = EncodeJpeg(ramp, 24, 8, JpegColours::Grey);
    ASSERT_EQ(DecodeImage(grey.data(), grey.size(), &image), D3D_OK);
    EXPECT_EQ(image.fileFormat, D3DFMT_L8);
    EXPECT_EQ(image.width, 24u);
    ExpectNearColour(PixelAt(image.pixels, 24, 2, 2), 0xFF202020);
    ExpectNearColour(PixelAt(image.pixels, 24, 10, 7), 0xFF808080);
    ExpectNearColour(PixelAt(image.pixels, 24, 20, 0), 0xFFE0E0E0);

    // Inverted CMYK: no cyan ink and full magenta and yellow is red; half
    // of every ink (128) under no black is mid grey.
    Bytes cmyk;
    for (int i = 0; i < 64; ++i) {
        // The first 32 pixels are the top four rows and the rest the bottom four, so the two
        // samples below, at rows 1 and 6, each fall in a different half.
        Append(cmyk, i < 32 ? Bytes{255, 0, 0, 255} : Bytes{128, 128, 128, 255});
    }
    Bytes print = EncodeJpeg(cmyk, 8, 8, JpegColours::Cmyk);
    ASSERT_EQ(DecodeImage(print.data(), print.size(), &image), D3D_OK);
    EXPECT_EQ(image.fileFormat, D3DFMT_X8R8G8B8);
    ExpectNearColour(PixelAt(image.pixels, 8, 3, 1), 0xFFFF0000);
    ExpectNearColour(PixelAt(image.pixels, 8, 4, 6), 0xFF808080);
}

TEST(JpegDecoder, RefusesTruncatedAndDamagedFiles)
{
    Bytes file = TwoColourJpeg();
    DecodedImage image;
    // The longest prefix lacks only the last byte of the end-of-image marker, and even that must
    // be refused. The check on the pixels shows that a failed decode leaves no partial picture
    // behind.
    for (size_t size = 1; size < file.size(); ++size) {
        Bytes prefix(file.begin(), file.begin() + size);
        ASSERT_EQ(DecodeImage(prefix.data(), prefix.size(), &image), D3DXERR_INVALIDDATA) << size;
        EXPECT_TRUE(image.pixels.empty());
    }
    // Begins with the bytes of a JPEG but has no valid segment after them.
    const Bytes junk = {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34};
    EXPECT_EQ(DecodeImage(junk.data(), junk.size(), &image), D3DXERR_INVALIDDATA);

    DecodeDamagedCopies(file, 3);

    // Compressed data that stops at a marker long before the picture ends (the
    // scan cut, then the end-of-image marker) is a picture cut short as well.
    Bytes grey(64 * 64);
    // The changing values keep the blocks from being flat, so the scan is long enough for the cut
    // below to remove a good part of it.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = BYTE(i * 7);
    Bytes cut = EncodeJpeg(grey, 64, 64, JpegColours::Grey);
    ASSERT_EQ(DecodeImage(cut.data(), cut.size(), &image), D3D_OK);
    size_t scan = 0;
    // Looks for FF DA, the marker that starts the scan.
    while (scan + 1 < cut.size() && !(cut[scan] == 0xFF && cut[scan + 1] == 0xDA))
        ++scan;
    // Makes sure the marker was found and that the resize below shortens the file instead of
    // padding it with zeros.
    ASSERT_LT(scan + 40, cut.size());
    // The two length bytes, high byte first, count themselves but not the marker. For one grey
    // channel the length is 8, so compressed data begins at scan + 10 and the file is cut at scan
    // + 26.
    cut.resize(scan + 2 + (cut[scan + 2] << 8 | cut[scan + 3]) + 16);  // the scan header and 16 bytes of it
    cut.insert(cut.end(), {0xFF, 0xD9});
    EXPECT_EQ(DecodeImage(cut.data(), cut.size(), &image), D3DXERR_INVALIDDATA);
    EXPECT_TRUE(image.pixels.empty());
}

}  // namespace
