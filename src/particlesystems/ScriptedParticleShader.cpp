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
    // Every load starts a fresh machine record: the limit goes on after it.
    script_->Machine().stepLimit = kShaderStepLimit;
    shaderIndex_ = script_->LookupPublic("shader");
    return shaderIndex_ != -1;
}

bool TScriptedParticleShader::Execute(const particles::Vec3& emitter, float t)
{
    if (shaderIndex_ == -1)
        return true;
    script_->CallPublic(shaderIndex_, 4, ScaledCell(emitter.x), ScaledCell(emitter.y),
                        ScaledCell(emitter.z), ScaledCell(t));
    const int error = script_->LastError();
    if (error == script::ERR_NONE)
        return true;
    if (!reported_) {
        reported_ = true;
        std::fprintf(stderr, "particle script: \"shader\" stopped with error %d (%s)%s\n", error,
                     script::MachineErrorText(error),
                     error == script::ERR_STEPLIMIT ? "; its particle system skips such frames" : "");
    }
    // A script that ran out of steps never finished its frame; any other stop
    // (exit, sleep, a run-time error) ends the frame as the script left it.
    return error != script::ERR_STEPLIMIT;
}

script::cell ScaledCell(float v)
{
    const float scaled = v * 1000.0f;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483648.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<script::cell>(scaled);
}

} // namespace particlesystems
