// Building fonts from glyph strips and the vertices DrawString hands the
// device: pen layout, degenerate joins, batches, clipping, skipped
// characters and permuters.
#include "overlay/BitmapFont.h"
#include "overlay/TextPermuters.h"
#include "overlay/TgaReader.h"
#include "platform/d3d/RecordingDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using overlay::BitmapFont;
using overlay::FontVertex;
using overlay::GlyphInfo;
using overlay::TgaImage;

// A strip of `count` empty cells of `cell` pixels (key 0).
TgaImage Strip(int cell, int count)
{
    TgaImage image;
    image.width = cell;
    image.height = cell * count;
    image.bitsPerPixel = 32;
    image.bytesPerPixel = 4;
    image.pixels.assign(size_t(cell) * image.height * 4, 0);
    return image;
}

// Fills [x0, x1] x [y0, y1] of cell k with glyph pixels; the blue byte
// tells the pixels apart.
void Ink(TgaImage& image, int k, int x0, int y0, int x1, int y1, uint8_t blue = 200)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            uint8_t* p = &image.pixels[((size_t(k) * image.width + y) * image.width + x) * 4];
            p[0] = uint8_t(blue + x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(k);
            p[3] = 255;
        }
}

constexpr int kA = 'A' - '!';
constexpr int kB = 'B' - '!';

// 94 cells of 8 pixels; 'A' has a 4 x 4 box at (1, 2), 'B' a 6 x 3 box at
// (0, 4); every other cell holds one pixel (a zero-size box).
TgaImage ShowLikeStrip()
{
    TgaImage image = Strip(8, 94);
    for (int k = 0; k < 94; ++k)
        if (k != kA && k != kB) Ink(image, k, 3, 3, 3, 3);
    Ink(image, kA, 1, 2, 5, 6);
    Ink(image, kB, 0, 4, 6, 7);
    return image;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = CreateRecordingDevice();
        recording = static_cast<d3d::RecordingDevice*>(device);
        device->BeginScene();
    }
    void TearDown() override
    {
        font.Destroy();
        device->EndScene();
        device->Release();
    }
    std::vector<d3d::DrawRecord> FontDraws() const
    {
        std::vector<d3d::DrawRecord> out;
        for (const d3d::DrawRecord& d : recording->Draws())
            if (d.kind == d3d::DrawRecord::kDraw) out.push_back(d);
        return out;
    }

    IDirect3DDevice8* device = nullptr;
    d3d::RecordingDevice* recording = nullptr;
    BitmapFont font;
};

TEST_F(FontTest, BuildMeasuresBoxesAndPacksThemOnAPage)
{
    TgaImage strip = ShowLikeStrip();
    font.Build(device, strip);
    ASSERT_EQ(font.GlyphCount(), 94);
    ASSERT_EQ(font.PageCount(), 1);
    ASSERT_NE(font.Page(0), nullptr);

    // Cells before 'A' take 0 pixels each plus one of spacing: 'A' lands at
    // x = 1 + kA, 'B' right after A's 4 columns and a gap.
    const GlyphInfo& a = font.Glyph(kA);
    EXPECT_EQ(a.page, 0);
    EXPECT_FLOAT_EQ(a.tu0, (1 + kA) / 256.0f);
    EXPECT_FLOAT_EQ(a.tu1, (1 + kA + 4) / 256.0f);
    EXPECT_FLOAT_EQ(a.tv0, 0.0f);
    EXPECT_FLOAT_EQ(a.tv1, 4 / 256.0f);
    EXPECT_FLOAT_EQ(a.advance, 0.5f);
    EXPECT_FLOAT_EQ(a.width, 0.5f);
    EXPECT_FLOAT_EQ(a.height, 0.5f);
    EXPECT_FLOAT_EQ(a.yOffset, 0.25f);
    EXPECT_FLOAT_EQ(a.xOffset, 0.0f);
    const GlyphInfo& b = font.Glyph(kB);
    EXPECT_FLOAT_EQ(b.tu0, (1 + kA + 5) / 256.0f);
    EXPECT_FLOAT_EQ(b.advance, 6 / 8.0f);
    EXPECT_FLOAT_EQ(b.yOffset, 0.5f);

    // The box without its last row and column is copied; the rest of the
    // page is the key.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(font.Page(0)->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto texel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const int ax = 1 + kA;
    EXPECT_EQ(texel(ax, 0), (std::vector<int>{200 + 1, 2, kA, 255}));
    EXPECT_EQ(texel(ax + 3, 3), (std::vector<int>{200 + 4, 5, kA, 255}));
    EXPECT_EQ(texel(ax + 4, 0), (std::vector<int>{0, 0, 0, 0}));  // A's last column: left out, gap
    EXPECT_EQ(texel(ax, 4), (std::vector<int>{0, 0, 0, 0}));      // A's last row: left out
    font.Page(0)->UnlockRect(0);
}

