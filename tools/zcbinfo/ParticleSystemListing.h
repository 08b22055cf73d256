// What zcbinfo keeps of a world's particle system: what its helper text
// declares and whether its script compiled. It is never animated or drawn.
//
//   scene::LoadOptions options;
//   options.particleSystems = ListParticleSystem;
//
// A text that cannot be read (too short, a capacity out of range, a name too
// long) still fails the load, as do systems over a world's particle bound,
// as they do in the player; a script that does
// not compile is only recorded, so that the rest of the world can be shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scene/WorldParticleSystem.h"

class ParticleSystemListing : public scene::TWorldParticleSystem {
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
};

// The loader's factory for zcbinfo: a ParticleSystemListing, or null with the
// reason when the text cannot be read.
std::unique_ptr<scene::TWorldParticleSystem> ListParticleSystem(IDirect3DDevice8* device, scene::TObjectBase* helper,
                                                                std::string_view text, std::string& reason);
