// The sprite object: the quad it sends (recording device) and the states it
// draws with and gives back.
#include "platform/d3dx/D3DX8Sprite.h"
#include "platform/d3dx/D3DX8Tex.h"
#include "platform/d3d/RecordingDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Matches FVF 0x144 field for field: transformed position with rhw, diffuse colour, one set of
// texture coordinates. That is 16 + 4 + 8 = 28 bytes, the stride the draw record must report, so
// reordering or padding these fields would make VertexAt read the wrong values.
struct SpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// Gives each test a sprite and a 128 x 64 texture on a recording device, inside an open scene. The
// two sides differ so that a mix-up of width and height shows in the corners and texture
// coordinates.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = CreateRecordingDevice();
        ASSERT_EQ(D3DXCreateTexture(device, 128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
        // Direct3D draws belong between BeginScene and EndScene, so the scene is opened here and
        // closed in TearDown, leaving the tests to deal with the sprite's own Begin and End.
        device->BeginScene();
    }
    void TearDown() override
    {
        device->EndScene();
        sprite->Release();
        texture->Release();
        device->Release();
    }

    // The cast holds because SetUp takes the device from CreateRecordingDevice; a device from
    // elsewhere would make it invalid.
    const std::vector<d3d::DrawRecord>& Draws() { return static_cast<d3d::RecordingDevice*>(device)->Draws(); }

    IDirect3DDevice8* device = nullptr;
    IDirect3DTexture8* texture = nullptr;
    ID3DXSprite* sprite = nullptr;
};

// Positions get an absolute tolerance because the sine and cosine of a float D3DX_PI / 2 are not
// exactly 1 and 0, and the error grows with the scaled size. Depth, rhw and texture coordinates
// are not rotated, so they are held to the tighter float comparison.
void ExpectCorner(const SpriteVertex& v, float x, float y, float u, float tv)
{
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(v.rhw, 1.0f);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, tv);
}

