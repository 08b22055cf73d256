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
//
// Bounds, chosen from the show's own particles with a wide margin: the
// systems of a world hold at most kMaxWorldParticles particles together (the
// show's largest world declares 5,000; a scene over the bound fails its
// load), and one frame of a world's systems may do kParticleWorkPerFrame
// units of work together: script steps, particles visited, pairs compared and
// particles added, as particles/ParticleWork.h counts them. The show's
// heaviest frame does about 16,000 (the city's first frame of a cut, and
// fyssa's, each filling its groups); a script that fills a group of the
// largest capacity one pVertex at a time does 4.9 million (16 a particle).
// A frame over the budget stops the systems from the one that ran out to the
// last of the list, for that frame (World.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d/D3D8.h"

namespace scene {

class TMaterial;
class TObjectBase;

// Particles one world's systems may hold together: one for each pixel of the
// 640 x 480 back buffer (24.6 MB of particles, 6.1 MB of vertices).
constexpr int64_t kMaxWorldParticles = 640 * 480;
// Work units one frame of a world's systems may do together: 500 times the
// show's heaviest frame, and room to fill the largest group one particle at a
// time. A script that spends it all in a loop took 28-46 ms of wall-clock time
// on a loaded two-core machine.
constexpr uint64_t kParticleWorkPerFrame = 8'000'000;

// The particle time step of a show's first frames, before it has measured
// its frame rate: seconds.
constexpr float kFirstParticleTimeStep = 0.02f;

// What a frame hands its world's particle systems, one after the other.
struct ParticleFrame {
    float timeStep = kFirstParticleTimeStep; // seconds: the particle time step of this frame
    uint64_t workLeft = kParticleWorkPerFrame; // what the systems still to run may do
    bool spent = false;      // a system ran out of work; the rest skip this frame
};

class WorldParticleSystem {
public:
    virtual ~WorldParticleSystem() = default;

    // One frame at world time t, after the world has brought its nodes to t:
    // runs with frame.timeStep, takes its work from frame.workLeft, and sets
    // frame.spent when it runs out (its frame is then left undone).
    virtual void Animate(float t, ParticleFrame& frame) = 0;
    // Draws the particles: the last drawing of the world's frame.
    virtual void Draw() = 0;
    // The name of the material it is drawn with, as its text gives it.
    virtual const std::string& MaterialName() const = 0;
    // Link step: the world's first material of that name, or null.
    virtual void SetMaterial(TMaterial* material) = 0;
    // The most particles it can hold.
    virtual int Capacity() const = 0;
};

using ParticleSystemFactory = std::function<std::unique_ptr<WorldParticleSystem>(
    IDirect3DDevice8* device, TObjectBase* helper, std::string_view propertyText, std::string& reason)>;

} // namespace scene
