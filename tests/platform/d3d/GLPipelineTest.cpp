// The GL back end against results worked out by hand: each case draws a
// little scene windowless and reads pixels back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "DeviceTestSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

class GLPipeline : public ::testing::Test {
protected:
    void SetUp() override { Open(640, 480); }
    void TearDown() override
    {
        if (device)
            device->Release();
    }

    void Open(UINT width, UINT height)
    {
        if (device)
            device->Release();
        device = CreateTestDevice(Backend::GL, width, height);
        ASSERT_NE(device, nullptr) << "no windowless GL device";
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    void Begin(D3DCOLOR background = 0xFF000000)
    {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    Frame Finish()
    {
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return ReadFrame(device);
    }

    // A pre-transformed rectangle [x1, x2) x [y1, y2) in logical pixels.
    void ScreenQuad(float x1, float y1, float x2, float y2, D3DCOLOR colour, float z = 0.0f, float rhw = 1.0f)
    {
        const ScreenVertex quad[4] = {{x1, y1, z, rhw, colour, 0, 0},
                                      {x2, y1, z, rhw, colour, 1, 0},
                                      {x1, y2, z, rhw, colour, 0, 1},
                                      {x2, y2, z, rhw, colour, 1, 1}};
        device->SetVertexShader(0x144);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
    }

    // Camera at the origin looking along +z, 90 degree vertical field.
    void LookAlongZ()
    {
        const D3DMATRIX identity = Identity();
        const D3DMATRIX projection = Perspective(kPi / 2, 4.0f / 3.0f, 1.0f, 100.0f);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    // A quad of half size h at depth z, facing the camera, from memory.
    void MeshQuad(float h, float z, float nx = 0, float ny = 0, float nz = -1)
    {
        const MeshVertex quad[4] = {{-h, h, z, nx, ny, nz, 0, 0},
                                    {h, h, z, nx, ny, nz, 1, 0},
                                    {-h, -h, z, nx, ny, nz, 0, 1},
                                    {h, -h, z, nx, ny, nz, 1, 1}};
        device->SetVertexShader(0x112);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(MeshVertex)), D3D_OK);
    }

    IDirect3DDevice8* device = nullptr;
};

void ExpectColour(D3DCOLOR actual, int r, int g, int b, int tolerance = 2)
{
    EXPECT_NEAR(Red(actual), r, tolerance) << std::hex << actual;
    EXPECT_NEAR(Green(actual), g, tolerance) << std::hex << actual;
    EXPECT_NEAR(Blue(actual), b, tolerance) << std::hex << actual;
}

// A pre-transformed rectangle covers exactly the pixels whose centres lie in
// [x1, x2) x [y1, y2), pixel centres being on integer coordinates.
TEST_F(GLPipeline, ScreenQuadCoversExactPixels)
{
    Begin();
    ScreenQuad(10, 20, 30, 25, 0xFFFFFFFF);
    const Frame frame = Finish();
    ASSERT_FALSE(frame.bgra.empty());
    EXPECT_EQ(frame.At(10, 20), 0xFFFFFFFFu);
    EXPECT_EQ(frame.At(29, 24), 0xFFFFFFFFu);
    EXPECT_EQ(frame.At(9, 22), 0xFF000000u);
    EXPECT_EQ(frame.At(30, 22), 0xFF000000u);
    EXPECT_EQ(frame.At(20, 19), 0xFF000000u);
    EXPECT_EQ(frame.At(20, 25), 0xFF000000u);
}

// At twice the output size the coordinates scale and the same rule holds.
TEST_F(GLPipeline, ScreenQuadScalesToOutputSize)
{
    Open(1280, 960);
    Begin();
    ScreenQuad(10, 20, 30, 25, 0xFFFFFFFF);
    const Frame frame = Finish();
    ASSERT_EQ(frame.width, 1280u);
    EXPECT_EQ(frame.At(20, 40), 0xFFFFFFFFu);
    EXPECT_EQ(frame.At(59, 49), 0xFFFFFFFFu);
    EXPECT_EQ(frame.At(19, 45), 0xFF000000u);
    EXPECT_EQ(frame.At(60, 45), 0xFF000000u);
    EXPECT_EQ(frame.At(40, 39), 0xFF000000u);
    EXPECT_EQ(frame.At(40, 50), 0xFF000000u);
}

D3DLIGHT8 PointLight(float x, float y, float z, float range, float a0, float a1, float a2)
{
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {0.9f, 0.6f, 0.3f, 1.0f};
    light.Position = {x, y, z};
    light.Range = range;
    light.Attenuation0 = a0;
    light.Attenuation1 = a1;
    light.Attenuation2 = a2;
    return light;
}

D3DMATERIAL8 WhiteMaterial()
{
    D3DMATERIAL8 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    return material;
}

// A point light 2 units in front of the centre of an 8 x 8 quad: every
// corner is 6 units from it with N.L = 2/6, so the quad is lit evenly with
// diffuse * 1/3 * attenuation; beyond the range it gets nothing.
struct PointLightCase {
    const char* name;
    float range, a0, a1, a2;
    float expectedScale;  // of the light's diffuse colour
};

class GLPointLight : public GLPipeline, public ::testing::WithParamInterface<PointLightCase> {};

TEST_P(GLPointLight, LightsQuadByDistance)
{
    const PointLightCase& c = GetParam();
    LookAlongZ();
    const D3DLIGHT8 light = PointLight(0, 0, 8, c.range, c.a0, c.a1, c.a2);
    const D3DMATERIAL8 material = WhiteMaterial();
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetMaterial(&material);
    Begin();
    MeshQuad(4, 10);
    const Frame frame = Finish();
    const D3DCOLOR centre = frame.At(320, 240);
    ExpectColour(centre, std::lround(0.9f * c.expectedScale * 255), std::lround(0.6f * c.expectedScale * 255),
                 std::lround(0.3f * c.expectedScale * 255));
    // Near a corner the value is the same: lighting is per vertex.
    ExpectColour(frame.At(320 - 85, 240 - 85), Red(centre), Green(centre), Blue(centre));
}

INSTANTIATE_TEST_SUITE_P(Cases, GLPointLight,
                         ::testing::Values(PointLightCase{"InsideRange", 7, 1, 0, 0, 1.0f / 3},
                                           PointLightCase{"BeyondRange", 5.9f, 1, 0, 0, 0.0f},
                                           PointLightCase{"LinearAttenuation", 7, 1, 0.5f, 0, 1.0f / 3 / 4},
                                           PointLightCase{"QuadraticAttenuation", 7, 0, 0, 0.25f, 1.0f / 3 / 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// Global ambient times material ambient, plus the light's ambient attenuated
// like its diffuse; emissive adds on top.
TEST_F(GLPipeline, AmbientAndEmissiveAddToLight)
{
    LookAlongZ();
    D3DLIGHT8 light = PointLight(0, 0, 8, 5.9f, 1, 0, 0);  // out of range: contributes nothing
    D3DMATERIAL8 material = WhiteMaterial();
    material.Ambient = {0.5f, 0.5f, 0.5f, 1};
    material.Emissive = {0.0f, 0.0f, 0.25f, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_AMBIENT, 0x00402000);
    Begin();
    MeshQuad(4, 10);
    ExpectColour(Finish().At(320, 240), 32, 16, 64);
}

// A spot light on the quad's axis sees every corner at rho = cos(angle) = 1/3.
struct SpotCase {
    const char* name;
    float thetaDegrees, phiDegrees, falloff;
    float spotFactor;
};

class GLSpotLight : public GLPipeline, public ::testing::WithParamInterface<SpotCase> {};

TEST_P(GLSpotLight, ConeFallsOffBetweenThetaAndPhi)
{
    const SpotCase& c = GetParam();
    LookAlongZ();
    D3DLIGHT8 light = PointLight(0, 0, 8, 100, 1, 0, 0);
    light.Type = D3DLIGHT_SPOT;
    light.Direction = {0, 0, 3};  // need not be unit length
    light.Theta = c.thetaDegrees * kPi / 180;
    light.Phi = c.phiDegrees * kPi / 180;
    light.Falloff = c.falloff;
    const D3DMATERIAL8 material = WhiteMaterial();
    device->SetLight(3, &light);
    device->LightEnable(3, TRUE);
    device->SetMaterial(&material);
    Begin();
    MeshQuad(4, 10);
    const float scale = c.spotFactor / 3;
    ExpectColour(Finish().At(320, 240), std::lround(0.9f * scale * 255), std::lround(0.6f * scale * 255),
                 std::lround(0.3f * scale * 255));
}

// rho = 1/3; cos(50 deg) = 0.6428, cos(80 deg) = 0.1736, cos(60 deg) = 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, GLSpotLight,
                         ::testing::Values(SpotCase{"InsideTheta", 160, 170, 1, 1.0f},
                                           SpotCase{"OutsidePhi", 100, 120, 1, 0.0f},
                                           SpotCase{"BetweenLinear", 100, 160, 1, 0.34036f},
                                           SpotCase{"BetweenSquared", 100, 160, 2, 0.34036f * 0.34036f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A directional light shines along Direction; the view moves it with the
// camera.
TEST_F(GLPipeline, DirectionalLightFollowsView)
{
    LookAlongZ();
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0.8f, 0.6f};  // N.L = 0.6 for the quad facing -z
    const D3DMATERIAL8 material = WhiteMaterial();
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetMaterial(&material);
    Begin();
    MeshQuad(4, 10);
    ExpectColour(Finish().At(320, 240), 153, 153, 153);
}

// Specular light adds only with D3DRS_SPECULARENABLE: a light shining along
// +z onto the quad gives diffuse 0.5, and at every corner (+-4, +-4, 10)
// N.H = 0.96706 with the local viewer, times material specular 0.25.
struct SpecularCase {
    const char* name;
    BOOL enabled;
    float power;
    int expected;
};

class GLSpecular : public GLPipeline, public ::testing::WithParamInterface<SpecularCase> {};

TEST_P(GLSpecular, AddsOnlyWhenEnabled)
{
    const SpecularCase& c = GetParam();
    LookAlongZ();
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    light.Specular = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    D3DMATERIAL8 material = WhiteMaterial();
    material.Specular = {0.25f, 0.25f, 0.25f, 1};
    material.Power = c.power;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_SPECULARENABLE, c.enabled);
    Begin();
    MeshQuad(4, 10);
    ExpectColour(Finish().At(320, 240), c.expected, c.expected, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GLSpecular,
                         ::testing::Values(SpecularCase{"Off", FALSE, 1, 128},
                                           // (0.5 + 0.25 * 0.96706) * 255
                                           SpecularCase{"PowerOne", TRUE, 1, 189},
                                           // (0.5 + 0.25 * 0.96706^4) * 255
                                           SpecularCase{"PowerFour", TRUE, 4, 183}),
                         [](const auto& info) { return std::string(info.param.name); });

// Linear table fog: factor (end - depth) / (end - start), clamped, with the
// eye depth; the fog colour fills the rest.
struct FogCase {
    const char* name;
    float depth;
    float factor;
};

class GLLinearFog : public GLPipeline, public ::testing::WithParamInterface<FogCase> {};

TEST_P(GLLinearFog, MixesFogColourByDepth)
{
    const FogCase& c = GetParam();
    LookAlongZ();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(5.0f));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(15.0f));
    const float h = c.depth * 0.4f;
    const ColourVertex quad[4] = {{-h, h, c.depth, 0xFFFFFFFF, 0, 0},
                                  {h, h, c.depth, 0xFFFFFFFF, 1, 0},
                                  {-h, -h, c.depth, 0xFFFFFFFF, 0, 1},
                                  {h, -h, c.depth, 0xFFFFFFFF, 1, 1}};
    Begin();
    device->SetVertexShader(0x142);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColourVertex)), D3D_OK);
    const D3DCOLOR colour = Finish().At(320, 240);
    const int white = std::lround(255 * c.factor);
    ExpectColour(colour, white, white, 255);
}

