// A world filled from a scene file: the loader behind LoadWorld
// (LoadWorld.h), which is what the player and the tools call.
//
//   TZCBWorld world(device);
//   if (!world.Load("data/fyssa.zcb", &archive)) report(world.Error());
//
// Load takes the file from the archive (never from disk when an archive is
// given) or, without one, from disk; LoadFromMemory reads a whole file image
// without touching the device and then links it: the textures are created,
// ids become pointers, opacity maps are merged, bones found, mesh groups
// ordered and buffers built. A helper whose property text starts with
// "ParticleSystem" becomes a particle system through particleSystemFactory
// (WorldParticleSystem.h) while the file is read; without a factory it stays
// a plain helper. Textures named by image files are fetched
// from the archive as baseDirectory + bare name, then as the bare name, then
// from disk. Every read is bounds-checked: a damaged file fails the load
// with a one-line reason in Error() (Failure() adds the message the user sees
// for it, if it has one); the world is left as far as it came.
#pragma once

#include <cstdint>
#include <string>

#include "scene/LoadError.h"
#include "scene/World.h"
#include "scene/zcb/ZcbRecords.h"

class CFLArchive;

namespace zcb {
class Cursor;
}

namespace scene {

class TZCBWorld : public TWorld {
public:
    explicit TZCBWorld(IDirect3DDevice8* device) : TWorld(device) {}

    bool Load(const std::string& fileName, CFLArchive* archive);
    bool LoadFromMemory(const uint8_t* data, size_t size, const std::string& base, CFLArchive* archive);
    bool Link();

    const std::string& Error() const { return failure.reason; }
    const LoadError& Failure() const { return failure; }

    // The directory part of a file name, up to and including its last slash
    // or backslash; empty without either.
    static std::string BaseDirectoryOf(const std::string& fileName);

    std::string baseDirectory;
    CFLArchive* archive = nullptr;
    // Whether image files missing from the archive are looked for on disk;
    // the fuzzer turns it off so that file names from its input stay unread.
    bool diskTextures = true;
    // Builds the particle systems of "ParticleSystem" helpers; empty: none.
    ParticleSystemFactory particleSystemFactory;
    uint32_t meshCount = 0, secondMeshCount = 0, cameraCount = 0, lightCount = 0;
    uint32_t controllerCount = 0, materialCount = 0, textureCount = 0, helperCount = 0;

private:
    bool Fail(const std::string& why);
    bool ReadMain(zcb::Cursor& in);
    bool ReadMeshes(zcb::Cursor& in);
    bool ReadHelpers(zcb::Cursor& in);
    bool ReadCameras(zcb::Cursor& in);
    bool ReadLights(zcb::Cursor& in);
    bool ReadTextures(zcb::Cursor& in);
    bool ReadMaterials(zcb::Cursor& in);
    bool ReadControllers(zcb::Cursor& in);
    bool ReadMove(zcb::Cursor& in);
    bool CreateTextures();

    TObjectBase* FindNode(uint32_t id) const;  // objects, then lights, then cameras
    TObjectBase* FindBone(uint32_t skinId, uint32_t boneNumber) const;

    LoadError failure;
    std::vector<TextureSource> textureSources;  // one per texture, until Link creates them
    bool haveMain = false;
};

} // namespace scene
