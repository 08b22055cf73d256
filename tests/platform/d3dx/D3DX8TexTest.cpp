// Texture creation, textures from files, surface loads and mip filtering,
// read back from the recording device's in-memory textures.
#include "platform/d3dx/D3DX8Tex.h"
#include "platform/d3dx/ImageResample.h"
#include "platform/d3d/RecordingDevice.h"

#include "ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

using Texels = std::vector<uint32_t>;

// FromFile writes to the shared texture and info, Level and SetLevel work on that texture, and
// TearDown releases whatever is left in it. A test that loads again must first release the texture
// and null the pointer, or the earlier reference is lost.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override { device = CreateRecordingDevice(); }
    void TearDown() override
    {
        if (texture) {
            texture->Release();
        }
        device->Release();
    }

    d3d::RecordingDevice& Recording() { return *static_cast<d3d::RecordingDevice*>(device); }

    // By default the picture keeps its own size, gets a full mip chain and has no colour key, as
    // key 0 turns keying off. The filter argument governs fitting the picture into level 0; the
    // mip filter stays at the default.
    HRESULT FromFile(const Bytes& file, UINT width = 0, UINT height = 0, UINT levels = D3DX_DEFAULT,
                     DWORD filter = D3DX_DEFAULT, D3DCOLOR key = 0)
    {
        return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), width, height, levels, 0,
                                                   D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter, D3DX_DEFAULT, key,
                                                   &info, nullptr, &texture);
    }

    // Level `level` of `texture` as 0xAARRGGBB values, rows top to bottom.
    Texels Level(UINT level)
    {
        D3DSURFACE_DESC desc;
        // Not fatal, because googletest's ASSERT macros need a function returning void and this
        // one returns the texels.
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        Texels out;
        for (UINT y = 0; y < desc.Height; ++y) {
            // Pitch is the distance between rows in bytes and may be larger than the width times
            // 4, so the rows are packed together here and the result holds exactly Width * Height
            // values.
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch;
            for (UINT x = 0; x < desc.Width; ++x) {
                uint32_t texel;
                memcpy(&texel, row + x * 4, 4);
                out.push_back(texel);
            }
        }
        texture->UnlockRect(level);
        return out;
    }

    void SetLevel(UINT level, const Texels& texels)
    {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        // Checked before anything is copied, since the loop reads a full level's worth from the
        // vector. A fatal failure returns from this helper alone and the calling test goes on.
        ASSERT_EQ(texels.size(), size_t(desc.Width) * desc.Height);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &texels[y * desc.Width], desc.Width * 4);
        }
        texture->UnlockRect(level);
    }

    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info{};
};

// Channel k (blue 0 .. alpha 3) of a pixel is v + k.
constexpr uint32_t Ramp(uint32_t v) { return v | (v + 1) << 8 | (v + 2) << 16 | (v + 3) << 24; }

// Writes each pixel low byte first, which is the blue, green, red, alpha order of a 32-bit TGA.
// Descriptor 0x28 means the top row comes first and 8 bits are alpha. The pixels must number w *
// h, as the count is not checked here.
Bytes Tga32TopDown(uint16_t w, uint16_t h, const Texels& pixels)
{
    Bytes body;
    for (uint32_t p : pixels) {
        for (int i = 0; i < 4; ++i) {
            body.push_back(uint8_t(p >> (8 * i)));
        }
    }
    TgaHeader header;
    header.width = w, header.height = h, header.descriptor = 0x28;
    return MakeTga(header, body);
}

TEST_F(TextureTest, TgaKeepsItsSizeAndGetsABoxFilteredMipChain)
{
    // Averaging ramps gives the ramp of the averages, because the offset k is the same in every
    // pixel: one number describes all four channels, while a swap of channels would still show.
    // The largest, Ramp(248), ends at 251 and so fits in a byte.
    const Texels pixels = {Ramp(0), Ramp(40), Ramp(100), Ramp(200), Ramp(8), Ramp(48), Ramp(104), Ramp(248)};
    ASSERT_EQ(FromFile(Tga32TopDown(4, 2, pixels)), D3D_OK);

    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    ASSERT_EQ(texture->GetLevelCount(), 3u);  // 4 x 2, 2 x 1, 1 x 1
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(1, &desc);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);

    EXPECT_EQ(Level(0), pixels);
    // (0 + 40 + 8 + 48) / 4 = 24; (100 + 200 + 104 + 248) / 4 = 163; then
    // (24 + 163) / 2 = 93.5, rounded up.
    EXPECT_EQ(Level(1), (Texels{Ramp(24), Ramp(163)}));
    EXPECT_EQ(Level(2), (Texels{Ramp(94)}));
}

