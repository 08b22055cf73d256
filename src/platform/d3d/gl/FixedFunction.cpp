/*
 * Reproduces Direct3D's fixed vertex and pixel pipeline with generated GLSL. `BuildKey` boils the
 * device state down to the choices that change shader text, and the two source functions turn one
 * key into a matching pair of shaders. `UpdateUniforms` fills in the values that can change
 * without new text, such as matrices, colours and light parameters. Key and uniforms must come
 * from the same state, because both pack the enabled lights in the same order and the shader pairs
 * them by index. The component meanings of the packed vectors are likewise agreed between
 * `UpdateUniforms` and the shader text.
 */
#include "platform/d3d/gl/FixedFunction.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace d3d::gl {

// Hashes the object's raw memory, so a new field takes part without a change here. Padding would
// count as well, so equal keys must be equal byte for byte.
size_t PipelineKey::Hash() const
{
    // FNV-1a over the key's bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof *this; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

// Unpacks 0xAARRGGBB into red, green, blue, alpha from 0 to 1. 0x80FF4000 becomes about (1, 0.251,
// 0, 0.502).
void ColourToFloats(D3DCOLOR colour, float out[4])
{
    out[0] = ((colour >> 16) & 0xFF) / 255.0f;
    out[1] = ((colour >> 8) & 0xFF) / 255.0f;
    out[2] = (colour & 0xFF) / 255.0f;
    out[3] = ((colour >> 24) & 0xFF) / 255.0f;
}

namespace {

void CopyColour(const D3DCOLORVALUE& c, float out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Row-vector product a * b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Normals go through the inverse transpose of the upper 3 x 3 of the
// world-view matrix, unnormalised, as Direct3D does.
void NormalMatrix(const D3DMATRIX& m, float out[16])
{
    const float a = m._11, b = m._12, c = m._13;
    const float d = m._21, e = m._22, f = m._23;
    const float g = m._31, h = m._32, i = m._33;
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    // A matrix that flattens space has no inverse; the zero factor then gives zero normals instead
    // of infinities. For a uniform scale of 2 the cofactors are 4 and the determinant 8, so
    // normals shrink to half length unless the shader normalises them.
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    // Inverse = adjugate / det, adjugate = cofactor transposed, so the
    // inverse transpose is the cofactor matrix / det.
    const float rows[3][3] = {{A * s, B * s, C * s}, {D * s, E * s, F * s}, {G * s, H * s, I * s}};
    // Padded to 4 x 4 because the uniform block declares a `mat4`.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            out[r * 4 + col] = (r < 3 && col < 3) ? rows[r][col] : (r == col ? 1.0f : 0.0f);
}

// Written row by row, while GLSL reads the block column by column. That transposition is wanted:
// the shader's `M * v` then equals Direct3D's row-vector product `v * M`.
void StoreMatrix(const D3DMATRIX& m, float out[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i * 4 + j] = m.m[i][j];
}

// Tells whether a stage's result depends on its texture, so an unused one need not be sampled. The
// texture-alpha blends read it through the operation itself, whatever their arguments are.
// SELECTARG1 and SELECTARG2 ignore the other argument, so a texture named there does not count.
bool ReadsTexture(const DWORD* ts)
{
    auto reads = [](DWORD arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    const DWORD colourOp = ts[D3DTSS_COLOROP], alphaOp = ts[D3DTSS_ALPHAOP];
    if (colourOp == D3DTOP_BLENDTEXTUREALPHA || colourOp == D3DTOP_BLENDTEXTUREALPHAPM ||
        alphaOp == D3DTOP_BLENDTEXTUREALPHA || alphaOp == D3DTOP_BLENDTEXTUREALPHAPM)
        return true;
    const bool colourReads = (colourOp != D3DTOP_SELECTARG2 && reads(ts[D3DTSS_COLORARG1])) ||
                             (colourOp != D3DTOP_SELECTARG1 && reads(ts[D3DTSS_COLORARG2]));
    const bool alphaReads = alphaOp != D3DTOP_DISABLE &&
                            ((alphaOp != D3DTOP_SELECTARG2 && reads(ts[D3DTSS_ALPHAARG1])) ||
                             (alphaOp != D3DTOP_SELECTARG1 && reads(ts[D3DTSS_ALPHAARG2])));
    return colourReads || alphaReads;
}

} // namespace

// `texturedStages` has bit n set when stage n has a texture. State that the chosen features do not
// use is mostly left out of the key, so that draws differing only there can share shaders.
void BuildKey(const DeviceState& state, bool points, uint32_t texturedStages, PipelineKey& key)
{
    const DWORD* rs = state.renderStates;
    const DWORD fvf = state.fvf;
    // Starts from a fresh key, so fields skipped below hold defaults and not what the caller's key
    // held before.
    key = PipelineKey();
    key.pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    key.hasNormal = !key.pretransformed && (fvf & D3DFVF_NORMAL) != 0;
    key.hasPointSize = (fvf & D3DFVF_PSIZE) != 0;
    key.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    key.hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
    key.texCoordCount = static_cast<uint8_t>(std::min<DWORD>(8, (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT));
    // Pre-transformed vertices have no eye-space position or normal to light, so they keep their
    // own colours whatever the render state says.
    key.lighting = !key.pretransformed && rs[D3DRS_LIGHTING];
    key.specular = rs[D3DRS_SPECULARENABLE] != 0;
    key.normalize = rs[D3DRS_NORMALIZENORMALS] != 0;
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    if (key.lighting) {
        // Picks where a material colour comes from. A vertex colour is used only if COLORVERTEX is
        // on and the vertex format really carries that colour; otherwise the generated shader
        // would fall back on a constant instead of the material.
        auto source = [&](D3DRENDERSTATETYPE which) -> uint8_t {
            if (!rs[D3DRS_COLORVERTEX])
                return kFromMaterial;
            if (rs[which] == D3DMCS_COLOR1 && key.hasDiffuse)
                return kFromDiffuse;
            if (rs[which] == D3DMCS_COLOR2 && key.hasSpecular)
                return kFromSpecular;
            return kFromMaterial;
        };
        key.diffuseSource = source(D3DRS_DIFFUSEMATERIALSOURCE);
        key.ambientSource = source(D3DRS_AMBIENTMATERIALSOURCE);
        key.specularSource = source(D3DRS_SPECULARMATERIALSOURCE);
        key.emissiveSource = source(D3DRS_EMISSIVEMATERIALSOURCE);
        // Enabled lights are packed without gaps: with slots 0 and 2 on, slot 2 becomes light 1.
        // `UpdateUniforms` skips and stops in the same way, and the two loops must stay alike or a
        // light would be shaded with another's type.
        for (const LightSlot& slot : state.lights) {
            if (!slot.enabled)
                continue;
            key.lightTypes[key.lightCount++] = static_cast<uint8_t>(slot.light.Type);
            if (key.lightCount == kShadedLights)
                break;
        }
    }
    if (rs[D3DRS_FOGENABLE]) {
        // Table fog takes precedence over vertex fog, and both are computed per pixel in the
        // fragment shader. The mode is stored unchanged, so the `kFog` constants for EXP, EXP2 and
        // LINEAR must equal Direct3D's values. With neither mode set, the specular alpha serves as
        // the fog factor if the vertex has one.
        const DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        if (mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR)
            key.fog = static_cast<uint8_t>(mode);
        else if (key.hasSpecular)
            key.fog = kFogSpecularAlpha;
        // A perspective projection gives eye depth in w; fog then uses it.
        key.fogFromW = state.projection._34 != 0.0f;
    }
    // A zero `alphaFunc` means no test. ALWAYS is treated the same, which spares the shader a
    // `discard` that could never happen.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<uint8_t>(std::clamp<DWORD>(rs[D3DRS_ALPHAFUNC], D3DCMP_NEVER, D3DCMP_ALWAYS));
    key.points = points;
    key.pointSprite = points && rs[D3DRS_POINTSPRITEENABLE];
    key.pointScale = points && rs[D3DRS_POINTSCALEENABLE];

    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage) {
        const DWORD* ts = state.stageStates[stage];
        // The first disabled colour operation ends the chain, so later stages are ignored even if
        // they are set up.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        StageKey& s = key.stages[stage];
        s.colourOp = static_cast<uint8_t>(ts[D3DTSS_COLOROP]);
        s.colourArg1 = static_cast<uint8_t>(ts[D3DTSS_COLORARG1]);
        s.colourArg2 = static_cast<uint8_t>(ts[D3DTSS_COLORARG2]);
        s.alphaOp = static_cast<uint8_t>(ts[D3DTSS_ALPHAOP]);
        s.alphaArg1 = static_cast<uint8_t>(ts[D3DTSS_ALPHAARG1]);
        s.alphaArg2 = static_cast<uint8_t>(ts[D3DTSS_ALPHAARG2]);
        // Both halves are needed: a texture must be bound and the stage must read it. Coordinate
        // settings are stored for sampled stages alone, so they do not split keys elsewhere.
        s.sampled = (texturedStages >> stage & 1) != 0 && ReadsTexture(ts);
        if (s.sampled) {
            const DWORD index = ts[D3DTSS_TEXCOORDINDEX];
            // The low 16 bits name the set. Larger numbers become 8, which is never below
            // `texCoordCount`, so `StageCoordinates` falls back to fixed coordinates instead of
            // naming a missing attribute.
            s.coordinateSet = static_cast<uint8_t>(std::min<DWORD>(index & 0xFFFF, 8));
            s.coordinateMode = static_cast<uint8_t>(std::min<DWORD>(index >> 16, 3));
            // Generated coordinates need the eye-space position or normal, which the shader leaves
            // at zero for pre-transformed vertices.
            if (key.pretransformed)
                s.coordinateMode = 0;
            const DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
            // The low byte is the number of transformed components, 0 for no transform. It is
            // apart from the PROJECTED flag, and also tells the fragment shader which component to
            // divide by.
            s.transformCount = static_cast<uint8_t>(std::min<DWORD>(flags & 0xFF, 4));
            s.projected = (flags & D3DTTFF_PROJECTED) != 0;
        }
        key.stageCount = static_cast<uint8_t>(stage + 1);
    }
}

// The output and viewport sizes are divisors here and must not be 0. `u.lights` entries past the
// last enabled light keep their old contents, which the shader does not read because its light
// count comes from the key.
void UpdateUniforms(const DeviceState& state, UINT outputWidth, UINT outputHeight, PipelineUniforms& u)
{
    const DWORD* rs = state.renderStates;
    // With row vectors the matrix applied first stands on the left, so world comes before view.
    const D3DMATRIX worldView = Multiply(state.world, state.view);
    StoreMatrix(worldView, u.worldView);
    StoreMatrix(state.projection, u.projection);
    NormalMatrix(worldView, u.normalMatrix);
    for (DWORD stage = 0; stage < D3DMAXTEXTURESTAGES; ++stage)
        StoreMatrix(state.textureTransforms[stage], u.textureMatrix[stage]);
    CopyColour(state.material.Diffuse, u.materialDiffuse);
    CopyColour(state.material.Ambient, u.materialAmbient);
    CopyColour(state.material.Specular, u.materialSpecular);
    CopyColour(state.material.Emissive, u.materialEmissive);
    ColourToFloats(rs[D3DRS_AMBIENT], u.ambient);
    ColourToFloats(rs[D3DRS_FOGCOLOR], u.fogColour);
    const float fogStart = state.RenderFloat(D3DRS_FOGSTART), fogEnd = state.RenderFloat(D3DRS_FOGEND);
    u.fog[0] = fogStart;
    u.fog[1] = fogEnd;
    u.fog[2] = state.RenderFloat(D3DRS_FOGDENSITY);
    // The linear fog slope is worked out once here. Start 10 and end 50 give 0.025, so depth 20
    // yields (50 - 20) * 0.025 = 0.75. Equal start and end would divide by zero; the huge slope
    // makes a hard step at that depth instead.
    u.fog[3] = fogEnd != fogStart ? 1.0f / (fogEnd - fogStart) : 1e30f;
    const D3DVIEWPORT8& vp = state.viewport;
    u.point[0] = state.RenderFloat(D3DRS_POINTSIZE);
    u.point[1] = state.RenderFloat(D3DRS_POINTSIZE_MIN);
    u.point[2] = state.RenderFloat(D3DRS_POINTSIZE_MAX);
    u.point[3] = static_cast<float>(vp.Height);
    u.pointScale[0] = state.RenderFloat(D3DRS_POINTSCALE_A);
    u.pointScale[1] = state.RenderFloat(D3DRS_POINTSCALE_B);
    u.pointScale[2] = state.RenderFloat(D3DRS_POINTSCALE_C);
    // Point sizes are computed and clamped in logical pixels of a 480-line screen and enlarged
    // last. At an output height of 960 the factor is 2, so a size of 4 covers 8 output pixels.
    u.pointScale[3] = outputHeight / 480.0f;
    // Pre-transformed coordinates scale to the output, where pixel centres
    // sit on integers as on Direct3D: logical x lands on output pixel
    // x * s, whose centre is GL's x * s + 0.5, so NDC
    // (x + 0.5 / s - X) * 2 / Width - 1 of the viewport. Transformed
    // geometry moves by the same half output pixel.
    const float sx = outputWidth / 640.0f, sy = outputHeight / 480.0f;
    // Scale and offset for x, then for y. With a 640-wide viewport at X = 0 and a 1280-wide
    // output, sx is 2 and x = 0 maps to 0.25 * 2 / 640 - 1 = -1 + 1/1280, the centre of the first
    // output pixel.
    u.screen[0] = 2.0f / vp.Width;
    u.screen[1] = (0.5f / sx - vp.X) * 2.0f / vp.Width - 1.0f;
    u.screen[2] = 2.0f / vp.Height;
    u.screen[3] = (0.5f / sy - vp.Y) * 2.0f / vp.Height - 1.0f;
    // Half an output pixel in NDC: NDC spans 2 across Width * sx pixels, so half of one pixel is 1
    // / (Width * sx).
    u.pixelOffset[0] = 1.0f / (vp.Width * sx);
    u.pixelOffset[1] = 1.0f / (vp.Height * sy);
    ColourToFloats(rs[D3DRS_TEXTUREFACTOR], u.textureFactor);
    u.misc[0] = state.material.Power;
    // Kept as a byte value from 0 to 255, because the shader scales alpha to the same range before
    // comparing.
    u.misc[1] = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);

    int shaded = 0;
    for (const LightSlot& slot : state.lights) {
        if (!slot.enabled)
            continue;
        const D3DLIGHT8& light = slot.light;
        LightUniforms& l = u.lights[shaded];
        CopyColour(light.Diffuse, l.diffuse);
        CopyColour(light.Specular, l.specular);
        CopyColour(light.Ambient, l.ambient);
        const D3DMATRIX& v = state.view;
        const D3DVECTOR& p = light.Position;
        // Lighting is done in eye space, so the position takes the full view transform, including
        // the translation in the fourth row.
        for (int j = 0; j < 3; ++j)
            l.position[j] = p.x * v.m[0][j] + p.y * v.m[1][j] + p.z * v.m[2][j] + v.m[3][j];
        l.position[3] = 1.0f;
        const D3DVECTOR& d = light.Direction;
        float dir[3];
        // A direction has no place, so the translation row is left out.
        for (int j = 0; j < 3; ++j)
            dir[j] = d.x * v.m[0][j] + d.y * v.m[1][j] + d.z * v.m[2][j];
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // The shader uses the direction as a unit vector in its dot products. A zero direction
        // stays zero, which avoids a division by zero.
        for (int j = 0; j < 3; ++j)
            l.direction[j] = length > 0.0f ? dir[j] / length : 0.0f;
        l.direction[3] = 0.0f;
        l.rangeFalloffAtt01[0] = light.Range;
        l.rangeFalloffAtt01[1] = light.Falloff;
        l.rangeFalloffAtt01[2] = light.Attenuation0;
        l.rangeFalloffAtt01[3] = light.Attenuation1;
        l.att2CosThetaCosPhi[0] = light.Attenuation2;
        // Theta and Phi are full cone angles, while the shader compares cosines of the angle from
        // the axis, hence the halves. Computing them here saves two cosines per vertex and light.
        l.att2CosThetaCosPhi[1] = std::cos(light.Theta * 0.5f);
        l.att2CosThetaCosPhi[2] = std::cos(light.Phi * 0.5f);
        l.att2CosThetaCosPhi[3] = 0.0f;
        if (++shaded == kShadedLights)
            break;
    }
}

namespace {

// Opens both shaders, as `#version` must come before other statements. The block has to list its
// members in the order of `PipelineUniforms`. Using just `vec4` and `mat4` members leaves no
// std140 padding between them, so plain float arrays line up.
constexpr std::string_view kCommon = R"(#version 330 core
struct Light {
    vec4 diffuse, specular, ambient, position, direction, rangeFalloffAtt01, att2CosThetaCosPhi;
};
layout(std140) uniform Pipeline {
    mat4 uWorldView, uProjection, uNormalMatrix;
    mat4 uTextureMatrix[8];
    vec4 uMaterialDiffuse, uMaterialAmbient, uMaterialSpecular, uMaterialEmissive;
    vec4 uAmbient, uFogColour, uFog, uPoint, uPointScale, uScreen, uPixelOffset, uTextureFactor, uMisc;
    Light uLights[8];
};
)";

std::string Number(int value) { return std::to_string(value); }

// The returned names are GLSL: `diffuse` and `specular` are locals that the vertex shader's `main`
// declares before the lighting code.
const char* SourceColour(uint8_t source, const char* material)
{
    switch (source) {
    case kFromDiffuse:
        return "diffuse";
    case kFromSpecular:
        return "specular";
    default:
        return material;
    }
}

// Generated coordinates for one stage.
std::string StageCoordinates(const PipelineKey& key, int stage)
{
    const StageKey& s = key.stages[stage];
    std::string source;
    switch (s.coordinateMode) {
    // Modes 1 to 3 are Direct3D's eye-space normal, position and reflection vector. They rely on
    // `P` and `N` being set earlier in `main`.
    case 1:
        source = "vec4(N, 1.0)";
        break;
    case 2:
        source = "vec4(P, 1.0)";
        break;
    case 3:
        source = "vec4(reflect(normalize(P), normalize(N)), 1.0)";
        break;
    default:
        // Two-component sets go through a texture matrix as (u, v, 1, 0), so
        // a 2D translation sits in the third row.
        if (s.coordinateSet < key.texCoordCount)
            source = "vec4(aTex" + Number(s.coordinateSet) + ", 1.0, 0.0)";
        else
            source = "vec4(0.0, 0.0, 1.0, 0.0)";
    }
    std::string line = "    vTex" + Number(stage) + " = ";
    // A count of 0 passes the coordinates on untouched; any other count applies the whole matrix,
    // and the count matters again only for the projective divide.
    if (s.transformCount)
        line += "uTextureMatrix[" + Number(stage) + "] * " + source + ";\n";
    else
        line += source + ";\n";
    return line;
}

} // namespace

// Attribute locations are fixed: position 0, normal 1, point size 2, diffuse 3, specular 4 and
// texture sets from 5. A missing attribute leaves a gap instead of moving the others, so the
// vertex setup must use the same numbers.
std::string VertexShaderSource(const PipelineKey& key)
{
    std::string s(kCommon);
    s += "layout(location = 0) in vec4 aPosition;\n";
    if (key.hasNormal)
        s += "layout(location = 1) in vec3 aNormal;\n";
    if (key.hasPointSize)
        s += "layout(location = 2) in float aPointSize;\n";
    if (key.hasDiffuse)
        s += "layout(location = 3) in vec4 aDiffuse;\n";
    if (key.hasSpecular)
        s += "layout(location = 4) in vec4 aSpecular;\n";
    for (int i = 0; i < key.texCoordCount; ++i)
        s += "layout(location = " + Number(5 + i) + ") in vec2 aTex" + Number(i) + ";\n";
    s += "out vec4 vDiffuse;\nout vec4 vSpecular;\nout float vFogDepth;\n";
    // The fragment shader declares its inputs under the same `sampled` test; the two must agree
    // for the program to link.
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            s += "out vec4 vTex" + Number(i) + ";\n";

    s += "void main() {\n";
    // Vertices without a diffuse colour count as opaque white, and without a specular colour as
    // zero, so later code can use both names freely.
    s += key.hasDiffuse ? "    vec4 diffuse = aDiffuse;\n" : "    vec4 diffuse = vec4(1.0);\n";
    s += key.hasSpecular ? "    vec4 specular = aSpecular;\n" : "    vec4 specular = vec4(0.0);\n";
    s += "    vec3 P = vec3(0.0);\n    vec3 N = vec3(0.0);\n";

    // The position is already projected, so it is multiplied by w to cancel the divide that GL
    // makes, while w still gives perspective-correct interpolation. An rhw of 0.5 gives w = 2, and
    // a zero rhw is taken as w = 1. Depth 0.25 becomes -0.5 in GL's -1 to 1 range.
    if (key.pretransformed) {
        // x, y in logical back-buffer pixels, z the depth, rhw = 1 / w.
        s += R"(    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2(aPosition.x * uScreen.x + uScreen.y, aPosition.y * uScreen.z + uScreen.w);
    gl_Position = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
)";
        s += key.fogFromW ? "    vFogDepth = w;\n" : "    vFogDepth = aPosition.z;\n";
    } else {
        // Direct3D's clip space has y up, depth 0..w and pixel centres on
        // integer coordinates; the framebuffer holds rows top first.
        s += R"(    vec4 eye = uWorldView * vec4(aPosition.xyz, 1.0);
    vec4 clip = uProjection * eye;
    gl_Position = vec4(clip.x + clip.w * uPixelOffset.x, -clip.y + clip.w * uPixelOffset.y,
                       2.0 * clip.z - clip.w, clip.w);
    P = eye.xyz;
)";
        // `BuildKey` decides between eye depth and projected depth; the fog start, end and density
        // are then read in that same unit.
        s += key.fogFromW ? "    vFogDepth = clip.w;\n" : "    vFogDepth = clip.z / clip.w;\n";
        if (key.hasNormal) {
            s += "    N = (uNormalMatrix * vec4(aNormal, 0.0)).xyz;\n";
            if (key.normalize)
                s += "    N = normalize(N);\n";
        }
    }

    if (key.lighting) {
        s += "    vec4 matDiffuse = " + std::string(SourceColour(key.diffuseSource, "uMaterialDiffuse")) + ";\n";
        s += "    vec4 matAmbient = " + std::string(SourceColour(key.ambientSource, "uMaterialAmbient")) + ";\n";
        s += "    vec4 matSpecular = " + std::string(SourceColour(key.specularSource, "uMaterialSpecular")) + ";\n";
        s += "    vec4 matEmissive = " + std::string(SourceColour(key.emissiveSource, "uMaterialEmissive")) + ";\n";
        s += "    vec3 lightAmbient = vec3(0.0), lightDiffuse = vec3(0.0), lightSpecular = vec3(0.0);\n";
        // The local viewer aims from the vertex at the eye, which is the origin of eye space.
        // Otherwise one fixed direction serves all vertices, which is cheaper but less exact close
        // up.
        if (key.specular)
            s += key.localViewer ? "    vec3 V = normalize(-P);\n" : "    vec3 V = vec3(0.0, 0.0, 1.0);\n";
        for (int i = 0; i < key.lightCount; ++i) {
            const std::string l = "uLights[" + Number(i) + "]";
            s += "    {\n        vec3 L;\n        float attenuation = 1.0;\n";
            if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
                s += "        L = -" + l + ".direction.xyz;\n";
            } else {
                // Beyond its range a light gives nothing; inside it falls off
                // as 1 / (a0 + a1 d + a2 d^2).
                s += "        vec3 toLight = " + l + ".position.xyz - P;\n";
                s += "        float d = length(toLight);\n";
                s += "        L = d > 0.0 ? toLight / d : vec3(0.0);\n";
                s += "        vec4 r = " + l + ".rangeFalloffAtt01;\n";
                // With a0 = 1, a1 = 0.1 and a2 = 0, a light 10 units away gives 1 / (1 + 1) = half
                // its strength.
                s += "        attenuation = d > r.x ? 0.0 : 1.0 / (r.z + r.w * d + " + l +
                     ".att2CosThetaCosPhi.x * d * d);\n";
                if (key.lightTypes[i] == D3DLIGHT_SPOT) {
                    // Full inside the cone Theta, nothing outside Phi, and
                    // ((rho - cos(Phi/2)) / (cos(Theta/2) - cos(Phi/2)))^Falloff between.
                    s += "        float rho = dot(-L, " + l + ".direction.xyz);\n";
                    s += "        float cosTheta = " + l + ".att2CosThetaCosPhi.y;\n";
                    s += "        float cosPhi = " + l + ".att2CosThetaCosPhi.z;\n";
                    // With cosTheta 0.9, cosPhi 0.5 and rho 0.7 the base is 0.5, so falloff 2
                    // gives 0.25. The two tests come first so that equal cones never reach the
                    // division by zero.
                    s += "        float spot = rho > cosTheta ? 1.0 : rho <= cosPhi ? 0.0 :\n"
                         "            pow((rho - cosPhi) / (cosTheta - cosPhi), r.y);\n";
                    s += "        attenuation *= spot;\n";
                }
            }
            s += "        float NdotL = dot(N, L);\n";
            // Added before the facing test, so surfaces turned away still get the light's ambient
            // part. Vertices without a normal have a zero `N` and receive ambient light alone.
            s += "        lightAmbient += " + l + ".ambient.rgb * attenuation;\n";
            s += "        if (NdotL > 0.0) {\n";
            s += "            lightDiffuse += " + l + ".diffuse.rgb * (NdotL * attenuation);\n";
            if (key.specular) {
                s += "            float NdotH = max(dot(N, normalize(L + V)), 0.0);\n";
                s += "            lightSpecular += " + l + ".specular.rgb * (pow(NdotH, uMisc.x) * attenuation);\n";
            }
            s += "        }\n    }\n";
        }
        // Alpha is taken from the diffuse material, as lights do not affect it. The vertex's own
        // specular alpha is passed through because it may be the fog factor.
        s += R"(    vec3 lit = matEmissive.rgb + matAmbient.rgb * (uAmbient.rgb + lightAmbient) + matDiffuse.rgb * lightDiffuse;
    vDiffuse = clamp(vec4(lit, matDiffuse.a), 0.0, 1.0);
    vSpecular = clamp(vec4(matSpecular.rgb * lightSpecular, specular.a), 0.0, 1.0);
)";
    } else {
        s += "    vDiffuse = diffuse;\n    vSpecular = specular;\n";
    }

    if (key.points) {
        s += key.hasPointSize ? "    float size = aPointSize;\n" : "    float size = uPoint.x;\n";
        if (key.pointScale && !key.pretransformed) {
            // Size in pixels = viewport height * size * sqrt(1 / (A + B d + C d^2)).
            s += "    float de = length(P);\n";
            s += "    size = uPoint.w * size * sqrt(1.0 / (uPointScale.x + uPointScale.y * de + uPointScale.z * de * "
                 "de));\n";
        }
        // The limits apply to the logical size, before enlargement to the output, so the minimum
        // and maximum scale with the window too.
        s += "    gl_PointSize = clamp(size, uPoint.y, uPoint.z) * uPointScale.w;\n";
    }

    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            s += StageCoordinates(key, i);
    s += "}\n";
    return s;
}

