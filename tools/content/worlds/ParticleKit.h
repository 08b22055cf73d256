// Particle systems in the worlds: a helper node whose property text declares
// the material, the capacity and the script of a particle system, the
// scripts themselves (particles/NAME.psc, built into the generator), and the
// sprites they are drawn with (ParticleTextures in WorldTextures.h: a snow
// flake, a puff of spray, a droplet's glint, a mote of dust; white, their
// alpha the shape, tinted by the particles' colours).
//
//   const uint32_t material = b.Material({.name = "Snow", .blend = 1, .diffuse = b.Texture("flake.tga")});
//   const uint32_t helper = ParticleSystem(b, "Snowfall", "Snow", 4000, ParticleScript("snow"));
//   b.Track(helper, ...);   // the emitter; the script gets its position
//
// A script runs once a frame with the emitter position and the world's frame
// time in thousandths; WithConstants puts a world's own numbers ahead of it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "worlds/SceneKit.h"

namespace content::worlds {

// The script particles/NAME.psc; empty for a name there is no file of.
const std::string& ParticleScript(const std::string& name);

// "const NAME = VALUE;" lines, one per constant, then the script.
std::string WithConstants(const std::vector<std::pair<std::string, int>>& constants, const std::string& script);

// A helper node named `name` at `position` (under `parent`) carrying a
// particle system of `capacity` drawn with the material `materialName`;
// returns its id. With particle systems left out (below) it is a plain
// helper in the same place, so the scene is otherwise the same.
uint32_t ParticleSystem(SceneBuilder& b, const std::string& name, const std::string& materialName, int capacity,
                        const std::string& script, Vec3 position = {}, uint32_t parent = 0);

// Leaves the particle systems out of every scene made after the call
// (content --no-particles): the same show without them, to compare with.
void LeaveOutParticleSystems(bool leaveOut);

} // namespace content::worlds