TEST_F(TextureTest, FileFormatIsReportedWhileTexelsAreFourBytes)
{
    TgaHeader header;
    // Descriptor 0x20 is top row first with no alpha bits. The bytes 1, 2, 3 are blue, green and
    // red, and the missing alpha is filled with 0xFF, giving 0xFF030201.
    header.depth = 24, header.width = 2, header.height = 1, header.descriptor = 0x20;
    ASSERT_EQ(FromFile(MakeTga(header, {1, 2, 3, 4, 5, 6}), 0, 0, 1), D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    EXPECT_EQ(Level(0), (Texels{0xFF030201, 0xFF060504}));
    // The next FromFile overwrites the pointer, so the first texture has to be released here.
    texture->Release();
    texture = nullptr;

    Bytes rgb;
    for (int i = 0; i < 64; ++i) {
        rgb.insert(rgb.end(), {0, 255, 0});
    }
    ASSERT_EQ(FromFile(EncodeJpeg(rgb, 8, 8, JpegColours::Rgb)), D3D_OK);
    EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    // The chain is 8, 4, 2 and 1 pixels wide, so level 3 is a single texel averaging the whole
    // green picture. JPEG is lossy, hence bounds for green and blue instead of exact values.
    const uint32_t texel = Level(3)[0];
    EXPECT_EQ(texel >> 24, 0xFFu);
    EXPECT_GE((texel >> 8) & 0xFF, 0xFCu);
    EXPECT_LE(texel & 0xFF, 3u);
}

TEST_F(TextureTest, RequestedSizeScalesThePictureWithTheFilter)
{
    // A 4 x 4 grey picture, value 10 x + 60 y.
    Texels pixels;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t v = 10 * x + 60 * y;
            pixels.push_back(0xFF000000 | v << 16 | v << 8 | v);
        }
    }
    // Alpha is 0xFF throughout, so every average stays opaque and the cases differ in the grey
    // value alone.
    auto grey = [](uint32_t v) { return 0xFF000000 | v << 16 | v << 8 | v; };
    struct Case {
        const char* name;
        DWORD filter;
        Texels expected;
    };
    // For the first target pixel the box gives (0 + 10 + 60 + 70) / 4 = 35. Point sampling at half
    // size puts that pixel's centre at (1, 1) in the source, which selects 10 + 60 = 70. With no
    // filter nothing is scaled, and the top-left 2 x 2 pixels are copied as they are.
    const Case cases[] = {
        {"box averages 2 x 2 blocks", D3DX_FILTER_TRIANGLE, {grey(35), grey(55), grey(155), grey(175)}},
        {"default is the box", D3DX_DEFAULT, {grey(35), grey(55), grey(155), grey(175)}},
        {"point takes the pixel under each centre", D3DX_FILTER_POINT, {grey(70), grey(90), grey(190), grey(210)}},
        {"none copies the top-left corner", D3DX_FILTER_NONE, {grey(0), grey(10), grey(60), grey(70)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FromFile(Tga32TopDown(4, 4, pixels), 2, 2, 1, c.filter), D3D_OK);
        EXPECT_EQ(info.Width, 4u);  // the file's size, not the texture's
        EXPECT_EQ(Level(0), c.expected);
        texture->Release();
        texture = nullptr;
    }
}

TEST_F(TextureTest, ColourKeyMakesMatchingPixelsTransparentBlack)
{
    // The key is matched on all 32 bits, alpha included. The second pixel is one step off in blue
    // and must come through unchanged, while the match loses its colour as well as its alpha.
    ASSERT_EQ(FromFile(Tga32TopDown(2, 1, {0xFFFF00FF, 0xFFFF00FE}), 0, 0, 1, D3DX_DEFAULT, 0xFFFF00FF), D3D_OK);
    EXPECT_EQ(Level(0), (Texels{0x00000000, 0xFFFF00FE}));
}

