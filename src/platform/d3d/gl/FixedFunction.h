// Direct3D 8's fixed-function pipeline as GLSL: the parts of the state that
// change the shader's code form a PipelineKey (BuildKey); the numbers they use
// go into one uniform block (PipelineUniforms, filled by UpdateUniforms)
// shared by every generated program. GLDevice keeps one linked program per
// key. Nothing here calls GL, so the translation runs without a context.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/d3d/DeviceState.h"

namespace d3d::gl {

constexpr int kShadedLights = 8;  // enabled lights shaded at once, in index order

struct StageKey {
    uint8_t colourOp, colourArg1, colourArg2;
    uint8_t alphaOp, alphaArg1, alphaArg2;
    uint8_t sampled;         // the stage has a texture and reads it
    uint8_t coordinateSet;   // D3DTSS_TEXCOORDINDEX low bits
    uint8_t coordinateMode;  // D3DTSS_TEXCOORDINDEX high word (0 pass-through, 1 normal, 2 position, 3 reflection)
    uint8_t transformCount;  // D3DTTFF_COUNTn, 0 for none
    uint8_t projected;
    uint8_t unused;
};

// Where a material colour comes from once COLORVERTEX and the vertex format
// are taken into account.
enum ColourSource : uint8_t { kFromMaterial = 0, kFromDiffuse = 1, kFromSpecular = 2 };

enum FogKind : uint8_t { kFogOff = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3, kFogSpecularAlpha = 4 };

struct PipelineKey {
    uint8_t pretransformed, hasNormal, hasPointSize, hasDiffuse, hasSpecular, texCoordCount;
    uint8_t lighting, specular, normalize, localViewer;
    uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
    uint8_t lightCount;
    uint8_t lightTypes[kShadedLights];
    uint8_t fog, fogFromW;
    uint8_t alphaFunc;  // D3DCMPFUNC, 0 when the alpha test is off
    uint8_t points, pointSprite, pointScale;
    uint8_t stageCount;
    StageKey stages[D3DMAXTEXTURESTAGES];

    PipelineKey() { std::memset(this, 0, sizeof *this); }
    bool operator==(const PipelineKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
    size_t Hash() const;
};

struct alignas(16) LightUniforms {
    float diffuse[4], specular[4], ambient[4];
    float position[4];   // camera space
    float direction[4];  // camera space, unit
    float rangeFalloffAtt01[4];
    float att2CosThetaCosPhi[4];  // Attenuation2, cos(Theta / 2), cos(Phi / 2)
};

// Mirrors the std140 block "Pipeline" of the generated shaders.
struct alignas(16) PipelineUniforms {
    float worldView[16], projection[16], normalMatrix[16];
    float textureMatrix[D3DMAXTEXTURESTAGES][16];
    float materialDiffuse[4], materialAmbient[4], materialSpecular[4], materialEmissive[4];
    float ambient[4];
    float fogColour[4];
    float fog[4];           // start, end, density, 1 / (end - start)
    float point[4];         // size, minimum, maximum, viewport height (logical pixels)
    float pointScale[4];    // A, B, C, output pixels per logical pixel
    float screen[4];        // pre-transformed x, y to NDC: x * [0] + [1], y * [2] + [3]
    float pixelOffset[4];   // half an output pixel in NDC
    float textureFactor[4];
    float misc[4];          // material Power, alpha reference (0..255)
    LightUniforms lights[kShadedLights];
};

// The key of the program that draws with `state`. `points` for a point
// list; `texturedStages` has bit s set when stage s has a texture bound.
void BuildKey(const DeviceState& state, bool points, uint32_t texturedStages, PipelineKey& key);

// The uniform block for `state` on an output of the given size in pixels
// (the logical back buffer is 640 x 480).
void UpdateUniforms(const DeviceState& state, UINT outputWidth, UINT outputHeight, PipelineUniforms& u);

// The code of the vertex and fragment shaders for a key.
std::string VertexShaderSource(const PipelineKey& key);
std::string FragmentShaderSource(const PipelineKey& key);

// A D3DCOLOR (0xAARRGGBB) as red, green, blue, alpha in 0..1.
void ColourToFloats(D3DCOLOR colour, float out[4]);

} // namespace d3d::gl
