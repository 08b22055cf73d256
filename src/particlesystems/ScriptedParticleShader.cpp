/*
 * Runs a particle script inside a script host and charges its steps to the frame's work. Compile
 * and LoadCompiled differ only in how the program gets into the host; both finish in Attach, which
 * sets the index that Execute needs before it calls anything.
 */
#include "particlesystems/ScriptedParticleShader.h"

#include "particlesystems/ParticleNatives.h"
#include "particlesystems/ParticleScriptPrefix.h"
#include "script/runtime/MachineError.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace particlesystems {

TScriptedParticleShader::TScriptedParticleShader() : script_(std::make_unique<script::TScriptHost>()) {}

TScriptedParticleShader::~TScriptedParticleShader() = default;

bool TScriptedParticleShader::Compile(const char* userText, const script::CompileFunction& compile,
                                      std::vector<script::CompileMessage>* messages)
{
    // Cleared first, so a failed load leaves the shader idle instead of holding an index into an
    // earlier program.
    shaderIndex_ = -1;
    std::string source;
    source.append(kPrefixConstants).append(kPrefixNativesB).append(kPrefixNativesC).append(userText);
    if (!script_->CompileSource(source, compile, messages))
        return false;
    return Attach();
}

bool TScriptedParticleShader::LoadCompiled(const uint8_t* image, size_t size)
{
    shaderIndex_ = -1;
    if (!script_->LoadImage(image, size))
        return false;
    return Attach();
}

bool TScriptedParticleShader::Attach()
{
    if (!script_->BindNatives(ParticleNatives()))
        return false;
    shaderIndex_ = script_->LookupPublic("shader");
    return shaderIndex_ != -1;
}

bool TScriptedParticleShader::Execute(const particles::Vec3& emitter, float t, scene::ParticleFrame& frame)
{
    if (shaderIndex_ == -1)
        return true;
    // A step limit of 0 would mean none at all.
    if (frame.workLeft == 0) {
        frame.spent = true;
        return false;
    }
    script::ScriptMachine& machine = script_->Machine();
    machine.stepLimit = frame.workLeft;
    // The 4 is the number of cells that follow; an x of 1.5 reaches the script as 1500.
    script_->CallPublic(shaderIndex_, 4, ScaledCell(emitter.x), ScaledCell(emitter.y),
                        ScaledCell(emitter.z), ScaledCell(t));
    // Taken back before the error is looked at, so a stopped script still pays for its steps.
    frame.workLeft = machine.stepsLeft;
    const int error = script_->LastError();
    // A script that ran out of work never finished its frame; the world says
    // so. Any other stop (exit, sleep, a run-time error) ends the frame as
    // the script left it.
    if (error == script::ERR_STEPLIMIT) {
        frame.spent = true;
        return false;
    }
    // Later loads do not reset the flag, so each shader object prints at most one such line.
    if (error != script::ERR_NONE && !reported_) {
        reported_ = true;
        std::fprintf(stderr, "particle script: \"shader\" stopped with error %d (%s)\n", error,
                     script::MachineErrorText(error));
    }
    return true;
}

script::cell ScaledCell(float v)
{
    const float scaled = v * 1000.0f;
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(scaled))
        return 0;
    // The bound is 2^31 because a float cannot hold INT32_MAX exactly; 3000000 scales to 3e9 and
    // is held here.
    if (scaled >= 2147483648.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<script::cell>(scaled);
}

} // namespace particlesystems
