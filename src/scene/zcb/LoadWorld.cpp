/*
 * Builds a TZCBWorld and loads it, with the options set before Load because reading helpers and
 * making textures already use them; a failure hands back the world's reason.
 */
#include "scene/zcb/LoadWorld.h"

#include "scene/zcb/ZCBWorld.h"

namespace scene {

std::unique_ptr<TWorld> LoadWorld(IDirect3DDevice8* device, const std::string& fileName, const LoadOptions& options,
                                  LoadError& error)
{
    auto world = std::make_unique<TZCBWorld>(device);
    world->diskTextures = options.diskTextures;
    world->particleSystemFactory = options.particleSystems;
    if (!world->Load(fileName, options.archive)) {
        error = world->Failure();
        return nullptr;
    }
    error = LoadError();
    return world;
}

} // namespace scene
