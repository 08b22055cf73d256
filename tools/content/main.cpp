// content [--no-particles] OUTDIR: writes every generated archive entry as a
// file under OUTDIR, named by its entry name ("data/white.tga" ->
// OUTDIR/data/white.tga). --no-particles leaves the particle systems out of
// the scenes: the same show without them, to compare captures with.
#include "Entries.h"
#include "worlds/ParticleKit.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static int Run(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: content [--no-particles] OUTDIR\n";
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const bool noParticles = argc == 3 && std::string(argv[1]) == "--no-particles";
    if (argc != 2 && !noParticles) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    content::worlds::LeaveOutParticleSystems(noParticles);
    const fs::path root = argv[argc - 1];
    for (const content::Entry& entry : content::Entries()) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!entry.make(bytes, error)) {
            std::fprintf(stderr, "content: %s: %s\n", entry.name, error.c_str());
            return 1;
        }
        const fs::path path = root / entry.name;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "content: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

// Nothing here is meant to throw; should anything escape all the same, the
// run ends with a message and the failure status instead of an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "content: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "content: an unexpected failure\n");
    }
    return 1;
}
