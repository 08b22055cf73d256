// The shader sources as an OpenGL ES 3.0 context (WebGL 2) gets them,
// checked on generated programs without a GL context.
#include <gtest/gtest.h>

#include "platform/d3d/gl/FixedFunction.h"
#include "platform/d3d/gl/ShaderDialect.h"

namespace {

using namespace d3d;
using namespace d3d::gl;

PipelineKey SpriteKey()
{
    DeviceState state;
    state.Reset(true, 640, 480);
    state.fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    state.renderStates[D3DRS_POINTSPRITEENABLE] = TRUE;
    PipelineKey key;
    BuildKey(state, true, 1, key);
    return key;
}

// The desktop gets the sources exactly as generated.
TEST(ShaderDialect, DesktopSourceIsUnchanged)
{
    const PipelineKey key = SpriteKey();
    for (const std::string& source : {VertexShaderSource(key), FragmentShaderSource(key)})
        EXPECT_EQ(ShaderForDialect(source, ShaderDialect::Desktop330), source);
}

// ES: its own version line first with precisions, no desktop version left,
// colours swapped from their B, G, R, A bytes, point coordinates flipped
// to the desktop's lower-left origin.
TEST(ShaderDialect, EsGetsItsPreambleSwappedColoursAndFlippedPoints)
{
    const PipelineKey key = SpriteKey();
    ASSERT_TRUE(key.hasDiffuse && key.hasSpecular && key.pointSprite);
    const std::string vertex = ShaderForDialect(VertexShaderSource(key), ShaderDialect::Es300);
    const std::string fragment = ShaderForDialect(FragmentShaderSource(key), ShaderDialect::Es300);
    for (const std::string& source : {vertex, fragment}) {
        EXPECT_EQ(source.rfind("#version 300 es\nprecision highp float;\n", 0), 0u) << source;
        EXPECT_EQ(source.find("#version 330"), std::string::npos);
    }
    EXPECT_NE(vertex.find("in vec4 aDiffuseBytes;\n#define aDiffuse aDiffuseBytes.bgra\n"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("in vec4 aSpecularBytes;\n#define aSpecular aSpecularBytes.bgra\n"), std::string::npos);
    EXPECT_NE(fragment.find("vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y)"), std::string::npos) << fragment;
    EXPECT_EQ(fragment.find("(gl_PointCoord,"), std::string::npos);
}

} // namespace