namespace {

// The value a texture stage argument names.
std::string Argument(uint8_t arg, int stage, bool alpha)
{
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = "texel" + Number(stage);
        break;
    case D3DTA_TFACTOR:
        value = "uTextureFactor";
        break;
    case D3DTA_SPECULAR:
        value = "vSpecular";
        break;
    default:
        value = "temp";
    }
    // Alpha operations need a scalar and colour operations a `vec3`, so the suffix follows the
    // half being built. ALPHAREPLICATE spreads alpha over the three colour channels and changes
    // nothing for an alpha argument.
    if (arg & D3DTA_ALPHAREPLICATE || alpha)
        value = alpha ? value + ".a" : "vec3(" + value + ".a)";
    else
        value += ".rgb";
    // The parentheses matter: `Operation` pastes arguments into products and differences without
    // adding its own.
    if (arg & D3DTA_COMPLEMENT)
        value = (alpha ? "(1.0 - " : "(vec3(1.0) - ") + value + ")";
    return value;
}

// Returns an expression without outer parentheses, which suits its use as a constructor argument
// but not inside a larger expression. In the blends `mix` takes argument 2 first, so a factor of 1
// selects argument 1.
std::string Operation(uint8_t op, const std::string& a1, const std::string& a2, int stage)
{
    const std::string t = "texel" + Number(stage) + ".a";
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + a1 + " + " + a2 + " - 0.5)";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + t + ")";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - " + t + ")";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    default:
        return a1;
    }
}

