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
//
// scrun --steps LIMIT IMAGE ...: the run stops with code 27 once it has
// executed LIMIT instructions, so that a script that never returns ends too.
#include "ParticleDump.h"
#include "ToolCommandLine.h"
#include "particlesystems/ParticleNatives.h"
#include "particlesystems/ParticleSystemText.h"
#include "script/compiler/AssemblerSource.h"
#include "platform/file/RegularFile.h"
#include "script/runtime/ImageLoader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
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

const tools::ToolUsage USAGE = {
    "scrun",
    "usage: scrun [--particles CAPACITY] [--steps LIMIT] IMAGE|FILE.asm [FUNCTION [ARG...]]\n",
    "Runs a public function of a compiled script image (or of assembler text) and\n"
    "prints \"CODE VALUE\": the result code and the result cell.\n"
    "\n"
    "  FUNCTION             the public function to run (default: main)\n"
    "  ARG                  up to 8 integer arguments\n"
    "  --particles CAPACITY run on one new particle group of CAPACITY slots, then\n"
    "                       print each particle as a line of JSON\n"
    "  --steps LIMIT        stop the run with code 27 after LIMIT instructions\n"
    "                       (default: no limit)\n",
    2, // usage error
    2, // standard output cannot be written
};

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

// "--steps LIMIT": a whole number of instructions, at least 1.
bool ParseStepLimit(const char* text, uint64_t* limit)
{
    const char* end = text + std::strlen(text);
    uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value == 0)
        return false;
    *limit = value;
    return true;
}

struct Options {
    int particleCapacity = -1; // no group
    uint64_t stepLimit = 0;    // no limit
};

// Reads the options before IMAGE; `*next` becomes the index of IMAGE. Returns
// an exit status on a refused option, else -1.
int ReadOptions(int argc, char** argv, Options& options, int* next)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        const std::string option = argv[i];
        if (option != "--particles" && option != "--steps")
            return tools::RefuseCommandLine(USAGE, "unknown option \"" + option + "\"");
        const char* value = i + 1 < argc ? argv[++i] : nullptr;
        if (option == "--particles") {
            const std::string range = "a capacity from 0 to " + std::to_string(particlesystems::kMaxParticleCapacity);
            if (!value)
                return tools::RefuseCommandLine(USAGE, "--particles needs " + range);
            if (!ParseCapacity(value, &options.particleCapacity))
                return tools::RefuseCommandLine(USAGE, "--particles wants " + range + ", not \"" + value + "\"");
        } else {
            const std::string range = "a number of instructions from 1 to " + std::to_string(UINT64_MAX);
            if (!value)
                return tools::RefuseCommandLine(USAGE, "--steps needs " + range);
            if (!ParseStepLimit(value, &options.stepLimit))
                return tools::RefuseCommandLine(USAGE, "--steps wants " + range + ", not \"" + value + "\"");
        }
    }
    *next = i;
    return -1;
}

} // namespace

static int Run(int argc, char** argv)
{
    if (const int status = tools::AnswerHelpOrVersion(USAGE, argc, argv); status >= 0)
        return status;
    Options options;
    int first = 0; // IMAGE
    if (const int status = ReadOptions(argc, argv, options, &first); status >= 0)
        return status;
    if (first >= argc)
        return tools::RefuseCommandLine(USAGE, "no IMAGE given");
    const std::string path = argv[first];
    const char* function = first + 1 < argc ? argv[first + 1] : "main";
    cell args[8] = {};
    const int count = argc - std::min(argc, first + 2);
    if (count > 8)
        return tools::RefuseCommandLine(USAGE, "at most 8 arguments: \"" + std::string(argv[first + 2 + 8]) +
                                                   "\" is one too many");
    for (int i = 0; i < count; ++i)
        if (!ParseArgument(argv[first + 2 + i], &args[i]))
            return tools::RefuseCommandLine(USAGE, "\"" + std::string(argv[first + 2 + i]) + "\" is not an integer");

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

    if (options.particleCapacity >= 0 && !CreateParticleGroup(options.particleCapacity)) {
        std::fprintf(stderr, "scrun: cannot create a particle group of %d\n", options.particleCapacity);
        return 2;
    }

    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    int code = LoadImage(machine, bytes.data(), bytes.size(), block);
    cell result = 0;
    if (code == ERR_NONE) {
        machine.stepLimit = options.stepLimit;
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
    // A script may also halt with 27 itself; only a run with a limit can have met it.
    if (code == ERR_STEPLIMIT && options.stepLimit != 0)
        std::fprintf(stderr, "scrun: the run reached the limit of %llu instructions (--steps) and was stopped\n",
                     static_cast<unsigned long long>(options.stepLimit));
    if (options.particleCapacity >= 0)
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
