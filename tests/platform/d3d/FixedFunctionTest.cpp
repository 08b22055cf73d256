// The translation of Direct3D state into a program key and its uniform
// block, checked without a GL context.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d/gl/FixedFunction.h"

namespace {

using namespace d3d;
using namespace d3d::gl;

constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

DeviceState DefaultState(DWORD fvf)
{
    DeviceState state;
    state.Reset(true, 640, 480);
    state.fvf = fvf;
    return state;
}

PipelineKey KeyOf(const DeviceState& state, uint32_t texturedStages = 1, bool points = false)
{
    PipelineKey key;
    BuildKey(state, points, texturedStages, key);
    return key;
}

// Direct3D's defaults on a lit, textured mesh: one modulating stage that
// samples, lighting with the material colours (the vertices carry none), no
// fog, no alpha test.
TEST(FixedFunctionKey, DefaultsOnATexturedMesh)
{
    const PipelineKey key = KeyOf(DefaultState(kMeshFvf));
    EXPECT_FALSE(key.pretransformed);
    EXPECT_TRUE(key.hasNormal);
    EXPECT_EQ(key.texCoordCount, 1);
    EXPECT_TRUE(key.lighting);
    EXPECT_EQ(key.diffuseSource, kFromMaterial);
    EXPECT_EQ(key.lightCount, 0);
    EXPECT_EQ(key.fog, kFogOff);
    EXPECT_EQ(key.alphaFunc, 0);
    ASSERT_EQ(key.stageCount, 1);
    EXPECT_EQ(key.stages[0].colourOp, D3DTOP_MODULATE);
    EXPECT_TRUE(key.stages[0].sampled);
}

// A stage samples only when it has a texture and its operations read it.
TEST(FixedFunctionKey, StageSamplesOnlyATextureItReads)
{
    DeviceState state = DefaultState(kMeshFvf);
    EXPECT_FALSE(KeyOf(state, 0).stages[0].sampled);
    state.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG2;  // current only
    state.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG2;
    EXPECT_FALSE(KeyOf(state, 1).stages[0].sampled);
    state.stageStates[0][D3DTSS_ALPHAOP] = D3DTOP_BLENDTEXTUREALPHA;
    EXPECT_TRUE(KeyOf(state, 1).stages[0].sampled);
    // A texture bound to a stage after the first disabled one changes nothing.
    EXPECT_EQ(KeyOf(state, 1), KeyOf(state, 1 | 4));
}

// Pre-transformed vertices are never lit and take their coordinates as given.
TEST(FixedFunctionKey, PretransformedIsUnlit)
{
    DeviceState state = DefaultState(kScreenFvf);
    state.stageStates[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACENORMAL;
    const PipelineKey key = KeyOf(state);
    EXPECT_TRUE(key.pretransformed);
    EXPECT_FALSE(key.lighting);
    EXPECT_EQ(key.stages[0].coordinateMode, 0);
}

// Enabled lights in index order, with their types; the rest are skipped.
TEST(FixedFunctionKey, EnabledLightsInIndexOrder)
{
    DeviceState state = DefaultState(kMeshFvf);
    state.Light(0).light.Type = D3DLIGHT_SPOT;
    state.Light(0).enabled = true;
    state.Light(1).light.Type = D3DLIGHT_POINT;
    state.Light(2).light.Type = D3DLIGHT_DIRECTIONAL;
    state.Light(2).enabled = true;
    const PipelineKey key = KeyOf(state);
    ASSERT_EQ(key.lightCount, 2);
    EXPECT_EQ(key.lightTypes[0], D3DLIGHT_SPOT);
    EXPECT_EQ(key.lightTypes[1], D3DLIGHT_DIRECTIONAL);
    state.renderStates[D3DRS_LIGHTING] = FALSE;
    EXPECT_EQ(KeyOf(state).lightCount, 0);
}

// Fog and the alpha test are in the key only when they can change a pixel.
TEST(FixedFunctionKey, FogAndAlphaTest)
{
    DeviceState state = DefaultState(kMeshFvf);
    state.renderStates[D3DRS_FOGENABLE] = TRUE;
    state.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
    state.projection._34 = 1.0f;  // perspective: fog from eye depth
    state.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
    PipelineKey key = KeyOf(state);
    EXPECT_EQ(key.fog, kFogLinear);
    EXPECT_TRUE(key.fogFromW);
    EXPECT_EQ(key.alphaFunc, 0);  // ALWAYS passes everything
    state.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    state.renderStates[D3DRS_FOGENABLE] = FALSE;
    key = KeyOf(state);
    EXPECT_EQ(key.alphaFunc, D3DCMP_GREATER);
    EXPECT_EQ(key.fog, kFogOff);
}

// Logical pixel x lands on the centre of output pixel x * scale, in NDC of
// the output, at every output size.
TEST(FixedFunctionUniforms, ScreenMappingHitsOutputPixelCentres)
{
    const DeviceState state = DefaultState(kScreenFvf);
    for (const auto& [width, height] : {std::pair{640u, 480u}, {1280u, 960u}, {1440u, 1080u}}) {
        PipelineUniforms u;
        UpdateUniforms(state, width, height, u);
        for (const float x : {0.0f, 17.0f, 639.0f}) {
            const float expected = (x * width / 640.0f + 0.5f) * 2.0f / width - 1.0f;
            EXPECT_NEAR(x * u.screen[0] + u.screen[1], expected, 1e-5f) << width << " x " << x;
        }
        const float y = 479.0f;
        EXPECT_NEAR(y * u.screen[2] + u.screen[3], (y * height / 480.0f + 0.5f) * 2.0f / height - 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(u.pointScale[3], height / 480.0f);
    }
}

// World times view, normals through the inverse transpose, lights moved into
// camera space, the alpha reference as a byte.
TEST(FixedFunctionUniforms, TransformsAndLights)
{
    DeviceState state = DefaultState(kMeshFvf);
    state.world._11 = 2.0f;  // stretch x
    state.view._41 = 5.0f;   // camera space = world moved by +5 in x
    state.renderStates[D3DRS_ALPHAREF] = 0x1FF;
    LightSlot& slot = state.Light(3);
    slot.enabled = true;
    slot.light.Type = D3DLIGHT_SPOT;
    slot.light.Position = {1.0f, 2.0f, 3.0f};
    slot.light.Direction = {0.0f, 0.0f, 2.0f};
    slot.light.Theta = 1.0f;
    PipelineUniforms u;
    UpdateUniforms(state, 640, 480, u);
    EXPECT_FLOAT_EQ(u.worldView[0], 2.0f);
    EXPECT_FLOAT_EQ(u.worldView[12], 5.0f);
    EXPECT_FLOAT_EQ(u.normalMatrix[0], 0.5f);
    EXPECT_FLOAT_EQ(u.normalMatrix[5], 1.0f);
    EXPECT_FLOAT_EQ(u.misc[1], 255.0f);
    const LightUniforms& l = u.lights[0];  // the first enabled light
    EXPECT_FLOAT_EQ(l.position[0], 6.0f);
    EXPECT_FLOAT_EQ(l.position[1], 2.0f);
    EXPECT_FLOAT_EQ(l.direction[2], 1.0f);
    EXPECT_FLOAT_EQ(l.att2CosThetaCosPhi[1], std::cos(0.5f));
}

} // namespace
