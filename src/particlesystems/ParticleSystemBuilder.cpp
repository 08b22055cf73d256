#include "particlesystems/ParticleSystemBuilder.h"

#include "particlesystems/GroupDataSource.h"
#include "particlesystems/ParticleSystemText.h"

namespace particlesystems {

std::unique_ptr<TScriptedParticleShader> CompileParticleShader(const std::string& script, std::string& reason)
{
    auto shader = std::make_unique<TScriptedParticleShader>();
    if (!shader->Compile(script.c_str())) {
        reason = shader->Script().HasImage() ? "its script has no public function \"shader\""
                                             : "its script does not compile";
        return nullptr;
    }
    return shader;
}

std::unique_ptr<TParticleSystem> BuildParticleSystem(IDirect3DDevice8* device, scene::TObjectBase* node,
                                                     std::string_view text, std::string& reason)
{
    ParticleSystemText declared;
    if (!ReadParticleSystemText(text, declared, reason))
        return nullptr;
    auto system = std::make_unique<TParticleSystem>(device);
    auto source = std::make_unique<TGroupDataSource>(declared.capacity);
    auto shader = CompileParticleShader(declared.script, reason);
    if (!shader)
        return nullptr;
    source->SetShader(std::move(shader));
    system->SetSource(std::move(source));
    system->materialName = std::move(declared.materialName);
    system->node = node;
    return system;
}

} // namespace particlesystems