TEST_F(FontTest, GlyphsWrapToNewRowsAndPages)
{
    // Boxes of 126 x 126: two per row, two rows per page, the fifth glyph on
    // a second page.
    TgaImage strip = Strip(128, 5);
    for (int k = 0; k < 5; ++k) {
        Ink(strip, k, 0, 1, 0, 1);
        Ink(strip, k, 126, 127, 126, 127);
    }
    font.Build(device, strip);
    ASSERT_EQ(font.PageCount(), 2);
    const int pages[5] = {0, 0, 0, 0, 1};
    const float lefts[5] = {1, 128, 1, 128, 1};
    const float tops[5] = {0, 0, 126, 126, 0};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(font.Glyph(k).page, pages[k]);
        EXPECT_FLOAT_EQ(font.Glyph(k).tu0, lefts[k] / 256.0f);
        EXPECT_FLOAT_EQ(font.Glyph(k).tv0, tops[k] / 256.0f);
    }

    // A page change ends a batch: '%' (page 1), then '!' (page 0).
    font.DrawString(0, 0, 10, "%!");
    const auto draws = FontDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textures[0], font.Page(1));
    EXPECT_EQ(draws[1].textures[0], font.Page(0));
}

TEST_F(FontTest, EmptyCellsAndUnusableStripsGiveNoGarbage)
{
    TgaImage strip = Strip(8, 3);
    Ink(strip, 2, 2, 2, 4, 4);  // cells 0 and 1 hold no glyph pixel
    font.Build(device, strip);
    ASSERT_EQ(font.GlyphCount(), 3);
    for (int k = 0; k < 2; ++k) {
        const GlyphInfo& g = font.Glyph(k);
        EXPECT_EQ(g.width, 0.0f);
        EXPECT_EQ(g.height, 0.0f);
        EXPECT_EQ(g.advance, 0.0f);
        EXPECT_EQ(g.yOffset, 0.0f);
        EXPECT_GE(g.tu0, 0.0f);
        EXPECT_LE(g.tu1, 1.0f);
    }
    EXPECT_FLOAT_EQ(font.Glyph(2).width, 0.25f);

    // No pixels, cells wider than a page, 8-bit pixels: a font that draws
    // nothing.
    TgaImage none;
    TgaImage wide = Strip(300, 1);
    TgaImage paletted = Strip(8, 2);
    paletted.bytesPerPixel = 1;
    for (TgaImage* image : {&none, &wide, &paletted}) {
        font.Build(device, *image);
        EXPECT_EQ(font.GlyphCount(), 0);
        font.DrawString(10, 10, 32, "AB");
    }
    EXPECT_TRUE(FontDraws().empty());
}

