// Building the particle system that a helper node's property text declares,
// as the world loader does for a helper whose text starts with
// "ParticleSystem" (ParticleSystemText.h). Whoever builds the world supplies
// the compiler; ParticleSystemFactory makes the loader's factory with it:
//
//   scene::LoadOptions options{&archive};
//   options.particleSystems = particlesystems::ParticleSystemFactory(compile, onScript);
//
// The group of the declared capacity is created before the script compiles
// and stays allocated when the compile fails (groups live until the process
// ends). The messages of each compile go to the caller (`onScript`, or the
// `messages` of the functions below); nothing here shows them.
#pragma once

#include "particlesystems/ParticleSystem.h"
#include "particlesystems/ScriptedParticleShader.h"
#include "scene/WorldParticleSystem.h"
#include "script/runtime/CompileFunction.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace particlesystems {

// A system with `node` as its emitter, the declared material name, a group
// source of the declared capacity and the script compiled with `compile` as
// its shader; or null with a sentence in `reason`.
std::unique_ptr<TParticleSystem> BuildParticleSystem(IDirect3DDevice8* device, scene::TObjectBase* node,
                                                     std::string_view text, const script::CompileFunction& compile,
                                                     std::string& reason,
                                                     std::vector<script::CompileMessage>* messages = nullptr);

// The shader of a particle script (the user text, without the prefixes); or
// null with a sentence in `reason` when it does not compile or has no public
// "shader".
std::unique_ptr<TScriptedParticleShader> CompileParticleShader(const std::string& script,
                                                               const script::CompileFunction& compile,
                                                               std::string& reason,
                                                               std::vector<script::CompileMessage>* messages = nullptr);

// Told after each particle script's compile: its messages, and why the
// system was not built (null when it was).
using ParticleScriptReport =
    std::function<void(const std::vector<script::CompileMessage>& messages, const std::string* failure)>;

// The loader's factory: BuildParticleSystem with `compile`, telling
// `report` (when set) about each script.
scene::ParticleSystemFactory ParticleSystemFactory(script::CompileFunction compile, ParticleScriptReport report = {});

// The line of a whole script (prefixes included) within the helper's own
// text; 0 for a line of the prefixes.
int HelperScriptLine(int line);
// A message as a line: the compiler's place and text, then the line within
// the helper's text, "... (line 3 of the helper's script)".
std::string ParticleScriptMessageText(const script::CompileMessage& message);

} // namespace particlesystems
