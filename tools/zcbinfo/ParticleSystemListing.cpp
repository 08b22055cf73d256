/*
 * Makes the factory that turns a helper's text into a listing: an unreadable text gives null with
 * the reason, while a script that fails to compile still gives a listing that records the failure.
 */
#include "ParticleSystemListing.h"

#include "particlesystems/ParticleSystemBuilder.h"
#include "particlesystems/ParticleSystemText.h"

scene::ParticleSystemFactory ParticleSystemLister(script::CompileFunction compile)
{
    // The closure owns the compile function, so the factory stays usable after this call returns.
    return [compile = std::move(compile)](IDirect3DDevice8*, scene::TObjectBase* helper, std::string_view text,
                                          std::string& reason) -> std::unique_ptr<scene::WorldParticleSystem> {
        particlesystems::ParticleSystemText declared;
        if (!particlesystems::ReadParticleSystemText(text, declared, reason)) return nullptr;
        auto listing = std::make_unique<ParticleSystemListing>();
        listing->materialName = declared.materialName;
        listing->capacity = declared.capacity;
        listing->node = helper;
        listing->scriptLength = declared.script.size();
        // Only whether a shader came back is kept; the shader itself is dropped at the end of this
        // statement.
        listing->compiled = particlesystems::CompileParticleShader(declared.script, compile, listing->compileError,
                                                                   &listing->messages) != nullptr;
        return listing;
    };
}
