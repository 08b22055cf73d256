// A material of a world: Direct3D colours and Power, opacity and blend mode,
// up to three maps (diffuse, reflection, detail) and the texture-coordinate
// transform the mesh applies when it builds its vertices.
//
// Lifecycle: filled from the scene file, linked once (Link resolves the map
// ids, lowers the opacity for maps with alpha and merges an opacity map into
// the diffuse map's alpha), then Apply sets its states before each draw.
// Opacity below 1 means translucent: blended, alpha-tested, two-sided.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx/D3DX8Math.h"
#include "platform/d3d/D3D8.h"
#include "scene/LoadError.h"
#include "scene/TextureMap.h"

namespace scene {

constexpr uint32_t kNoMap = 0xFFFFFFFFu;
constexpr uint32_t kMergedMapIdOffset = 5000;  // id of a white map made for an opacity map

class TMaterial {
public:
    explicit TMaterial(IDirect3DDevice8* device);

    // Resolves the maps among `textures` (first match by id) and merges an
    // opacity map; a new white diffuse map is appended to `textures` when the
    // material has none. False, with the reason in `error`, when a texture
    // cannot be made or locked, or the opacity map's size differs from the
    // diffuse map's (which also names the message the user sees for it).
    bool Link(std::vector<std::unique_ptr<TTextureMap>>& textures, LoadError& error);

    void Apply() const;

    bool IsTranslucent() const { return opacity < 1.0f; }

    IDirect3DDevice8* device;
    std::string name;
    uint32_t id = 0;
    uint32_t diffuseMapId = kNoMap;
    uint32_t reflectionMapId = kNoMap;
    uint32_t detailMapId = kNoMap;
    uint32_t opacityMapId = kNoMap;
    TTextureMap* diffuseMap = nullptr;
    TTextureMap* reflectionMap = nullptr;
    TTextureMap* detailMap = nullptr;
    D3DMATERIAL8 material{};
    float opacity = 1.0f;
    uint32_t blendMode = 2;
    float uvTiling[2] = {1.0f, 1.0f};
    float uvOffset[2] = {0.0f, 0.0f};
    D3DXMATRIX uvMatrix;
};

constexpr const char* kOpacitySizeMessage = "Opacity map has to have the same dimensions as the primary texmap!";
constexpr const char* kOpacitySizeCaption = "Error";

} // namespace scene