INSTANTIATE_TEST_SUITE_P(Cases, GLLinearFog,
                         ::testing::Values(FogCase{"BeforeStart", 3, 1.0f}, FogCase{"AtStart", 5, 1.0f},
                                           FogCase{"Middle", 10, 0.5f}, FogCase{"ThreeQuarters", 12.5f, 0.25f},
                                           FogCase{"BeyondEnd", 20, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fog off means no fog whatever the other fog states say.
TEST_F(GLPipeline, FogOffLeavesColour)
{
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGEND, FloatBits(0.5f));
    Begin();
    ScreenQuad(0, 0, 640, 480, 0xFFFFFFFF, 0.5f, 0.01f);
    ExpectColour(Finish().At(320, 240), 255, 255, 255, 0);
}

// Alpha test compares the byte alpha with the reference (the vertex alpha,
// through SELECTARG1(DIFFUSE)).
struct AlphaTestCase {
    DWORD func, ref;
    int alpha;
    bool drawn;
};

class GLAlphaTest : public GLPipeline, public ::testing::WithParamInterface<AlphaTestCase> {};

TEST_P(GLAlphaTest, KeepsPixelsThatPass)
{
    const AlphaTestCase& c = GetParam();
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, c.ref);
    device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
    Begin();
    ScreenQuad(0, 0, 640, 480, D3DCOLOR_ARGB(c.alpha, 255, 255, 255));
    EXPECT_EQ(Red(Finish().At(100, 100)), c.drawn ? 255 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GLAlphaTest,
                         ::testing::Values(AlphaTestCase{D3DCMP_GREATER, 0, 0, false},
                                           AlphaTestCase{D3DCMP_GREATER, 0, 1, true},
                                           AlphaTestCase{D3DCMP_GREATER, 0x80, 0x80, false},
                                           AlphaTestCase{D3DCMP_GREATER, 0x80, 0x81, true},
                                           AlphaTestCase{D3DCMP_GREATEREQUAL, 0x80, 0x80, true},
                                           AlphaTestCase{D3DCMP_LESS, 0x80, 0x80, false},
                                           AlphaTestCase{D3DCMP_EQUAL, 0x33, 0x33, true},
                                           AlphaTestCase{D3DCMP_NEVER, 0, 0xFF, false}));

// Blending: destination 0xFF204080 under a source of colour (200, 100, 50)
// with alpha 0x40 (0.251).
struct BlendCase {
    const char* name;
    DWORD source, dest, op;
    int r, g, b;
};

class GLBlend : public GLPipeline, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GLBlend, CombinesSourceAndDestination)
{
    const BlendCase& c = GetParam();
    Begin(0xFF204080);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, c.source);
    device->SetRenderState(D3DRS_DESTBLEND, c.dest);
    device->SetRenderState(D3DRS_BLENDOP, c.op);
    ScreenQuad(0, 0, 640, 480, D3DCOLOR_ARGB(0x40, 200, 100, 50));
    ExpectColour(Finish().At(320, 240), c.r, c.g, c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GLBlend,
    ::testing::Values(
        // 200 * 0.251 + 32 * 0.749 ...
        BlendCase{"AlphaOverDestination", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 74, 73, 109},
        // The dark pass of the credits: the destination darkened by the alpha.
        BlendCase{"ZeroInvSourceAlpha", D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 24, 48, 96},
        BlendCase{"AdditiveOne", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 82, 89, 141},
        // Source colour times itself plus the destination, clamped.
        BlendCase{"SourceColourOne", D3DBLEND_SRCCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD, 189, 103, 138},
        BlendCase{"SourceColourZero", D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 157, 39, 10},
        BlendCase{"ReverseSubtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0, 0, 78},
        BlendCase{"Disabled", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 200, 100, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// BLENDTEXTUREALPHA mixes its arguments by the texture's alpha:
// texture * a + diffuse * (1 - a).
TEST_F(GLPipeline, BlendTextureAlphaMixesByTexelAlpha)
{
    IDirect3DTexture8* texture = MakeTexture2x2(device, 0x40FF0000, 0x40FF0000, 0xC0FF0000, 0xC0FF0000);
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Begin();
    ScreenQuad(0, 0, 640, 480, 0xFF00FF00);
    const Frame frame = Finish();
    ExpectColour(frame.At(320, 100), 64, 191, 0);  // alpha 0x40 on the top row
    ExpectColour(frame.At(320, 400), 191, 64, 0);  // alpha 0xC0 below
    // Alpha op stays SELECTARG1(TEXTURE).
    EXPECT_EQ(Alpha(frame.At(320, 100)), 0x40);
    texture->Release();
}

// With no texture bound a stage that reads one sees opaque white, so the
// default MODULATE(TEXTURE, CURRENT) shows the vertex colour.
TEST_F(GLPipeline, MissingTextureReadsWhite)
{
    Begin();
    ScreenQuad(0, 0, 640, 480, 0x80336699);
    const D3DCOLOR colour = Finish().At(10, 10);
    ExpectColour(colour, 0x33, 0x66, 0x99, 0);
    EXPECT_EQ(Alpha(colour), 0xFF);  // SELECTARG1(TEXTURE): the white's alpha
}

// Texture transforms act on (u, v, 1, 0) with COUNT2: the scale picks the
// left texel everywhere, a third-row offset shifts to the right one.
struct TextureTransformCase {
    const char* name;
    D3DMATRIX transform;
    DWORD flags;
    D3DCOLOR left, right;
};

D3DMATRIX WithRow3(D3DMATRIX m, float u, float v)
{
    m._31 = u;
    m._32 = v;
    return m;
}

class GLTextureTransform : public GLPipeline, public ::testing::WithParamInterface<TextureTransformCase> {};

TEST_P(GLTextureTransform, TransformsCoordinates)
{
    const TextureTransformCase& c = GetParam();
    IDirect3DTexture8* texture = MakeTexture2x2(device, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00);
    device->SetTexture(0, texture);
    device->SetTransform(D3DTS_TEXTURE0, &c.transform);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
    Begin();
    ScreenQuad(0, 0, 640, 480, 0xFFFFFFFF);
    const Frame frame = Finish();
    EXPECT_EQ(frame.At(100, 240) & 0xFFFFFF, c.left & 0xFFFFFF);
    EXPECT_EQ(frame.At(540, 240) & 0xFFFFFF, c.right & 0xFFFFFF);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GLTextureTransform,
    ::testing::Values(TextureTransformCase{"Disabled", Scaling(0.5f, 0.5f, 1), D3DTTFF_DISABLE, 0xFF0000, 0x00FF00},
                      TextureTransformCase{"HalfScale", Scaling(0.5f, 0.5f, 1), D3DTTFF_COUNT2, 0xFF0000, 0xFF0000},
                      TextureTransformCase{"ThirdRowShift", WithRow3(Scaling(0.5f, 0.5f, 1), 0.5f, 0),
                                           D3DTTFF_COUNT2, 0x00FF00, 0x00FF00},
                      // u = 4 * 0.157 = 0.63 at x = 100 and 4 * 0.845 = 3.38 at x = 540.
                      TextureTransformCase{"DetailRepeat", Scaling(4, 4, 4), D3DTTFF_COUNT2, 0x00FF00, 0xFF0000}),
    [](const auto& info) { return std::string(info.param.name); });

// Camera-space normals through the reflection matrix: u = 0.4 nx + 0.5,
// v = -0.4 ny - 0.5, wrapped. The view turns the normal with the camera.
struct CameraNormalCase {
    const char* name;
    bool turned;  // camera turned half round the y axis
    float nx, ny, nz;
    D3DCOLOR expected;
};

class GLCameraSpaceNormal : public GLPipeline, public ::testing::WithParamInterface<CameraNormalCase> {};

TEST_P(GLCameraSpaceNormal, GeneratesCoordinatesFromNormal)
{
    const CameraNormalCase& c = GetParam();
    LookAlongZ();
    D3DMATRIX view = Identity();
    float z = 10;
    if (c.turned) {
        view._11 = -1;
        view._33 = -1;
        z = -10;
    }
    device->SetTransform(D3DTS_VIEW, &view);
    D3DMATRIX reflection{};
    reflection._11 = 0.4f;
    reflection._22 = -0.4f;
    reflection._41 = 0.5f;
    reflection._42 = -0.5f;
    reflection._44 = 1;
    device->SetTransform(D3DTS_TEXTURE0, &reflection);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    IDirect3DTexture8* texture = MakeTexture2x2(device, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    device->SetTexture(0, texture);
    Begin();
    MeshQuad(4, z, c.nx, c.ny, c.nz);
    EXPECT_EQ(Finish().At(320, 240) & 0xFFFFFF, c.expected & 0xFFFFFF);
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GLCameraSpaceNormal,
    ::testing::Values(
        // u = 0.74, v = -0.26 -> 0.74: bottom right.
        CameraNormalCase{"RightDown", false, 0.6f, -0.6f, -0.53f, 0xFFFF00},
        // u = 0.26, v = -0.74 -> 0.26: top left.
        CameraNormalCase{"LeftUp", false, -0.6f, 0.6f, -0.53f, 0xFF0000},
        // The turned camera sees nx = -0.6: u = 0.26, v = 0.74: bottom left.
        CameraNormalCase{"TurnedView", true, 0.6f, -0.6f, 0.53f, 0x0000FF}),
    [](const auto& info) { return std::string(info.param.name); });

// Point sprites: size = viewport height * size * sqrt(1 / (A + B d + C d^2))
// clamped to [min, max], here at eye distance d = 10.
struct PointSizeCase {
    const char* name;
    float size, a, b, c, minimum, maximum;
    bool scale;
    int expected;  // pixels across
};

class GLPointSprite : public GLPipeline, public ::testing::WithParamInterface<PointSizeCase> {};

TEST_P(GLPointSprite, SizeFollowsScaleRuleAndClamp)
{
    const PointSizeCase& c = GetParam();
    LookAlongZ();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, c.scale);
    device->SetRenderState(D3DRS_POINTSCALE_A, FloatBits(c.a));
    device->SetRenderState(D3DRS_POINTSCALE_B, FloatBits(c.b));
    device->SetRenderState(D3DRS_POINTSCALE_C, FloatBits(c.c));
    device->SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(c.minimum));
    device->SetRenderState(D3DRS_POINTSIZE_MAX, FloatBits(c.maximum));
    const PointVertex point{0, 0, 10, c.size, 0xFFFFFFFF};
    Begin();
    device->SetVertexShader(0x62);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    const Frame frame = Finish();
    int across = 0, down = 0;
    for (UINT x = 0; x < frame.width; ++x)
        across += Red(frame.At(x, 240)) > 128;
    for (UINT y = 0; y < frame.height; ++y)
        down += Red(frame.At(320, y)) > 128;
    EXPECT_NEAR(across, c.expected, 1);
    EXPECT_NEAR(down, c.expected, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GLPointSprite,
    ::testing::Values(
        // 480 * 1 * sqrt(1 / 100) = 48.
        PointSizeCase{"DistanceSquared", 1, 0, 0, 1, 0, 64, true, 48},
        // 480 * 2 / 10 = 96, clamped to 64.
        PointSizeCase{"ClampedToMaximum", 2, 0, 0, 1, 0, 64, true, 64},
        PointSizeCase{"LargerMaximum", 2, 0, 0, 1, 0, 200, true, 96},
        // 480 * 0.5 * sqrt(1 / (1 + 10 * 1)) = 72.36: linear term.
        PointSizeCase{"LinearTerm", 0.5f, 1, 1, 0, 0, 200, true, 72},
        // 480 * 0.01 / 10 = 0.48, raised to the minimum 8.
        PointSizeCase{"RaisedToMinimum", 0.01f, 0, 0, 1, 8, 64, true, 8},
        // Without scaling the size is in pixels.
        PointSizeCase{"Unscaled", 20, 0, 0, 1, 0, 64, false, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Sprite texture coordinates run from the top left of the point: the
// texture's top row shows on the upper half.
TEST_F(GLPipeline, PointSpriteTextureIsUpright)
{
    LookAlongZ();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    IDirect3DTexture8* texture = MakeTexture2x2(device, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);
    device->SetTexture(0, texture);
    const PointVertex point{0, 0, 10, 40, 0xFFFFFFFF};
    Begin();
    device->SetVertexShader(0x62);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
    const Frame frame = Finish();
    EXPECT_EQ(frame.At(310, 230) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(frame.At(330, 230) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(frame.At(310, 250) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(frame.At(330, 250) & 0xFFFFFF, 0xFFFFFFu);
    texture->Release();
}

// Direct3D's default culling removes counter-clockwise triangles; CW culls
// the clockwise ones.
TEST_F(GLPipeline, CullModesFollowScreenWinding)
{
    const ScreenVertex clockwise[3] = {{0, 0, 0, 1, 0xFFFF0000, 0, 0},
                                       {640, 0, 0, 1, 0xFFFF0000, 0, 0},
                                       {0, 480, 0, 1, 0xFFFF0000, 0, 0}};
    const ScreenVertex counter[3] = {{640, 480, 0, 1, 0xFF00FF00, 0, 0},
                                     {640, 0, 0, 1, 0xFF00FF00, 0, 0},
                                     {0, 480, 0, 1, 0xFF00FF00, 0, 0}};
    for (const auto& [cull, top, bottom] : {std::tuple{D3DCULL_CCW, 0xFF0000u, 0x000000u},
                                            std::tuple{D3DCULL_CW, 0x000000u, 0x00FF00u},
                                            std::tuple{D3DCULL_NONE, 0xFF0000u, 0x00FF00u}}) {
        device->SetRenderState(D3DRS_CULLMODE, cull);
        Begin();
        device->SetVertexShader(0x144);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex));
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex));
        const Frame frame = Finish();
        EXPECT_EQ(frame.At(100, 100) & 0xFFFFFF, top) << "cull " << cull;
        EXPECT_EQ(frame.At(540, 380) & 0xFFFFFF, bottom) << "cull " << cull;
    }
}

// z function LESSEQUAL and z write: a nearer quad hides a farther one drawn
// after it; with z write off the first quad leaves the depth untouched.
TEST_F(GLPipeline, DepthTestAndWrite)
{
    Begin();
    ScreenQuad(0, 0, 640, 480, 0xFFFF0000, 0.3f);
    ScreenQuad(0, 0, 640, 480, 0xFF00FF00, 0.6f);  // behind: hidden
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(ReadFrame(device).At(5, 5) & 0xFFFFFF, 0xFF0000u);

    Begin();
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    ScreenQuad(0, 0, 640, 480, 0xFFFF0000, 0.3f);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    ScreenQuad(0, 0, 640, 480, 0xFF00FF00, 0.6f);  // passes: depth is still 1
    EXPECT_EQ(Finish().At(5, 5) & 0xFFFFFF, 0x00FF00u);
}

// Indexed draws from buffers, with a base vertex index.
TEST_F(GLPipeline, IndexedDrawFromBuffers)
{
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED,
                                         &vertices),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    auto* v = reinterpret_cast<ScreenVertex*>(data);
    for (int i = 0; i < 4; ++i)
        v[i] = ScreenVertex{0, 0, 0, 1, 0xFFFF0000, 0, 0};  // degenerate, must not be used
    v[4] = {100, 100, 0, 1, 0xFF0000FF, 0, 0};
    v[5] = {200, 100, 0, 1, 0xFF0000FF, 0, 0};
    v[6] = {100, 200, 0, 1, 0xFF0000FF, 0, 0};
    v[7] = {200, 200, 0, 1, 0xFF0000FF, 0, 0};
    vertices->Unlock();
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const WORD quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, quad, sizeof quad);
    indices->Unlock();
    Begin();
    device->SetVertexShader(0x144);
    device->SetStreamSource(0, vertices, sizeof(ScreenVertex));
    device->SetIndices(indices, 4);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    const Frame frame = Finish();
    EXPECT_EQ(frame.At(150, 150) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(frame.At(250, 150) & 0xFFFFFF, 0x000000u);
    vertices->Release();
    indices->Release();
}

// Indexed draws from memory read the vertices the indices name.
TEST_F(GLPipeline, IndexedDrawFromMemory)
{
    const ScreenVertex vertices[6] = {{0, 0, 0, 1, 0xFFFF0000, 0, 0},       {0, 0, 0, 1, 0xFFFF0000, 0, 0},
                                      {300, 300, 0, 1, 0xFF00FF00, 0, 0},   {400, 300, 0, 1, 0xFF00FF00, 0, 0},
                                      {300, 400, 0, 1, 0xFF00FF00, 0, 0},   {400, 400, 0, 1, 0xFF00FF00, 0, 0}};
    const DWORD indices[6] = {2, 3, 4, 4, 3, 5};
    Begin();
    device->SetVertexShader(0x144);
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, indices, D3DFMT_INDEX32, vertices,
                                             sizeof(ScreenVertex)),
              D3D_OK);
    const Frame frame = Finish();
    EXPECT_EQ(frame.At(350, 350), 0xFF00FF00u);
    EXPECT_EQ(frame.At(250, 350), 0xFF000000u);
}

// Stages chain: each takes the one before as CURRENT, up to the first
// DISABLE. Textures: stage 0 (128, 255, 128), stage 1 (128, 128, 255).
struct StageChainCase {
    const char* name;
    DWORD stage1Op, stage1Arg1, stage1Arg2;
    int r, g, b;
};

class GLStageChain : public GLPipeline, public ::testing::WithParamInterface<StageChainCase> {};

TEST_P(GLStageChain, CombinesStagesInOrder)
{
    const StageChainCase& c = GetParam();
    IDirect3DTexture8* first = MakeTexture2x2(device, 0xFF80FF80, 0xFF80FF80, 0xFF80FF80, 0xFF80FF80);
    IDirect3DTexture8* second = MakeTexture2x2(device, 0xFF8080FF, 0xFF8080FF, 0xFF8080FF, 0xFF8080FF);
    device->SetTexture(0, first);
    device->SetTexture(1, second);
    device->SetTextureStageState(1, D3DTSS_COLOROP, c.stage1Op);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, c.stage1Arg1);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, c.stage1Arg2);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    Begin();
    ScreenQuad(0, 0, 640, 480, 0xFFFFFFFF);
    ExpectColour(Finish().At(320, 240), c.r, c.g, c.b);
    first->Release();
    second->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GLStageChain,
    ::testing::Values(StageChainCase{"SecondDisabled", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, 128, 255, 128},
                      StageChainCase{"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, 64, 128, 128},
                      StageChainCase{"SelectCurrent", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, 128, 255, 128},
                      StageChainCase{"SelectTexture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, 128, 128, 255},
                      StageChainCase{"AddClamps", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, 255, 255, 255},
                      StageChainCase{"ComplementTexture", D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_COMPLEMENT,
                                     D3DTA_CURRENT, 64, 128, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Mip levels each keep their own texels; the mip filter picks by size.
TEST_F(GLPipeline, MipLevelChosenByMinification)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    for (UINT level = 0; level < 7; ++level) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                    level == 2 ? 0x0000FF00 : 0x00FF0000;  // X8: the alpha byte is ignored
        texture->UnlockRect(level);
    }
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    Begin();
    // 16 x 16 pixels showing 64 x 64 texels: level 2.
    const ScreenVertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {16, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {0, 16, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {16, 16, 0, 1, 0xFFFFFFFF, 1, 1}};
    device->SetVertexShader(0x144);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    ScreenQuad(100, 100, 164, 164, 0xFFFFFFFF);  // one texel per pixel: level 0
    const Frame frame = Finish();
    EXPECT_EQ(frame.At(8, 8), 0xFF00FF00u);
    EXPECT_EQ(frame.At(130, 130), 0xFFFF0000u);
    texture->Release();
}

// Luminance textures spread the byte over red, green and blue.
TEST_F(GLPipeline, LuminanceTexture)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    *static_cast<BYTE*>(locked.pBits) = 0x5A;
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    Begin();
    ScreenQuad(0, 0, 640, 480, 0xFFFFFFFF);
    EXPECT_EQ(Finish().At(5, 5), 0xFF5A5A5Au);
    texture->Release();
}

}  // namespace
