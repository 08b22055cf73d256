// zcbinfo [--archive FILE] SCENE: loads a scene file through the world
// loader on the recording device and prints the loaded world as JSON.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "WorldJson.h"
#include "archive/CFLArchive.h"
#include "platform/d3d/D3D8.h"
#include "scene/zcb/LoadWorld.h"

using namespace scene;

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: zcbinfo [--archive FILE] SCENE\n");
    return 1;
}

} // namespace

static int Run(int argc, char** argv)
{
    const char* archivePath = nullptr;
    const char* scene = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--archive") == 0 && i + 1 < argc) {
            archivePath = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return Usage();
        } else if (!scene) {
            scene = argv[i];
        } else {
            return Usage();
        }
    }
    if (!scene) return Usage();

    CFLArchive archive;
    if (archivePath) {
        std::string error;
        if (!archive.Open(archivePath, &error)) {
            std::fprintf(stderr, "zcbinfo: %s: %s\n", archivePath, error.c_str());
            return 1;
        }
    }
    IDirect3DDevice8* device = CreateRecordingDevice();
    int status = 0;
    {
        LoadError error;
        std::unique_ptr<TWorld> world = LoadWorld(device, scene, {archivePath ? &archive : nullptr}, error);
        if (world) {
            std::fputs(WorldJson(*world).c_str(), stdout);
        } else {
            std::fprintf(stderr, "zcbinfo: %s\n", error.reason.c_str());
            status = 1;
        }
    }
    device->Release();
    return status;
}

// Nothing here is meant to throw; should anything escape all the same, the
// run ends with a message and the failure status instead of an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zcbinfo: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "zcbinfo: an unexpected failure\n");
    }
    return 1;
}
