// What zcbinfo keeps of a world's particle system: what its helper text
// declares, whether its script compiled and the compiler's messages. It is
// never animated or drawn.
//
//   scene::LoadOptions options;
//   options.particleSystems = ParticleSystemLister(compile);
//
// A text that cannot be read (too short, a capacity out of range, a name too
// long) still fails the load, as do systems over a world's particle bound,
// as they do in the player; a script that does not compile, or has no public
// "shader", is recorded, so that the rest of the world can be shown; zcbinfo
// then reports the load as failed (as the player would fail it) after
// printing the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/WorldParticleSystem.h"
#include "script/runtime/CompileFunction.h"

class ParticleSystemListing : public scene::WorldParticleSystem {
public:
    void Animate(float, scene::ParticleFrame&) override {}
    void Draw() override {}
    const std::string& MaterialName() const override { return materialName; }
    void SetMaterial(scene::TMaterial* m) override { material = m; }
    int Capacity() const override { return capacity; }

    std::string materialName;
    scene::TMaterial* material = nullptr;  // by name when the world links; not owned
    int32_t capacity = 0;
    const scene::TObjectBase* node = nullptr;  // the helper; not owned
    size_t scriptLength = 0;                   // bytes of script text after the capacity line
    bool compiled = false;                     // compiled, with a public "shader"
    std::string compileError;                  // why not, when it did not
    std::vector<script::CompileMessage> messages;  // the compiler's, in order
};

// The loader's factory for zcbinfo, compiling with `compile`: a
// ParticleSystemListing, or null with the reason when the text cannot be read.
scene::ParticleSystemFactory ParticleSystemLister(script::CompileFunction compile);