TEST_F(FontTest, SpaceAdvancesHalfTheSizeBetweenJoinedQuads)
{
    TgaImage strip = ShowLikeStrip();
    font.Build(device, strip);
    font.DrawString(100, 200, 48, "A B");
    const auto draws = FontDraws();
    ASSERT_EQ(draws.size(), 1u);
    const d3d::DrawRecord& d = draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(d.fvf, 0x144u);
    EXPECT_EQ(d.stride, 28u);
    EXPECT_EQ(d.textures[0], font.Page(0));
    ASSERT_EQ(d.primitiveCount, 8u);  // two quads and the two-vertex join
    ASSERT_EQ(d.VertexCount(), 10u);

    const GlyphInfo& a = font.Glyph(kA);
    const GlyphInfo& b = font.Glyph(kB);
    const float bx = 100 + 48 * a.advance + 24;
    const FontVertex expected[10] = {
        {100, 212, 0, 1, 0xFFFFFFFF, a.tu0, a.tv0},
        {124, 212, 0, 1, 0xFFFFFFFF, a.tu1, a.tv0},
        {100, 236, 0, 1, 0xFFFFFFFF, a.tu0, a.tv1},
        {124, 236, 0, 1, 0xFFFFFFFF, a.tu1, a.tv1},
        {124, 236, 0, 1, 0xFFFFFFFF, a.tu1, a.tv1},  // repeats A's last
        {bx, 224, 0, 1, 0xFFFFFFFF, b.tu0, b.tv0},   // repeats B's first
        {bx, 224, 0, 1, 0xFFFFFFFF, b.tu0, b.tv0},
        {bx + 36, 224, 0, 1, 0xFFFFFFFF, b.tu1, b.tv0},
        {bx, 242, 0, 1, 0xFFFFFFFF, b.tu0, b.tv1},
        {bx + 36, 242, 0, 1, 0xFFFFFFFF, b.tu1, b.tv1},
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const FontVertex v = d.VertexAt<FontVertex>(i);
        EXPECT_FLOAT_EQ(v.x, expected[i].x);
        EXPECT_FLOAT_EQ(v.y, expected[i].y);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(v.u, expected[i].u);
        EXPECT_FLOAT_EQ(v.v, expected[i].v);
    }
}

TEST_F(FontTest, TwelveGlyphsMakeTwoStrips)
{
    TgaImage strip = ShowLikeStrip();
    font.Build(device, strip);
    font.DrawString(0, 100, 16, "AAAAAAAAAAAA");
    const auto draws = FontDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].VertexCount(), 64u);
    EXPECT_EQ(draws[0].primitiveCount, 62u);
    EXPECT_EQ(draws[1].VertexCount(), 4u);
    EXPECT_EQ(draws[1].primitiveCount, 2u);
    // The twelfth glyph starts eleven advances from the start.
    EXPECT_FLOAT_EQ(draws[1].VertexAt<FontVertex>(0).x, 11 * 8.0f);
}

TEST_F(FontTest, ClippingCutsQuadsAndTheirTextureCoordinates)
{
    TgaImage strip = ShowLikeStrip();
    font.Build(device, strip);
    const GlyphInfo& a = font.Glyph(kA);
    const GlyphInfo& b = font.Glyph(kB);
    font.SetClipRect(100, 50, 300, 400);

    // A (24 wide at size 48) a quarter past the left edge.
    font.DrawString(94, 200, 48, "A");
    // A ending at the edge: nothing drawn, yet B follows A's advance and
    // starts right on the edge, uncut.
    font.DrawString(76, 200, 48, "AB");
    // A three quarters below the bottom edge: cut at y = bottom.
    font.DrawString(150, 400 - 12 - 6, 48, "A");
    const auto draws = FontDraws();
    ASSERT_EQ(draws.size(), 3u);

    const d3d::DrawRecord& cut = draws[0];
    ASSERT_EQ(cut.VertexCount(), 4u);
    const float du = a.tu1 - a.tu0, dv = a.tv1 - a.tv0;
    for (int i : {0, 2}) {
        EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(i).x, 100.0f);
        EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(i).u, a.tu0 + du * 0.25f);
    }
    for (int i : {1, 3}) {
        EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(i).x, 118.0f);
        EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(i).u, a.tu1);
    }

    const d3d::DrawRecord& skipped = draws[1];
    ASSERT_EQ(skipped.VertexCount(), 4u);
    EXPECT_FLOAT_EQ(skipped.VertexAt<FontVertex>(0).x, 100.0f);
    EXPECT_FLOAT_EQ(skipped.VertexAt<FontVertex>(0).u, b.tu0);

    const d3d::DrawRecord& bottom = draws[2];
    for (int i : {2, 3}) {
        EXPECT_FLOAT_EQ(bottom.VertexAt<FontVertex>(i).y, 400.0f);
        EXPECT_FLOAT_EQ(bottom.VertexAt<FontVertex>(i).v, a.tv1 - dv * 0.75f);
    }
    EXPECT_FLOAT_EQ(bottom.VertexAt<FontVertex>(0).y, 394.0f);
}

