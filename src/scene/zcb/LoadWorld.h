// Loading a world from a scene file: the one entry the player and the tools
// call. What comes back is a TWorld; the file format stays behind it.
//
//   scene::LoadError error;
//   std::unique_ptr<scene::TWorld> world = scene::LoadWorld(device, "data/fyssa.zcb", {&archive}, error);
//   if (!world) report(error);
//
// The scene file comes from the archive when one is given (never from disk
// then), else from disk; so do the pictures it names, with the disk as a
// fallback for pictures the archive lacks unless `diskTextures` is off.
// Helpers whose text starts with "ParticleSystem" become particle systems
// made by `particleSystems` (WorldParticleSystem.h); a factory that builds
// none fails the load, as do systems that hold more than kMaxWorldParticles
// together, and without a factory they stay plain helpers. The
// world belongs to the caller. A failed load returns null, releases what it
// had built and leaves the reason in `error`.
#pragma once

#include <memory>
#include <string>

#include "scene/LoadError.h"
#include "scene/World.h"

class CFLArchive;

namespace scene {

struct LoadOptions {
    CFLArchive* archive = nullptr;  // where the file and its pictures are; null: the disk
    bool diskTextures = true;       // pictures missing from the archive are looked for on disk
    ParticleSystemFactory particleSystems = {};  // builds the particle systems; empty: none are built
};

std::unique_ptr<TWorld> LoadWorld(IDirect3DDevice8* device, const std::string& fileName, const LoadOptions& options,
                                  LoadError& error);

} // namespace scene