TEST_F(TextureTest, BadFilesAndArgumentsMakeNoTexture)
{
    // Twenty bytes are more than the 18 of a TGA header, so the data cannot be turned down merely
    // for lacking one.
    const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(FromFile(junk), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    // The data has to be rejected before the device is asked for a texture, not created first and
    // released afterwards.
    EXPECT_EQ(Recording().TexturesCreated(), 0u);

    const Bytes good = Tga32TopDown(1, 1, {0});
    EXPECT_EQ(FromFile(good, 0, 0, 1, 0x1234), D3DERR_INVALIDCALL);  // no such filter
    // Called directly because FromFile passes the fixture's device. The null info pointer is an
    // allowed argument, so the missing device is what makes this call fail.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(nullptr, good.data(), UINT(good.size()), 0, 0, 1, 0,
                                                  D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  nullptr, nullptr, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureTest, FromFileOnDisk)
{
    // The process id keeps test processes running at the same time from writing to or removing
    // each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("d3dx-test-" + std::to_string(::getpid()) + ".tga");
    const Bytes file = Tga32TopDown(2, 1, {0x11223344, 0x55667788});
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before it is loaded. Binary mode keeps the bytes untranslated.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    HRESULT hr = D3DXCreateTextureFromFileExA(device, path.c_str(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                              D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                              &texture);
    // Removed before the result is asserted, so that a failed load leaves no file behind. The same
    // path then serves as the missing file below.
    std::filesystem::remove(path);
    ASSERT_EQ(hr, D3D_OK);
    EXPECT_EQ(Level(0), (Texels{0x11223344, 0x55667788}));
    EXPECT_EQ(info.Width, 2u);

    IDirect3DTexture8* missing = nullptr;
    // Any failure code will do, but the output pointer must stay null.
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileExA(device, path.c_str(), 0, 0, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                                     D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                                     &missing)));
    EXPECT_EQ(missing, nullptr);
}

TEST_F(TextureTest, CreateTextureLevelCounts)
{
    struct Case {
        UINT width, height, levels;
        UINT expectedWidth, expectedHeight, expectedLevels;
    };
    // A full chain halves the longer side down to 1: 256 gives 9 levels, also at 256 x 64. Sizes
    // that are not powers of two are kept and halved rounding down: 5 x 3, 2 x 1, 1 x 1. As a
    // size, 0 becomes 1 and D3DX_DEFAULT becomes 256; as a level count, both mean the full chain.
    const Case cases[] = {
        {256, 256, D3DX_DEFAULT, 256, 256, 9},
        {256, 256, 0, 256, 256, 9},
        {256, 256, 8, 256, 256, 8},
        {256, 64, D3DX_DEFAULT, 256, 64, 9},
        {5, 3, D3DX_DEFAULT, 5, 3, 3},
        {4, 4, 20, 4, 4, 3},  // more than the full chain is cut to it
        {0, D3DX_DEFAULT, 1, 1, 256, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " levels " << c.levels);
        IDirect3DTexture8* t = nullptr;
        ASSERT_EQ(D3DXCreateTexture(device, c.width, c.height, c.levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t),
                  D3D_OK);
        D3DSURFACE_DESC desc;
        t->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.expectedWidth);
        EXPECT_EQ(desc.Height, c.expectedHeight);
        EXPECT_EQ(t->GetLevelCount(), c.expectedLevels);
        t->Release();
    }
}

