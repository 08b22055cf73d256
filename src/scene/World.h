// A loaded scene: nodes, cameras, lights, materials, textures, flares,
// particle systems and a sky box, with its frame range and ambient colour.
// Render(t, dt) draws one frame at frame time t: it wraps t at endFrame,
// updates the first camera, the lights and every node, animates the particle
// systems with the particle time step dt (seconds) and one frame's work
// budget between them (WorldParticleSystem.h), draws the opaque meshes front
// to back along world z, the sky box where they leave it visible, the
// translucent meshes back to front, the flares, and last the particle
// systems. The world owns everything in its lists except
// the flares, which belong to their lights.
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
#include "scene/WorldParticleSystem.h"

namespace scene {

class TWorld {
public:
    explicit TWorld(IDirect3DDevice8* device);
    virtual ~TWorld();
    TWorld(const TWorld&) = delete;
    TWorld& operator=(const TWorld&) = delete;

    // Always true. A frame whose particle systems run out of work stops the
    // rest of them for that frame; the first such frame is reported on
    // standard error.
    bool Render(float time, float particleTimeStep = kFirstParticleTimeStep);
    // The work the particle systems did in the last Render.
    uint64_t ParticleWorkOfLastFrame() const { return particleWorkOfLastFrame_; }

    // The wrapped frame time Render uses: endFrame is subtracted while the
    // time lies above it; an endFrame of 0 leaves the time as it is.
    float WrapTime(float time) const;

    IDirect3DDevice8* device;
    std::vector<std::unique_ptr<TCamera>> cameras;
    std::vector<std::unique_ptr<TDrawableObject>> objects;
    std::vector<std::unique_ptr<TLight>> lights;
    std::vector<std::unique_ptr<TMaterial>> materials;
    std::vector<std::unique_ptr<TTextureMap>> textures;
    // Declared after the nodes and materials they refer to: destroyed first.
    std::vector<std::unique_ptr<WorldParticleSystem>> particleSystems;
    uint64_t particleWorkPerFrame = kParticleWorkPerFrame;
    std::vector<TBillboardBase*> flares;
    std::unique_ptr<TObject> skyBox;
    uint32_t startFrame = 0;
    uint32_t endFrame = 0;
    uint32_t frameRate = 0;
    float ambientColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::string sceneName;

private:
    // With the camera's rotation only; `behind`: after the opaque meshes,
    // where they are farther than the box or absent.
    void DrawSkyBox(const TCamera* camera, bool behind);

    // Animates the particle systems in list order until one runs out of work.
    void AnimateParticleSystems(float t, float timeStep);

    uint64_t particleWorkOfLastFrame_ = 0;
    bool particleBudgetReported_ = false;
};

} // namespace scene