TEST_F(SpriteTest, DrawScalesThenRotatesAboutTheCentreThenTranslates)
{
    // The centre is subtracted after scaling, so it counts in scaled pixels: (64, 32) is not the
    // middle of the scaled 256 x 192 quad, which would be (128, 96). Unequal scale factors make a
    // rotation applied before the scaling give different corners.
    const D3DXVECTOR2 scale(2, 3), centre(64, 32), move(100, 50);
    ASSERT_EQ(sprite->Begin(), D3D_OK);
    ASSERT_EQ(sprite->Draw(texture, nullptr, &scale, &centre, D3DX_PI / 2, &move, 0x80FF4020), D3D_OK);
    ASSERT_EQ(sprite->End(), D3D_OK);

    // Fatal, because the next line indexes the first record.
    ASSERT_EQ(Draws().size(), 1u);
    const d3d::DrawRecord& draw = Draws()[0];
    EXPECT_EQ(draw.kind, d3d::DrawRecord::kDrawUP);
    EXPECT_EQ(draw.fvf, 0x144u);
    EXPECT_EQ(draw.stride, 28u);
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.textures[0], texture);
    // Two strip triangles share an edge and so need four vertices, in the order top left, top
    // right, bottom left, bottom right of the source picture. The corner checks below depend on
    // that order.
    ASSERT_EQ(draw.VertexCount(), 4u);

    // Corner (x, y) of the 128 x 64 quad: scaled to (2x, 3y), less the
    // centre, turned 90 degrees ((a, b) -> (-b, a)), plus centre and
    // translation, less the half-pixel shift:
    //   (0, 0)    -> (-64, -32) -> (32, -64)  -> (196, 18)
    //   (128, 0)  -> (192, -32) -> (32, 192)  -> (196, 274)
    //   (0, 64)   -> (-64, 160) -> (-160, -64) -> (4, 18)
    //   (128, 64) -> (192, 160) -> (-160, 192) -> (4, 274)
    ExpectCorner(draw.VertexAt<SpriteVertex>(0), 195.5f, 17.5f, 0, 0);
    ExpectCorner(draw.VertexAt<SpriteVertex>(1), 195.5f, 273.5f, 1, 0);
    ExpectCorner(draw.VertexAt<SpriteVertex>(2), 3.5f, 17.5f, 0, 1);
    ExpectCorner(draw.VertexAt<SpriteVertex>(3), 3.5f, 273.5f, 1, 1);
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(draw.VertexAt<SpriteVertex>(i).colour, 0x80FF4020u);
    }

    // The record keeps the states as they were at the draw. They cannot be read from the device at
    // this point, because End has already put the earlier ones back.
    const d3d::DeviceState& s = draw.state;
    EXPECT_EQ(s.renderStates[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
    EXPECT_EQ(s.renderStates[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(s.renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(s.renderStates[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
    EXPECT_EQ(s.renderStates[D3DRS_ZENABLE], DWORD(D3DZB_FALSE));
    // Texture times vertex colour for both colour and alpha, so the colour passed to Draw tints
    // and fades the picture. Stage 1 must be disabled, or a second stage left on by earlier
    // drawing would alter the result.
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLOROP], DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLORARG1], D3DTA_TEXTURE);
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLORARG2], D3DTA_DIFFUSE);
    EXPECT_EQ(s.stageStates[0][D3DTSS_ALPHAOP], DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(s.stageStates[1][D3DTSS_COLOROP], DWORD(D3DTOP_DISABLE));
}

TEST_F(SpriteTest, SourceRectangleAndDefaults)
{
    const RECT part = {32, 16, 96, 48};
    // No Begin here: a lone Draw sends its quad at once. The null arguments stand for scale 1,
    // centre (0, 0) and no translation.
    ASSERT_EQ(sprite->Draw(texture, &part, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF), D3D_OK);
    ASSERT_EQ(Draws().size(), 1u);
    const d3d::DrawRecord& draw = Draws()[0];
    // The part is 64 x 32 pixels, so the quad runs from (0, 0) to (64, 32) less the half-pixel
    // shift. Texture coordinates divide by the whole texture's size: 32 / 128 = 16 / 64 = 0.25 and
    // 96 / 128 = 48 / 64 = 0.75.
    ExpectCorner(draw.VertexAt<SpriteVertex>(0), -0.5f, -0.5f, 0.25f, 0.25f);
    ExpectCorner(draw.VertexAt<SpriteVertex>(3), 63.5f, 31.5f, 0.75f, 0.75f);
}

TEST_F(SpriteTest, EndGivesBackEveryStateBeginChanged)
{
    IDirect3DTexture8* other = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other), D3D_OK);
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0x112, D3DPOOL_MANAGED, &buffer), D3D_OK);

    // What a credits line leaves set before a fade draws.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // From here on, the blend factors, depth, culling and both colour operations are set to values
    // other than those the sprite draws with, so a state it fails to give back differs from the
    // saved copy.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTexture(0, other);
    device->SetStreamSource(0, buffer, 24);
    device->SetVertexShader(0x112);
    DWORD before[D3DRS_COUNT], stagesBefore[2][D3DTSS_COUNT];
    const d3d::DeviceState& state = static_cast<d3d::RecordingDevice*>(device)->State();
    // Copied out because the loop below reads the same reference again after each draw and needs
    // the earlier values to compare with.
    std::copy(std::begin(state.renderStates), std::end(state.renderStates), before);
    for (int s = 0; s < 2; ++s) {
        std::copy(std::begin(state.stageStates[s]), std::end(state.stageStates[s]), stagesBefore[s]);
    }

    // Explicit batch, and a draw outside any batch, restore the same way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "Begin/End" : "implicit");
        if (round == 0) {
            ASSERT_EQ(sprite->Begin(), D3D_OK);
            // The refused second Begin must leave the open batch and its saved states alone: the
            // Draw and End that follow still succeed, and the comparisons below still expect the
            // states from before the first Begin.
            EXPECT_EQ(sprite->Begin(), D3DERR_INVALIDCALL);  // no nesting
        }
        ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF), D3D_OK);
        // Shows that the sprite did change the state while drawing; without this, a sprite that
        // set nothing would pass the restore checks.
        EXPECT_EQ(Draws().back().state.stageStates[0][D3DTSS_COLOROP], DWORD(D3DTOP_MODULATE));
        if (round == 0) {
            ASSERT_EQ(sprite->End(), D3D_OK);
        }
        for (DWORD r = 0; r < D3DRS_COUNT; ++r) {
            EXPECT_EQ(state.renderStates[r], before[r]) << "render state " << r;
        }
        for (int s = 0; s < 2; ++s) {
            for (DWORD t = 0; t < D3DTSS_COUNT; ++t) {
                EXPECT_EQ(state.stageStates[s][t], stagesBefore[s][t]) << "stage " << s << " state " << t;
            }
        }
        IDirect3DBaseTexture8* bound = nullptr;
        device->GetTexture(0, &bound);
        EXPECT_EQ(bound, other);
        // GetTexture adds a reference to what it returns, as GetStreamSource does below, so each
        // non-null result has to be released or the object would outlive the test.
        if (bound) {
            bound->Release();
        }
        IDirect3DVertexBuffer8* stream = nullptr;
        UINT stride = 0;
        device->GetStreamSource(0, &stream, &stride);
        EXPECT_EQ(stream, buffer);
        EXPECT_EQ(stride, 24u);
        if (stream) {
            stream->Release();
        }
        DWORD fvf = 0;
        // In Direct3D 8 the FVF code is set and read through the vertex shader calls. It is a
        // plain number, so there is nothing to release.
        device->GetVertexShader(&fvf);
        EXPECT_EQ(fvf, 0x112u);
    }
    // The last round drew without Begin, so this also shows that an implicit batch is closed again
    // by the time Draw returns.
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);  // not begun

    // Unbound first, so that the device no longer refers to the texture and buffer when the test
    // gives up its own references.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
    other->Release();
}

