// zcbinfo [--archive FILE] SCENE: loads a scene file through the world
// loader on the recording device and prints the loaded world as JSON. The
// scripts of its particle systems are compiled to tell whether they compile.
// A script that does not compile, or has no public "shader", fails the load
// as it does in the player: the JSON still describes the scene, with
// "compiled": false and the compiler's messages, a line on standard error
// names each such system, and the exit status is 1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "ParticleSystemListing.h"
#include "ToolCommandLine.h"
#include "WorldJson.h"
#include "archive/CFLArchive.h"
#include "platform/d3d/D3D8.h"
#include "scene/zcb/LoadWorld.h"
#include "particlesystems/ParticleSystemBuilder.h"
#include "script/compiler/ScriptCompiler.h"

using namespace scene;

namespace {

const tools::ToolUsage USAGE = {
    "zcbinfo",
    "usage: zcbinfo [--archive FILE] SCENE\n",
    "Loads a scene file and prints the loaded world as JSON.\n"
    "\n"
    "  SCENE           a scene file on disk, or with --archive an entry name\n"
    "  --archive FILE  read the scene and its pictures from the archive FILE\n",
    2, // usage error
    1, // standard output cannot be written
};

} // namespace

static int Run(int argc, char** argv)
{
    if (const int status = tools::AnswerHelpOrVersion(USAGE, argc, argv); status >= 0)
        return status;
    const char* archivePath = nullptr;
    const char* scene = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--archive") {
            if (i + 1 == argc)
                return tools::RefuseCommandLine(USAGE, "--archive needs a file name");
            archivePath = argv[++i];
        } else if (argument[0] == '-' && argument.size() > 1) {
            return tools::RefuseCommandLine(USAGE, "unknown option \"" + argument + "\"");
        } else if (!scene) {
            scene = argv[i];
        } else {
            return tools::RefuseCommandLine(USAGE, "unexpected argument \"" + argument + "\" after SCENE");
        }
    }
    if (!scene)
        return tools::RefuseCommandLine(USAGE, "no SCENE given");

    CFLArchive archive;
    if (archivePath) {
        std::string error;
        if (!archive.Open(archivePath, &error)) {
            std::fprintf(stderr, "zcbinfo: %s\n", error.c_str()); // the error names the archive
            return 1;
        }
    }
    LoadOptions options{archivePath ? &archive : nullptr};
    options.particleSystems = ParticleSystemLister(script::compiler::MakeCompileFunction({}));
    IDirect3DDevice8* device = CreateRecordingDevice();
    int status = 0;
    {
        LoadError error;
        std::unique_ptr<TWorld> world = LoadWorld(device, scene, options, error);
        if (world) {
            std::fputs(WorldJson(*world).c_str(), stdout);
            // A script the player could not run fails the load; the listing above shows why.
            for (const auto& system : world->particleSystems) {
                const auto* listing = dynamic_cast<const ParticleSystemListing*>(system.get());
                if (!listing || listing->compiled) continue;
                std::fprintf(stderr, "zcbinfo: %s: helper \"%s\": particle system: %s\n", scene,
                             listing->node ? listing->node->name.c_str() : "", listing->compileError.c_str());
                for (const script::CompileMessage& m : listing->messages)
                    if (m.number != 0)
                        std::fprintf(stderr, "zcbinfo: %s\n", particlesystems::ParticleScriptMessageText(m).c_str());
                status = 1;
            }
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                std::fprintf(stderr, "zcbinfo: cannot write to standard output: %s\n", std::strerror(errno));
                status = 1;
            }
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
