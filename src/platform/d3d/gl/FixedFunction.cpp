#include "platform/d3d/gl/FixedFunction.h"

#include <string_view>

namespace d3d::gl {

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

namespace {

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
    if (s.transformCount)
        line += "uTextureMatrix[" + Number(stage) + "] * " + source + ";\n";
    else
        line += source + ";\n";
    return line;
}

} // namespace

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
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            s += "out vec4 vTex" + Number(i) + ";\n";

    s += "void main() {\n";
    s += key.hasDiffuse ? "    vec4 diffuse = aDiffuse;\n" : "    vec4 diffuse = vec4(1.0);\n";
    s += key.hasSpecular ? "    vec4 specular = aSpecular;\n" : "    vec4 specular = vec4(0.0);\n";
    s += "    vec3 P = vec3(0.0);\n    vec3 N = vec3(0.0);\n";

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
                s += "        attenuation = d > r.x ? 0.0 : 1.0 / (r.z + r.w * d + " + l +
                     ".att2CosThetaCosPhi.x * d * d);\n";
                if (key.lightTypes[i] == D3DLIGHT_SPOT) {
                    // Full inside the cone Theta, nothing outside Phi, and
                    // ((rho - cos(Phi/2)) / (cos(Theta/2) - cos(Phi/2)))^Falloff between.
                    s += "        float rho = dot(-L, " + l + ".direction.xyz);\n";
                    s += "        float cosTheta = " + l + ".att2CosThetaCosPhi.y;\n";
                    s += "        float cosPhi = " + l + ".att2CosThetaCosPhi.z;\n";
                    s += "        float spot = rho > cosTheta ? 1.0 : rho <= cosPhi ? 0.0 :\n"
                         "            pow((rho - cosPhi) / (cosTheta - cosPhi), r.y);\n";
                    s += "        attenuation *= spot;\n";
                }
            }
            s += "        float NdotL = dot(N, L);\n";
            s += "        lightAmbient += " + l + ".ambient.rgb * attenuation;\n";
            s += "        if (NdotL > 0.0) {\n";
            s += "            lightDiffuse += " + l + ".diffuse.rgb * (NdotL * attenuation);\n";
            if (key.specular) {
                s += "            float NdotH = max(dot(N, normalize(L + V)), 0.0);\n";
                s += "            lightSpecular += " + l + ".specular.rgb * (pow(NdotH, uMisc.x) * attenuation);\n";
            }
            s += "        }\n    }\n";
        }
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
    if (arg & D3DTA_ALPHAREPLICATE || alpha)
        value = alpha ? value + ".a" : "vec3(" + value + ".a)";
    else
        value += ".rgb";
    if (arg & D3DTA_COMPLEMENT)
        value = (alpha ? "(1.0 - " : "(vec3(1.0) - ") + value + ")";
    return value;
}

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
        const std::string colour = Operation(st.colourOp, Argument(st.colourArg1, i, false),
                                             Argument(st.colourArg2, i, false), i);
        const std::string alpha = st.alphaOp == D3DTOP_DISABLE
                                      ? std::string("current.a")
                                      : Operation(st.alphaOp, Argument(st.alphaArg1, i, true),
                                                  Argument(st.alphaArg2, i, true), i);
        s += "    current = clamp(vec4(" + colour + ", " + alpha + "), 0.0, 1.0);\n";
    }
    if (key.specular)
        s += "    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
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
    if (key.alphaFunc) {
        // Compared as bytes, as the reference is one.
        s += "    float a = floor(current.a * 255.0 + 0.5);\n    float ref = uMisc.y;\n";
        s += "    if (!(" + std::string(Comparison(key.alphaFunc)) + ")) discard;\n";
    }
    s += "    fragColour = current;\n}\n";
    return s;
}

} // namespace d3d::gl