TEST_F(SpriteTest, DrawWithoutTextureDrawsNothing)
{
    ASSERT_EQ(sprite->Begin(), D3D_OK);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    // A refused Draw does not end the batch, so End still succeeds and still has to be called.
    ASSERT_EQ(sprite->End(), D3D_OK);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace

namespace {

// The same object on the OpenGL device, windowless, checked by reading back
// the frame.
class SpriteOnGLTest : public ::testing::Test {
protected:
    // The fatal checks can leave this early with later pointers still null. TearDown runs even
    // then, which is why it tests each pointer before releasing it.
    void SetUp() override
    {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D16;
        // The null window handle makes the device windowless. The 640 x 480 back buffer must agree
        // with the sizes fixed in ReadFrame and At.
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
                  D3D_OK);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    }
    void TearDown() override
    {
        if (sprite) {
            sprite->Release();
        }
        if (device) {
            device->Release();
        }
        if (d3d) {
            d3d->Release();
        }
    }

    // A size x size texture filled by texel(x, y) -> 0xAARRGGBB.
    template <class Fill>
    IDirect3DTexture8* MakeTexture(UINT size, Fill texel)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(D3DXCreateTexture(device, size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < size; ++y) {
            // Rows are stepped by the locked pitch, which may exceed size * 4. The caller owns the
            // returned texture and releases it.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < size; ++x) {
                row[x] = texel(x, y);
            }
        }
        t->UnlockRect(0);
        return t;
    }

    void ReadFrame()
    {
        // A failed fatal check leaves just this helper, not the calling test. The frame then has
        // its full size and holds zeros, so At can still index it.
        frame.assign(640 * 480, 0);
        ASSERT_EQ(device->ReadBackBuffer(frame.data(), 640 * 4), D3D_OK);
    }
    // Rows run top to bottom, and alpha is dropped because the X8 back buffer gives it no meaning.
    // There is no range check: x must stay below 640 and y below 480.
    uint32_t At(int x, int y) const { return frame[y * 640 + x] & 0x00FFFFFF; }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    std::vector<uint32_t> frame;
};

void ExpectRgbNear(uint32_t actual, uint32_t expected, const char* where)
{
    // Compares blue, green and red one at a time, since a difference of the packed values would
    // let one channel's error hide in another. The margin of 2 allows for rounding in 8-bit
    // blending.
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), 2)
            << where << ": " << std::hex << actual << " vs " << expected;
    }
}

