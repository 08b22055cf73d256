// What a world holds of a particle system: a thing it animates once per
// frame after its nodes and draws after everything else, and whose material
// it looks up by name when it links. The world owns its particle systems;
// the particle-system library implements them (the scene knows nothing of
// particles or scripts).
//
// The loader builds one for every helper whose property text starts with
// "ParticleSystem", through the factory its caller passes in LoadOptions
// (LoadWorld.h):
//
//   options.particleSystems = [](IDirect3DDevice8* device, TObjectBase* helper,
//                                std::string_view text, std::string& reason)
//       -> std::unique_ptr<WorldParticleSystem> { ... };
//
// The factory gets the world's device, the helper node (the emitter; owned by
// the world, which outlives the particle system) and the helper's whole
// property text. Null, with a sentence in `reason`, fails the load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d/D3D8.h"

namespace scene {

class TMaterial;
class TObjectBase;

class WorldParticleSystem {
public:
    virtual ~WorldParticleSystem() = default;

    // One frame at world time t, after the world has brought its nodes to t.
    virtual void Animate(float t) = 0;
    // Draws the particles: the last drawing of the world's frame.
    virtual void Draw() = 0;
    // The name of the material it is drawn with, as its text gives it.
    virtual const std::string& MaterialName() const = 0;
    // Link step: the world's first material of that name, or null.
    virtual void SetMaterial(TMaterial* material) = 0;
};

using ParticleSystemFactory = std::function<std::unique_ptr<WorldParticleSystem>(
    IDirect3DDevice8* device, TObjectBase* helper, std::string_view propertyText, std::string& reason)>;

} // namespace scene
