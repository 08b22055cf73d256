// content [--no-particles] OUTDIR: writes every generated archive entry as a
// file under OUTDIR, named by its entry name ("data/white.tga" ->
// OUTDIR/data/white.tga). --no-particles leaves the particle systems out of
// the scenes: the same show without them, to compare captures with.
#include "Entries.h"
#include "ToolCommandLine.h"
#include "worlds/ParticleKit.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const tools::ToolUsage USAGE = {
    "content",
    "usage: content [--no-particles] OUTDIR\n",
    "Writes every entry of the show's archive as a file under OUTDIR, named by\n"
    "its entry name (data/white.tga becomes OUTDIR/data/white.tga).\n"
    "--no-particles leaves the particle systems out of the scenes (everything\n"
    "else the same), to compare captures with.\n",
    2, // usage error
    1, // standard output cannot be written
};

} // namespace

static int Run(int argc, char** argv)
{
    if (const int status = tools::AnswerHelpOrVersion(USAGE, argc, argv); status >= 0)
        return status;
    int first = 1;
    const bool noParticles = argc > 1 && std::string(argv[1]) == "--no-particles";
    if (noParticles)
        first = 2;
    if (argc <= first)
        return tools::RefuseCommandLine(USAGE, "no OUTDIR given");
    if (argv[first][0] == '-' && argv[first][1] != '\0')
        return tools::RefuseCommandLine(USAGE, "unknown option \"" + std::string(argv[first]) + "\"");
    if (argc > first + 1)
        return tools::RefuseCommandLine(USAGE, "unexpected argument \"" + std::string(argv[first + 1]) + "\" after OUTDIR");
    content::worlds::LeaveOutParticleSystems(noParticles);
    const fs::path root = argv[first];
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
