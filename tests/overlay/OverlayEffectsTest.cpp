// The overlay effects on a recording device: fade alphas at their edges,
// pictures, the credits' passes and the intro's sprites and generator.
#include "overlay/BitmapFont.h"
#include "overlay/OverlayContent.h"
#include "overlay/OverlayEffects.h"
#include "overlay/TgaReader.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using overlay::FontVertex;
using overlay::OverlayContent;

IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device, UINT width, UINT height)
{
    IDirect3DTexture8* texture = nullptr;
    device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    return texture;
}

// A font strip of 32-pixel cells, each a 16 x 16 box at the cell's top:
// glyphs are half the size wide and draw at the pen.
overlay::TgaImage BoxStrip()
{
    overlay::TgaImage strip;
    strip.width = 32;
    strip.height = 32 * 94;
    strip.bitsPerPixel = 32;
    strip.bytesPerPixel = 4;
    strip.pixels.assign(size_t(32) * strip.height * 4, 0);
    for (int k = 0; k < 94; ++k)
        for (int y = 0; y <= 16; ++y)
            for (int x = 1; x <= 17; ++x)
                for (int byte : {0, 3})
                    strip.pixels[((size_t(k) * 32 + y) * 32 + x) * 4 + byte] = 255;
    return strip;
}

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = CreateRecordingDevice();
        recording = static_cast<d3d::RecordingDevice*>(device);
        OverlayContent& c = content;
        c.device = device;
        c.white = MakeTexture(device, 8, 8);
        c.logo = MakeTexture(device, 320, 240);
        c.tessu = MakeTexture(device, 320, 240);
        c.logoSprite1 = MakeTexture(device, 128, 128);
        c.logoSprite2 = MakeTexture(device, 128, 128);
        c.emblem = MakeTexture(device, 200, 100);
        for (int i = 0; i < 3; ++i)
            c.pictures[i] = MakeTexture(device, i < 2 ? 512 : 256, i < 2 ? 512 : 256);
        c.logo->GetLevelDesc(0, &c.logoDescription);
        c.emblem->GetLevelDesc(0, &c.emblemDescription);
        device->BeginScene();
    }
    void TearDown() override
    {
        device->EndScene();
        OverlayContent& c = content;
        for (IDirect3DTexture8** t : {&c.white, &c.logo, &c.tessu, &c.logoSprite1, &c.logoSprite2, &c.emblem,
                                      &c.pictures[0], &c.pictures[1], &c.pictures[2]}) {
            (*t)->Release();
            *t = nullptr;
        }
        c.creditsFont.Destroy();
        c.greetFont.Destroy();
        if (c.sprite) c.sprite->Release();
        c.sprite = nullptr;
        c.device = nullptr;
        device->Release();
    }
    const std::vector<d3d::DrawRecord>& Draws() const { return recording->Draws(); }
    static D3DCOLOR Colour(const d3d::DrawRecord& d) { return d.VertexAt<FontVertex>(0).diffuse; }

    IDirect3DDevice8* device = nullptr;
    d3d::RecordingDevice* recording = nullptr;
    OverlayContent content;
};

TEST_F(EffectsTest, FadeAlphasAtTheirEdges)
{
    struct Case {
        overlay::OverlayCallback effect;
        int32_t t, d, length;
        int alpha;  // -1: nothing drawn
    };
    const Case cases[] = {
        {overlay::OverlayFadeFrom, 0, 3007, 500, 255},
        {overlay::OverlayFadeFrom, 250, 3007, 500, 128},
        {overlay::OverlayFadeFrom, 499, 3007, 500, 1},
        {overlay::OverlayFadeFrom, 500, 3007, 500, -1},
        {overlay::OverlayFadeFrom, 0, 3007, 0, -1},
        {overlay::OverlayFadeTo, 2006, 3007, 1000, -1},
        {overlay::OverlayFadeTo, 2007, 3007, 1000, 0},
        {overlay::OverlayFadeTo, 3006, 3007, 1000, 254},
        {overlay::OverlayFadeTo, 3006, 3007, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " length " << c.length);
        recording->ClearRecords();
        c.effect(content, 0, c.t, c.d, c.length, 0x123456, 0, 0);
        if (c.alpha < 0) {
            EXPECT_TRUE(Draws().empty());
            continue;
        }
        ASSERT_EQ(Draws().size(), 1u);
        const d3d::DrawRecord& d = Draws()[0];
        EXPECT_EQ(Colour(d), (D3DCOLOR(c.alpha) << 24) | 0x123456);
        EXPECT_EQ(d.textures[0], content.white);
        // The 8 x 8 white texture stretched over the screen.
        EXPECT_FLOAT_EQ(d.VertexAt<FontVertex>(3).x - d.VertexAt<FontVertex>(0).x, 640.0f);
        EXPECT_FLOAT_EQ(d.VertexAt<FontVertex>(3).y - d.VertexAt<FontVertex>(0).y, 480.0f);
    }

    // Both fades of one section, in order.
    recording->ClearRecords();
    overlay::OverlayFadeFromTo(content, 0, 100, 1000, 200, 0x000000, 950, 0xEEEEEE);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Colour(Draws()[0]), 0x80000000u);  // 255 - trunc(127.5)
    EXPECT_EQ(Colour(Draws()[1]), 0x0DEEEEEEu);  // trunc(50 * 255 / 950)
}