TEST_F(SpriteOnGLTest, RotatedSpriteIsModulatedAndBlendedOverTheFrame)
{
    // Four 32 x 32 quadrants: red, transparent green, blue, white.
    IDirect3DTexture8* texture = MakeTexture(64, [](UINT x, UINT y) -> uint32_t {
        if (y < 32) {
            // The transparent quadrant still carries full green, so it would show up if the
            // texture's alpha were ignored.
            return x < 32 ? 0xFFFF0000 : 0x0000FF00;
        }
        return x < 32 ? 0xFF0000FF : 0xFFFFFFFF;
    });

    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // In scaled pixels (32, 32) is the middle of the red quadrant, so the rotation leaves that
    // point in place and the translation alone takes it to (132, 132).
    const D3DXVECTOR2 scale(2, 2), centre(32, 32), move(100, 100);
    ASSERT_EQ(sprite->Begin(), D3D_OK);
    ASSERT_EQ(sprite->Draw(texture, nullptr, &scale, &centre, D3DX_PI / 2, &move, 0x80FF8040), D3D_OK);
    ASSERT_EQ(sprite->End(), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ReadFrame();

    // Quadrant centres: scaled (32, 32), (96, 32), (32, 96), (96, 96); less
    // the rotation centre, turned a quarter clockwise ((a, b) -> (-b, a)),
    // plus centre and translation: (132, 132), (132, 196), (68, 132), (68, 196).
    // Colour (255, 128, 64) at alpha 128/255 over the blue background:
    //   red:   (255 * a,        0,                 255 * (1 - a))     = (128, 0, 127)
    //   blue:  (0,              0,                 64 * a + 255 * (1 - a)) = (0, 0, 159)
    //   white: (255 * a,        128 * a,           64 * a + 255 * (1 - a)) = (128, 64, 159)
    //   transparent texels leave the background.
    ExpectRgbNear(At(132, 132), 0x80007F, "red quadrant");
    ExpectRgbNear(At(132, 196), 0x0000FF, "transparent quadrant");
    ExpectRgbNear(At(68, 132), 0x00009F, "blue quadrant");
    ExpectRgbNear(At(68, 196), 0x80409F, "white quadrant");
    // The quadrants are 64 pixels wide: 25 pixels off a centre is still inside.
    ExpectRgbNear(At(132 + 25, 132 - 25), 0x80007F, "red quadrant corner");
    ExpectRgbNear(At(68 - 25, 196 + 25), 0x80409F, "white quadrant corner");
    // Outside the turned sprite (x 36..164, y 100..228).
    ExpectRgbNear(At(100, 240), 0x0000FF, "below the sprite");
    ExpectRgbNear(At(170, 150), 0x0000FF, "right of the sprite");
    texture->Release();
}

TEST_F(SpriteOnGLTest, UnscaledSpriteMapsTexelsOntoPixels)
{
    // Every texel different: red = 4 x, green = 4 y.
    IDirect3DTexture8* texture =
        MakeTexture(64, [](UINT x, UINT y) -> uint32_t { return 0xFF000000 | (4 * x) << 16 | (4 * y) << 8 | 0x33; });
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    const D3DXVECTOR2 move(200, 300);
    ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0, &move, 0xFFFFFFFF), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ReadFrame();

    // Both steps reach 63, so the last row and column are sampled too. The comparison is exact:
    // neighbouring texels differ by 4 in red or green, so a half-texel shift or any filtering
    // between them would fail.
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 3) {
            ASSERT_EQ(At(200 + x, 300 + y), uint32_t((4 * x) << 16 | (4 * y) << 8 | 0x33)) << x << "," << y;
        }
    }
    // The sprite covers x 200..263 and y 300..363, so these three points lie one pixel outside its
    // left, top and right edges. The constant blue 0x33 keeps even texel (0, 0) distinct from the
    // black background.
    EXPECT_EQ(At(199, 300), 0u);
    EXPECT_EQ(At(200, 299), 0u);
    EXPECT_EQ(At(264, 363), 0u);
    texture->Release();
}

}  // namespace
