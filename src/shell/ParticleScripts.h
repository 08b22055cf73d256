// How the player compiles the scripts of the particle systems in its scene
// files, and what it tells about them.
//
//   ParticleScripts scripts = PlayerParticleScripts(stderr);
//   options.particleSystems = particlesystems::ParticleSystemFactory(scripts.compile, report);
//
// The compiler runs with its defaults, changed by the options file
// "proggie.cfg" in the current directory when there is one. Reading that
// file is said on `log` with its full path; an option it refuses is said
// with the argument and the reason, and then every particle script fails to
// compile with that reason. "-eFILE" in it appends the messages of every
// particle script to FILE as well.
#pragma once

#include "script/runtime/CompileFunction.h"

#include <cstdio>
#include <string>
#include <vector>

namespace shell {

constexpr const char* kCompilerOptionsFile = "proggie.cfg";
constexpr const char* kScriptErrorCaption = "Error in script";

struct ParticleScripts {
    script::CompileFunction compile;
};

ParticleScripts PlayerParticleScripts(FILE* log);

// The text of the "Error in script" box for a compile that failed a load:
// its messages, one a line, then why the particle system was not built.
std::string ScriptErrorText(const std::vector<script::CompileMessage>& messages, const std::string& failure);

} // namespace shell