TEST_F(TextureTest, LoadSurfaceFromMemoryReadsThePitchAndSourceRectangle)
{
    ASSERT_EQ(D3DXCreateTexture(device, 4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // 4 x 4 source with 5 texels per row; the fifth is filler that must never be read.
    uint32_t source[4][5];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            source[y][x] = Ramp(10 * x + 60 * y);
        }
        // With the pitch of 20 bytes passed below, this column lies between the rows. Code that
        // took the pitch to be width * 4 would pull it into the results.
        source[y][4] = 0xDEADBEEF;
    }
    IDirect3DSurface8* level1 = nullptr;
    IDirect3DSurface8* level2 = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level1), D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level2), D3D_OK);

    // Right and bottom are exclusive, so the middle rectangle is 2 x 2 and fits level 1 without
    // scaling. It begins at x 1, y 1, where the value is 10 + 60 = 70.
    const RECT middle = {1, 1, 3, 3}, all = {0, 0, 4, 4};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level1, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 20, nullptr, &middle,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(Level(1), (Texels{Ramp(70), Ramp(80), Ramp(130), Ramp(140)}));

    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level1, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 20, nullptr, &all,
                                        D3DX_FILTER_TRIANGLE, 0),
              D3D_OK);
    EXPECT_EQ(Level(1), (Texels{Ramp(35), Ramp(55), Ramp(155), Ramp(175)}));
    // Reduces 4 x 4 to one texel in a single step, averaging all 16 pixels: 15 from the x part
    // plus 90 from the y part is 105.
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level2, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 20, nullptr, &all,
                                        D3DX_FILTER_TRIANGLE, 0),
              D3D_OK);
    EXPECT_EQ(Level(2), (Texels{Ramp(105)}));

    // Into part of a level, from an opaque format.
    const RECT one = {0, 0, 1, 1}, corner = {1, 0, 2, 1};
    const uint32_t opaque = 0x00123456;
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level1, nullptr, &corner, &opaque, D3DFMT_X8R8G8B8, 4, nullptr, &one,
                                        D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(Level(1), (Texels{Ramp(35), 0xFF123456, Ramp(155), Ramp(175)}));

    // The first reaches x 3 and y 3 on a 2 x 2 level, and the second has its right edge left of
    // its left edge. The last call passes no source rectangle, which is refused because plain
    // memory carries no size of its own.
    const RECT outside = {1, 1, 3, 3}, backwards = {2, 0, 1, 1};
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level1, nullptr, &outside, source, D3DFMT_A8R8G8B8, 20, nullptr, &all,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level1, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 20, nullptr, &backwards,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromMemory(level1, nullptr, nullptr, source, D3DFMT_A8R8G8B8, 20, nullptr, nullptr,
                                        D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
    // GetSurfaceLevel added a reference to each surface, which is given back here; the texture
    // itself is left to TearDown.
    level1->Release();
    level2->Release();
}