TEST_F(FontTest, SkippedCharactersAndNewLines)
{
    TgaImage strip = ShowLikeStrip();
    strip.height = 8 * 40;  // a font of 40 glyphs: '!' to 'H'
    strip.pixels.resize(size_t(8) * strip.height * 4);
    font.Build(device, strip);
    ASSERT_EQ(font.GlyphCount(), 40);
    const float advanceA = 48 * font.Glyph(kA).advance;

    struct Case {
        std::string text;
        float bx, by;  // where B's quad starts
    };
    const Case cases[] = {
        {"AB", 10 + advanceA, 224},
        {"A\x01\x09\x1f\x7f\x80\xff" "B", 10 + advanceA, 224},  // controls, 127 and bytes above 127
        {"AIB", 10 + advanceA, 224},                            // 'I' is beyond this font's glyphs
        {"A\nB", 10, 224 + 48},
        {"A\n\n B", 10 + 24, 224 + 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        recording->ClearRecords();
        font.DrawString(10, 200, 48, c.text.c_str());
        const auto draws = FontDraws();
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].VertexCount(), 10u);
        EXPECT_FLOAT_EQ(draws[0].VertexAt<FontVertex>(6).x, c.bx);
        EXPECT_FLOAT_EQ(draws[0].VertexAt<FontVertex>(6).y, c.by);
    }
}

// Moves every glyph 10 pixels right and 5 down and doubles its size.
class ShiftPermuter : public overlay::Fontstorm_permuter {
public:
    void Update(uint32_t now) override
    {
        ++updates;
        lastNow = now;
    }
    void Permute(int index, int character, float& x, float& y, float& size) override
    {
        seen.push_back({index, character});
        x += 10;
        y += 5;
        size *= 2;
    }
    int updates = 0;
    uint32_t lastNow = 0;
    std::vector<std::pair<int, int>> seen;
};

TEST_F(FontTest, PermuterMovesGlyphsButNotThePen)
{
    TgaImage strip = ShowLikeStrip();
    font.Build(device, strip);
    ShiftPermuter shift;
    font.SetPermuter(&shift);
    font.DrawString(100, 200, 48, "A B", 4321);
    EXPECT_EQ(shift.updates, 1);
    EXPECT_EQ(shift.lastNow, 4321u);  // the clock the caller gives
    EXPECT_EQ(shift.seen, (std::vector<std::pair<int, int>>{{0, 'A'}, {2, 'B'}}));

    const auto draws = FontDraws();
    ASSERT_EQ(draws.size(), 1u);
    const d3d::DrawRecord& d = draws[0];
    EXPECT_FLOAT_EQ(d.VertexAt<FontVertex>(0).x, 110);
    EXPECT_FLOAT_EQ(d.VertexAt<FontVertex>(0).y, 217);
    EXPECT_FLOAT_EQ(d.VertexAt<FontVertex>(3).x, 110 + 96 * 0.5f);  // doubled size
    EXPECT_FLOAT_EQ(d.VertexAt<FontVertex>(6).x, 100 + 24 + 24 + 10);

    font.SetPermuter(nullptr);
    font.DrawString(100, 200, 48, "A");
    EXPECT_EQ(shift.updates, 1);
}

} // namespace