// The expressions use `a` and `ref`, which the caller must declare in the shader beforehand.
const char* Comparison(uint8_t func)
{
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a < ref";
    case D3DCMP_EQUAL:
        return "a == ref";
    case D3DCMP_LESSEQUAL:
        return "a <= ref";
    case D3DCMP_GREATER:
        return "a > ref";
    case D3DCMP_NOTEQUAL:
        return "a != ref";
    case D3DCMP_GREATEREQUAL:
        return "a >= ref";
    default:
        return "true";
    }
}

} // namespace

// Runs the texture stages in order on `current`, which starts as the diffuse colour, then adds
// specular, applies fog and tests alpha. Samplers are named `uTexture0` and so on by stage number,
// for sampled stages alone.
std::string FragmentShaderSource(const PipelineKey& key)
{
    std::string s(kCommon);
    s += "in vec4 vDiffuse;\nin vec4 vSpecular;\nin float vFogDepth;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            s += "in vec4 vTex" + Number(i) + ";\nuniform sampler2D uTexture" + Number(i) + ";\n";
    s += "out vec4 fragColour;\nvoid main() {\n";
    s += "    vec4 current = vDiffuse;\n    vec4 temp = vec4(0.0);\n";
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& st = key.stages[i];
        const std::string n = Number(i);
        if (st.sampled) {
            std::string uv;
            // Point sprites take the position within the point as coordinates, overriding the
            // stage's own. Projected coordinates are divided by the last transformed component: a
            // count of 3 divides by the third, index 2.
            if (key.pointSprite)
                uv = "gl_PointCoord";
            else if (st.projected && st.transformCount >= 2)
                uv = "vTex" + n + ".xy / vTex" + n + "[" + Number(st.transformCount - 1) + "]";
            else
                uv = "vTex" + n + ".xy";
            s += "    vec4 texel" + n + " = texture(uTexture" + n + ", " + uv + ");\n";
        } else {
            // A stage that reads a texture it does not have sees opaque white.
            s += "    vec4 texel" + n + " = vec4(1.0);\n";
        }
        // Colour and alpha are built as two expressions inside one assignment, so both see
        // `current` from the stage before. If alpha were assigned separately, a colour-first order
        // would feed the new colour's stage into it.
        const std::string colour = Operation(st.colourOp, Argument(st.colourArg1, i, false),
                                             Argument(st.colourArg2, i, false), i);
        const std::string alpha = st.alphaOp == D3DTOP_DISABLE
                                      ? std::string("current.a")
                                      : Operation(st.alphaOp, Argument(st.alphaArg1, i, true),
                                                  Argument(st.alphaArg2, i, true), i);
        // Clamped after each stage, so the next one never sees values above 1: MODULATE2X of 0.8
        // and 0.8 is 1.28 and is passed on as 1.
        s += "    current = clamp(vec4(" + colour + ", " + alpha + "), 0.0, 1.0);\n";
    }
    // Comes after the last texture stage, so textures do not darken highlights, and before fog, so
    // fog covers them. Alpha is left unchanged.
    if (key.specular)
        s += "    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
    // The factor is the share of the pixel's own colour that remains: 1 is clear and 0 is full
    // fog. It is clamped where it is used, since the linear form leaves 0 to 1 outside its start
    // and end.
    switch (key.fog) {
    case kFogLinear:
        s += "    float fog = (uFog.y - vFogDepth) * uFog.w;\n";
        break;
    case kFogExp:
        s += "    float fog = exp(-vFogDepth * uFog.z);\n";
        break;
    case kFogExp2:
        s += "    float fog = exp(-(vFogDepth * uFog.z) * (vFogDepth * uFog.z));\n";
        break;
    case kFogSpecularAlpha:
        s += "    float fog = vSpecular.a;\n";
        break;
    default:
        break;
    }
    if (key.fog != kFogOff)
        s += "    current.rgb = mix(uFogColour.rgb, current.rgb, clamp(fog, 0.0, 1.0));\n";
    // An alpha of 0.5 becomes floor(127.5 + 0.5) = 128, so GREATEREQUAL with a reference of 128
    // passes. Fog does not alter alpha, so it has no effect on the test.
    if (key.alphaFunc) {
        // Compared as bytes, as the reference is one.
        s += "    float a = floor(current.a * 255.0 + 0.5);\n    float ref = uMisc.y;\n";
        s += "    if (!(" + std::string(Comparison(key.alphaFunc)) + ")) discard;\n";
    }
    s += "    fragColour = current;\n}\n";
    return s;
}

} // namespace d3d::gl
