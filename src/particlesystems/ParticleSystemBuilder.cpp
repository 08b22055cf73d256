/*
 * Builds a particle system from a helper's text: the text is read into its declared parts, the
 * script is compiled into a shader, the shader goes into a group-backed source and the source into
 * the system. A failing step yields a null result and a reason for the caller. The factory wraps
 * this for the world and passes the compiler's messages to a report, while the last two functions
 * translate line numbers of the prefixed source into the script's own.
 */
#include "particlesystems/ParticleSystemBuilder.h"

#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleScriptPrefix.h"
#include "particlesystems/ParticleSystemText.h"

namespace particlesystems {

std::unique_ptr<TScriptedParticleShader> CompileParticleShader(const std::string& script,
                                                               const script::CompileFunction& compile,
                                                               std::string& reason,
                                                               std::vector<script::CompileMessage>* messages)
{
    auto shader = std::make_unique<TScriptedParticleShader>();
    if (!shader->Compile(script.c_str(), compile, messages)) {
        // Compile can fail with an image present; that separates a script that compiled but lacks
        // the entry function from one that did not compile.
        reason = shader->Script().HasImage() ? "its script has no public function \"shader\""
                                             : "its script does not compile";
        return nullptr;
    }
    return shader;
}

std::unique_ptr<TParticleSystem> BuildParticleSystem(IDirect3DDevice8* device, scene::TObjectBase* node,
                                                     std::string_view text, const script::CompileFunction& compile,
                                                     std::string& reason,
                                                     std::vector<script::CompileMessage>* messages)
{
    ParticleSystemText declared;
    if (!ReadParticleSystemText(text, declared, reason))
        return nullptr;
    auto system = std::make_unique<TParticleSystem>(device);
    auto source = std::make_unique<TGroupDataSource>(declared.capacity);
    auto shader = CompileParticleShader(declared.script, compile, reason, messages);
    if (!shader)
        return nullptr;
    // Ownership moves inwards to outwards: the shader into the source, then the source into the
    // system. The node is only pointed to and must outlive its use by the system.
    source->SetShader(std::move(shader));
    system->SetSource(std::move(source));
    system->materialName = std::move(declared.materialName);
    system->node = node;
    return system;
}

scene::ParticleSystemFactory ParticleSystemFactory(script::CompileFunction compile, ParticleScriptReport report)
{
    // The closure owns its copies of both callbacks, so the factory can be kept and called for
    // many helpers.
    return [compile = std::move(compile), report = std::move(report)](
               IDirect3DDevice8* device, scene::TObjectBase* helper, std::string_view text,
               std::string& reason) -> std::unique_ptr<scene::WorldParticleSystem> {
        std::vector<script::CompileMessage> messages;
        auto system = BuildParticleSystem(device, helper, text, compile, reason, &messages);
        // Reported on success too, so warnings are not lost; a null reason means the system was
        // built. The messages are local to this call, so a report that needs them later must copy
        // them.
        if (report)
            report(messages, system ? nullptr : &reason);
        return system;
    };
}

int HelperScriptLine(int line)
{
    const int own = line - PrefixLines();
    return own > 0 ? own : 0;
}

std::string ParticleScriptMessageText(const script::CompileMessage& message)
{
    std::string text = message.Format();
    // A message without a number or a file gets no line note.
    if (message.number == 0 || message.file.empty())
        return text;
    const int first = message.firstLine >= 0 ? HelperScriptLine(message.firstLine) : 0;
    const int last = HelperScriptLine(message.line);
    if (first > 0 && last > first)
        text += " (lines " + std::to_string(first) + " -- " + std::to_string(last) + " of the helper's script)";
    else if (last > 0)
        text += " (line " + std::to_string(last) + " of the helper's script)";
    return text;
}

} // namespace particlesystems
