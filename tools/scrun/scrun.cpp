// scrun IMAGE [FUNCTION [ARG...]]: loads a compiled program image (or an
// assembler text file whose name ends in ".asm", assembled in memory), binds
// the natives the program provides, runs a public function with up to eight
// integer arguments and prints "CODE VALUE": the loader's or machine's result
// code and the result cell (0 when execution stopped with an error).
// Exit status 0 when that line was printed, 2 on a usage error, an unreadable
// file (a directory, a device or a file beyond the image memory bound) or
// standard output that cannot be written.
//
// scrun --particles CAPACITY IMAGE ...: the same on one particle group of
// CAPACITY, created and selected first; after "CODE VALUE" every particle of
// the group as a line of JSON (ParticleDump.h).
#include "ParticleDump.h"
#include "particlesystems/ParticleNatives.h"
#include "particlesystems/ParticleSystemText.h"
#include "script/compiler/AssemblerSource.h"
#include "platform/file/RegularFile.h"
#include "script/runtime/ImageLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace script;

namespace {

// The native tables scrun binds, in order; each ends with a null name.
const NativeEntry* const NATIVE_TABLES[] = {
    particlesystems::ParticleNatives(),
};

int Usage()
{
    std::fprintf(stderr, "usage: scrun [--particles CAPACITY] IMAGE|FILE.asm [FUNCTION [ARG...]]  (at most 8 integer arguments)\n");
    return 2;
}

bool ParseArgument(const char* text, cell* value)
{
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 0);
    if (errno || end == text || *end || v < INT32_MIN || v > UINT32_MAX)
        return false;
    *value = cell(uint32_t(v));
    return true;
}

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// "--particles CAPACITY": a whole number from 0 to the largest capacity a
// particle system may have.
bool ParseCapacity(const char* text, int* capacity)
{
    cell value = 0;
    if (!ParseArgument(text, &value) || value < 0 || value > particlesystems::kMaxParticleCapacity)
        return false;
    *capacity = value;
    return true;
}

} // namespace

static int Run(int argc, char** argv)
{
    int particleCapacity = -1; // no group
    if (argc > 1 && std::strcmp(argv[1], "--particles") == 0) {
        if (argc < 3 || !ParseCapacity(argv[2], &particleCapacity)) {
            std::fprintf(stderr, "scrun: --particles needs a capacity from 0 to %d\n",
                         int(particlesystems::kMaxParticleCapacity));
            return Usage();
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || argc > 11)
        return Usage();
    const std::string path = argv[1];
    const char* function = argc > 2 ? argv[2] : "main";
    cell args[8] = {};
    const int count = argc > 3 ? argc - 3 : 0;
    for (int i = 0; i < count; ++i)
        if (!ParseArgument(argv[3 + i], &args[i])) {
            std::fprintf(stderr, "scrun: \"%s\" is not an integer\n", argv[3 + i]);
            return Usage();
        }

    // No image the loader accepts is larger than its memory bound, and no
    // script's assembler text comes near it either.
    std::vector<uint8_t> bytes;
    std::string why;
    if (!platform::ReadRegularFile(path.c_str(), IMAGE_MEMORY_MAX, bytes, &why)) {
        std::fprintf(stderr, "scrun: cannot read %s: %s\n", path.c_str(), why.c_str());
        return 2;
    }

    if (EndsWith(path, ".asm")) {
        std::vector<uint8_t> image;
        std::vector<AsmMessage> messages;
        const bool ok = AssembleSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                       AsmOptions{}, image, messages);
        for (const AsmMessage& m : messages)
            std::fprintf(stderr, "%s(%d) %s [%03d]: %s\n", path.c_str(), m.line, m.warning ? "Warning" : "Error",
                         m.number, m.text.c_str());
        if (!ok)
            return 2;
        bytes = std::move(image);
    }

    if (particleCapacity >= 0 && !CreateParticleGroup(particleCapacity)) {
        std::fprintf(stderr, "scrun: cannot create a particle group of %d\n", particleCapacity);
        return 2;
    }

    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    int code = LoadImage(machine, bytes.data(), bytes.size(), block);
    cell result = 0;
    if (code == ERR_NONE) {
        for (const NativeEntry* table : NATIVE_TABLES)
            if (table)
                BindNatives(machine, table);
        int entry = ENTRY_MAIN;
        if (std::strcmp(function, "main") != 0)
            code = FindPublic(machine, function, &entry);
        // An error leaves the result cell untouched (0); a halt fills it.
        if (code == ERR_NONE)
            code = Execute(machine, &result, entry, count, args);
    }
    std::printf("%d %d\n", code, result);
    if (particleCapacity >= 0)
        PrintParticles(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "scrun: cannot write to standard output: %s\n", std::strerror(errno));
        return 2;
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
        std::fprintf(stderr, "scrun: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "scrun: an unexpected failure\n");
    }
    return 2;
}
