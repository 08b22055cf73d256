// A loaded scene: nodes, cameras, lights, materials, textures, flares and a
// sky box, with its frame range and ambient colour. Render(t) draws one frame
// at frame time t: it wraps t at endFrame, updates the first camera, the
// lights and every node, draws the sky box behind everything, the opaque
// meshes front to back along world z, the translucent ones back to front,
// and then the flares. The world owns everything in its lists except the
// flares, which belong to their lights.
//
// Particle systems a scene file declares are recorded in `particleSystems`
// (material name, capacity, emitter node, script text) for the particle
// layer to build on; the world neither animates nor draws them itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/TextureMap.h"

namespace scene {

struct ParticleSystemDecl {
    std::string materialName;
    int32_t capacity = 0;
    std::string script;
    TObjectBase* node = nullptr;       // the helper node; not owned
    TMaterial* material = nullptr;     // by name at link time; not owned
};

class TWorld {
public:
    explicit TWorld(IDirect3DDevice8* device);
    virtual ~TWorld();
    TWorld(const TWorld&) = delete;
    TWorld& operator=(const TWorld&) = delete;

    // Always true.
    bool Render(float time);

    // The wrapped frame time Render uses: endFrame is subtracted while the
    // time lies above it; an endFrame of 0 leaves the time as it is.
    float WrapTime(float time) const;

    IDirect3DDevice8* device;
    std::vector<std::unique_ptr<TCamera>> cameras;
    std::vector<std::unique_ptr<TDrawableObject>> objects;
    std::vector<std::unique_ptr<TLight>> lights;
    std::vector<std::unique_ptr<TMaterial>> materials;
    std::vector<std::unique_ptr<TTextureMap>> textures;
    std::vector<ParticleSystemDecl> particleSystems;
    std::vector<TBillboardBase*> flares;
    std::unique_ptr<TObject> skyBox;
    uint32_t startFrame = 0;
    uint32_t endFrame = 0;
    uint32_t frameRate = 0;
    float ambientColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::string sceneName;
};

} // namespace scene
