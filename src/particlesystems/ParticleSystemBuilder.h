// Building the particle system that a helper node's property text declares,
// as the world loader does for a helper whose text starts with
// "ParticleSystem" (ParticleSystemText.h). BuildParticleSystem is the
// loader's factory as it stands:
//
//   scene::LoadOptions options{&archive};
//   options.particleSystems = particlesystems::BuildParticleSystem;
//
// The group of the declared capacity is created before the script compiles
// and stays allocated when the compile fails (groups live until the process
// ends). The compiler has shown its own messages by then.
#pragma once

#include "particlesystems/ParticleSystem.h"
#include "particlesystems/ScriptedParticleShader.h"

#include <memory>
#include <string>
#include <string_view>

namespace particlesystems {

// A system with `node` as its emitter, the declared material name, a group
// source of the declared capacity and the compiled script as its shader; or
// null with a sentence in `reason`.
std::unique_ptr<TParticleSystem> BuildParticleSystem(IDirect3DDevice8* device, scene::TObjectBase* node,
                                                     std::string_view text, std::string& reason);

// The shader of a particle script (the user text, without the prefixes); or
// null with a sentence in `reason` when it does not compile or has no public
// "shader".
std::unique_ptr<TScriptedParticleShader> CompileParticleShader(const std::string& script, std::string& reason);

} // namespace particlesystems
