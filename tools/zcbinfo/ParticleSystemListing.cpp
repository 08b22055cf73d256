#include "ParticleSystemListing.h"

#include "particlesystems/ParticleSystemBuilder.h"
#include "particlesystems/ParticleSystemText.h"

std::unique_ptr<scene::WorldParticleSystem> ListParticleSystem(IDirect3DDevice8*, scene::TObjectBase* helper,
                                                                std::string_view text, std::string& reason)
{
    particlesystems::ParticleSystemText declared;
    if (!particlesystems::ReadParticleSystemText(text, declared, reason)) return nullptr;
    auto listing = std::make_unique<ParticleSystemListing>();
    listing->materialName = declared.materialName;
    listing->capacity = declared.capacity;
    listing->node = helper;
    listing->scriptLength = declared.script.size();
    listing->compiled = particlesystems::CompileParticleShader(declared.script, listing->compileError) != nullptr;
    return listing;
}