TEST_F(EffectsTest, PictureUnderItsFades)
{
    overlay::OverlayPicture(content, 0, 0, 3000, 2, 50, 1000, 0x000000);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0].textures[0], content.pictures[2]);
    EXPECT_EQ(Colour(Draws()[0]), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(Draws()[0].VertexAt<FontVertex>(3).x - Draws()[0].VertexAt<FontVertex>(0).x, 640.0f);
    EXPECT_EQ(Colour(Draws()[1]), 0xFFFFFFFFu);  // from white, still opaque

    // No picture 3: only the fades.
    recording->ClearRecords();
    overlay::OverlayPicture(content, 0, 2900, 3000, 3, 50, 1000, 0x000000);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].textures[0], content.white);
    EXPECT_EQ(Colour(Draws()[0]), 0xE5000000u);  // trunc(900 * 255 / 1000)
}

TEST_F(EffectsTest, GreetingsEmblemAndScrollingLine)
{
    content.greetFont.Build(device, BoxStrip());
    // 1000 ms into 75 s: the line has moved 100 pixels in from the right.
    overlay::OverlayGreetings(content, 0, 1000, 75000, 0, 0, 0, 0);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 2u);  // the emblem and the first glyphs of the line
    const d3d::DrawRecord& emblem = draws[0];
    EXPECT_EQ(emblem.textures[0], content.emblem);
    EXPECT_EQ(Colour(emblem), 0x88FFFFFFu);
    // Centred: the 200 x 100 emblem at (220, 190), less the half-pixel shift.
    EXPECT_FLOAT_EQ(emblem.VertexAt<FontVertex>(0).x, 219.5f);
    EXPECT_FLOAT_EQ(emblem.VertexAt<FontVertex>(0).y, 189.5f);
    EXPECT_FLOAT_EQ(emblem.VertexAt<FontVertex>(3).x, 419.5f);

    const d3d::DrawRecord& text = draws[1];
    EXPECT_EQ(text.textures[0], content.greetFont.Page(0));
    EXPECT_FLOAT_EQ(text.VertexAt<FontVertex>(0).x, 540.0f);
    EXPECT_FLOAT_EQ(text.VertexAt<FontVertex>(0).y, 48.0f);
    // Over whatever the world left, the glyphs blend by their alpha.
    EXPECT_EQ(text.state.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(text.state.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(text.state.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
}

// The greeting line rides the wave of the clock each frame is given, counted
// from the first frame that draws it: two contents given ticks with the same
// steps from different starts draw the same text, frame by frame.
TEST_F(EffectsTest, TextFollowsTheClockItIsGiven)
{
    OverlayContent other;
    other.device = device;
    other.emblem = content.emblem;
    other.emblemDescription = content.emblemDescription;
    for (OverlayContent* c : {&content, &other}) {
        c->greetFont.Build(device, BoxStrip());
        c->greetFont.SetPermuter(&c->greetPermuter);
    }
    auto text = [&](OverlayContent& c, uint32_t now) {
        recording->ClearRecords();
        overlay::OverlayGreetings(c, now, 1500, 20991, 0, 0, 0, 0);  // the line's head on screen
        std::vector<std::vector<uint8_t>> batches;
        for (size_t i = 1; i < Draws().size(); ++i)  // after the emblem
            batches.push_back(Draws()[i].vertices);
        return batches;
    };
    std::vector<std::vector<uint8_t>> previous;
    for (uint32_t step : {0u, 800u, 1600u}) {
        SCOPED_TRACE(step);
        const auto mine = text(content, 5000 + step);
        EXPECT_FALSE(mine.empty());
        EXPECT_EQ(mine, text(other, 90000 + step));
        if (step > 0) {
            EXPECT_NE(mine, previous) << "the text moves as its clock runs";
        }
        previous = mine;
    }
    EXPECT_EQ(content.greetPermuter.value, other.greetPermuter.value);
    other.emblem = nullptr;
    other.greetFont.Destroy();
    if (other.sprite)
        other.sprite->Release();
}

TEST_F(EffectsTest, CreditsDarkAndTextPasses)
{
    content.creditsFont.Build(device, BoxStrip());

    // At the section's end the last line is on screen: its dark pass at
    // 880 - 1450 + 9 * 64 + 25 = 31, its text at 880 - 1400 + 576 = 56. Of
    // the line before it only the text pass shows, cut at the top edge.
    // The last credit line is a name right-aligned by 12 spaces.
    const int32_t d = 24000;
    overlay::OverlayCredits(content, 0, d, d, 2000, 0x80FF80, 4000, 0x80A0C0);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 4u);
    const d3d::DrawRecord& cut = draws[0];
    const d3d::DrawRecord& dark = draws[1];
    const d3d::DrawRecord& text = draws[2];
    EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(0).y, 0.0f);
    EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(0).x, 64.0f);
    EXPECT_FLOAT_EQ(cut.VertexAt<FontVertex>(2).y, 20.0f);
    EXPECT_FLOAT_EQ(dark.VertexAt<FontVertex>(0).y, 31.0f);
    EXPECT_FLOAT_EQ(dark.VertexAt<FontVertex>(0).x, 160.0f / 3.0f + 12 * 32.0f);
    EXPECT_FLOAT_EQ(dark.VertexAt<FontVertex>(2).y - dark.VertexAt<FontVertex>(0).y, 32.0f);  // size 64
    EXPECT_FLOAT_EQ(text.VertexAt<FontVertex>(0).y, 56.0f);
    EXPECT_FLOAT_EQ(text.VertexAt<FontVertex>(0).x, 64.0f + 12 * 28.0f);
    EXPECT_FLOAT_EQ(text.VertexAt<FontVertex>(2).y - text.VertexAt<FontVertex>(0).y, 28.0f);  // size 56
    EXPECT_EQ(dark.state.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_ZERO));
    for (const d3d::DrawRecord* r : {&cut, &text})
        EXPECT_EQ(r->state.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    for (const d3d::DrawRecord* r : {&cut, &dark, &text}) {
        EXPECT_EQ(r->state.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(r->state.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
        EXPECT_EQ(r->state.stageStates[0][D3DTSS_COLOROP], DWORD(D3DTOP_BLENDTEXTUREALPHA));
    }
    EXPECT_EQ(Colour(draws[3]), 0xFF80A0C0u);  // the fade to steel blue, complete

    // At the start every line is below the screen.
    recording->ClearRecords();
    overlay::OverlayCredits(content, 0, 0, d, 0, 0, 0, 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(EffectsTest, IntroDrawsTheSameSwarmEveryFrameAndHandsTheGeneratorOn)
{
    content.intro = {};
    os::SeedRandom(12345);
    overlay::OverlayIntro(content, 0, 0, 12027, 0, 0, 0, 0);
    // The first draw from 12345, not the state after it.
    EXPECT_EQ(os::RandomState(), 7584u);
    const std::vector<d3d::DrawRecord> first = Draws();
    ASSERT_EQ(first.size(), 61u);  // the backdrop and 60 sprites
    EXPECT_EQ(first[0].textures[0], content.tessu);
    EXPECT_FLOAT_EQ(first[0].VertexAt<FontVertex>(3).x - first[0].VertexAt<FontVertex>(0).x, 640.0f);
    for (size_t i = 1; i < first.size(); ++i) {
        EXPECT_EQ(first[i].textures[0], content.logoSprite1);
        EXPECT_EQ(Colour(first[i]), 0x80FFFFFFu);
    }
    EXPECT_EQ(content.intro.phase, 0);
    EXPECT_EQ(content.intro.step, 0);

    // The same t with another generator state draws the same sprites.
    recording->ClearRecords();
    os::SeedRandom(99);
    overlay::OverlayIntro(content, 0, 0, 12027, 0, 0, 0, 0);
    ASSERT_EQ(Draws().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(Draws()[i].vertices, first[i].vertices) << i;

    // The sixth step ends the phase: no sprites, only the backdrop.
    content.intro = {0, 5};
    recording->ClearRecords();
    overlay::OverlayIntro(content, 0, 2600, 12027, 0, 0, 0, 0);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(content.intro.phase, 1);
    EXPECT_EQ(content.intro.step, 0);

    // Phase 1 halfway into the title's fade: backdrop, title at alpha 127
    // and the first 8 sprites of the second image.
    recording->ClearRecords();
    overlay::OverlayIntro(content, 0, 4527, 12027, 0, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 2u + 8u);
    EXPECT_EQ(Draws()[1].textures[0], content.logo);
    EXPECT_EQ(Colour(Draws()[1]), 0x7FFFFFFFu);
    EXPECT_EQ(Draws()[2].textures[0], content.logoSprite2);

    // Past the last phase: sprites on black.
    content.intro = {4, 0};
    recording->ClearRecords();
    overlay::OverlayIntro(content, 0, 11700, 12027, 0, 0, 0, 0);
    ASSERT_EQ(Draws().size(), 60u);
    EXPECT_EQ(Draws()[0].textures[0], content.logoSprite1);
}

} // namespace