TEST_F(TextureTest, FontPageLoadedIntoEveryLevel)
{
    // A 256 x 256 page, left half white, right half transparent: every level
    // of an 8-level texture keeps the split exactly.
    std::vector<uint32_t> page(256 * 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            page[y * 256 + x] = x < 128 ? 0xFFFFFFFF : 0x00000000;
        }
    }
    ASSERT_EQ(D3DXCreateTexture(device, 256, 256, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    const RECT all = {0, 0, 256, 256};
    // Levels 0 to 7 are 256 down to 2 texels wide, so each still has a left and a right half. A
    // ninth level of 1 x 1 would have to mix the two.
    for (UINT level = 0; level < 8; ++level) {
        IDirect3DSurface8* surface = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
        // Each level is loaded from the full page and not from the level above, so level 7
        // averages 128 x 128 pixels into one texel. The triangle filter has to act as a plain box
        // here: a wider kernel would blend white and transparent beside the split. The pitch is
        // 256 * 4 = 1024.
        ASSERT_EQ(D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, page.data(), D3DFMT_A8R8G8B8, 1024, nullptr,
                                            &all, D3DX_FILTER_TRIANGLE, 0),
                  D3D_OK);
        surface->Release();
        const Texels texels = Level(level);
        const UINT size = 256 >> level;
        ASSERT_EQ(texels.size(), size_t(size) * size);
        for (UINT y = 0; y < size; ++y) {
            for (UINT x = 0; x < size; ++x) {
                ASSERT_EQ(texels[y * size + x], x < size / 2 ? 0xFFFFFFFFu : 0u) << level << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(TextureTest, FilterTextureRebuildsTheLevelsBelowTheSource)
{
    ASSERT_EQ(D3DXCreateTexture(device, 4, 4, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    Texels top;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            top.push_back(Ramp(10 * x + 60 * y));
        }
    }
    SetLevel(0, top);
    // Level 0 is read and left unchanged, and each lower level is made in turn: 35, 55, 155 and
    // 175 in level 1 average to 105 in level 2.
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    EXPECT_EQ(Level(0), top);
    EXPECT_EQ(Level(1), (Texels{Ramp(35), Ramp(55), Ramp(155), Ramp(175)}));
    EXPECT_EQ(Level(2), (Texels{Ramp(105)}));

    // From level 1: level 0 stays, level 2 follows the new level 1.
    SetLevel(1, {Ramp(0), Ramp(0), Ramp(100), Ramp(101)});
    // Had the filter started again from level 0, level 2 would be 105 as before.
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 1, D3DX_FILTER_BOX), D3D_OK);
    EXPECT_EQ(Level(0), top);
    EXPECT_EQ(Level(2), (Texels{Ramp(50)}));  // 201 / 4 = 50.25

    // The chain has levels 0 to 2, so 3 is one past the last source level allowed.
    EXPECT_EQ(D3DXFilterTexture(texture, nullptr, 3, D3DX_DEFAULT), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXFilterTexture(nullptr, nullptr, 0, D3DX_DEFAULT), D3DERR_INVALIDCALL);
}


// Halving, the mip chain's step, gives each channel the rounded average of
// the pixels it covers, carries never crossing channels; rows are read and
// written at their pitches.
TEST(ResampleTest, HalvingAveragesEachChannelOnItsOwn)
{
    // The fixed seed makes the random pixels the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // A fill of -1 means random bytes. The 6 x 1 and 1 x 6 pictures can be halved in one direction
    // only, so each result averages two pixels instead of four. All 255 and all 254 give the
    // largest sums, where a carry into the next channel is most likely to show.
    for (const auto& [sw, sh, fill] : {std::tuple{14u, 6u, -1}, std::tuple{6u, 1u, -1}, std::tuple{1u, 6u, -1},
                                       std::tuple{8u, 4u, 255}, std::tuple{8u, 4u, 254}}) {
        const UINT dw = std::max(1u, sw / 2), dh = std::max(1u, sh / 2);
        // Source and target rows get different padding, 12 and 8 bytes, so using one pitch for the
        // other or assuming packed rows moves the data.
        const size_t srcPitch = sw * 4 + 12, dstPitch = dw * 4 + 8;
        // The target starts as 0xEE, the marker the padding check below looks for.
        std::vector<BYTE> src(srcPitch * sh), dst(dstPitch * dh, 0xEE);
        for (BYTE& b : src) {
            b = BYTE(fill < 0 ? random() : unsigned(fill));
        }
        d3dx::Resample(src.data(), sw, sh, srcPitch, dst.data(), dw, dh, dstPitch, d3dx::ResampleFilter::Box);
        // Each factor is 2, or 1 along a side that was already a single pixel: 6 x 1 gives fx = 2,
        // fy = 1 and a count of 2.
        const UINT fx = sw / dw, fy = sh / dh;
        for (UINT y = 0; y < dh; ++y) {
            for (UINT x = 0; x < dw; ++x) {
                for (UINT c = 0; c < 4; ++c) {
                    UINT sum = 0;
                    for (UINT j = 0; j < fy; ++j) {
                        for (UINT i = 0; i < fx; ++i) {
                            sum += src[(y * fy + j) * srcPitch + (x * fx + i) * 4 + c];
                        }
                    }
                    const UINT count = fx * fy;
                    // Adding half the count before dividing rounds halves up: a sum of 187 over 2
                    // pixels gives (187 + 1) / 2 = 94, where plain division would give 93.
                    ASSERT_EQ(dst[y * dstPitch + x * 4 + c], (sum + count / 2) / count)
                        << sw << "x" << sh << " at " << x << "," << y << " channel " << c;
                }
            }
            for (size_t i = dw * 4; i < dstPitch; ++i) {
                ASSERT_EQ(dst[y * dstPitch + i], 0xEE) << "written past the row at " << y;
            }
        }
    }
}

}  // namespace
