// The script machine beside Lua 5.4 and LuaJIT's interpreter (luajit -joff)
// on three programs: a loop summing (i * i) % 7 for i below 50,000,000,
// recursive fib(32), and a sieve of Eratosthenes up to 2,000,000 run five
// times. The machine runs each program three times: as the script next to
// this file compiled by the built `sc` with its default options, the same
// compiled without optimisation (-d3, which shows what the peephole rules
// save in code and time), and the hand-written assembler version; the
// interpreters run the Lua versions.
// Every figure is the best of RUNS runs in processor seconds (os.clock for
// Lua), all measured in this one run, the four versions taking turns.
//
// usage: bench_script [RUNS]
#include "script/compiler/AssemblerSource.h"
#include "script/runtime/ImageLoader.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace script;

namespace {

struct Measure {
    bool ok = false;
    long long result = 0;
    double seconds = 0;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Compiled {
    std::vector<uint8_t> image;
    uint32_t codeBytes = 0; // the instructions of the assembler text, debug records left out
};

// bench/script/NAME.psc compiled by sc with `options` (in a scratch folder).
Compiled Compile(const std::string& name, const std::string& options)
{
    Compiled out;
    std::string pattern = (std::filesystem::temp_directory_path() / "benchscXXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    if (!dir)
        return out;
    const std::string sc = std::string("cd ") + dir + " && '" SC_TOOL_PATH "' " + options + " '" BENCH_SCRIPT_DIR "/" +
                           name + ".psc' >/dev/null";
    if (std::system(sc.c_str()) == 0 && std::system((sc + " -a").c_str()) == 0) {
        const std::string bytes = ReadFile(std::string(dir) + "/" + name + ".bin");
        out.image.assign(bytes.begin(), bytes.end());
        std::istringstream text(ReadFile(std::string(dir) + "/" + name + ".asm"));
        for (std::string line; std::getline(text, line);) {
            std::istringstream words(line);
            std::string mnemonic;
            words >> mnemonic;
            uint32_t size = 0;
            if (mnemonic != "symbol" && mnemonic != "file" && mnemonic != "srange" && CodeSizeOfLine(line, &size))
                out.codeBytes += size;
        }
    } else {
        std::fprintf(stderr, "sc %s %s.psc failed\n", options.c_str(), name.c_str());
    }
    std::filesystem::remove_all(dir);
    return out;
}

std::vector<uint8_t> Assemble(const std::string& name)
{
    const std::string path = std::string(BENCH_SCRIPT_DIR) + "/" + name + ".asm";
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    if (!AssembleSource(ReadFile(path), AsmOptions{}, image, messages)) {
        std::fprintf(stderr, "%s does not assemble\n", path.c_str());
        return {};
    }
    return image;
}

// A loaded image, run once at a time.
struct Loaded {
    std::string name;
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    bool ok = false;

    Loaded(const std::string& n, const std::vector<uint8_t>& image) : name(n)
    {
        ok = !image.empty() && LoadImage(machine, image.data(), image.size(), block) == ERR_NONE;
        if (!image.empty() && !ok)
            std::fprintf(stderr, "%s does not load\n", name.c_str());
    }
};

void RunMachineOnce(Loaded& program, Measure& best)
{
    if (!program.ok)
        return;
    cell result = 0;
    const double start = CpuSeconds();
    const int code = Execute(program.machine, &result, ENTRY_MAIN, 0, nullptr);
    const double seconds = CpuSeconds() - start;
    if (code != ERR_NONE) {
        std::fprintf(stderr, "%s stopped with %d\n", program.name.c_str(), code);
        program.ok = false;
        best = Measure{};
        return;
    }
    if (!best.ok || seconds < best.seconds)
        best = { true, result, seconds };
}

// Runs "INTERPRETER name.lua", which prints its result and its seconds.
void RunLuaOnce(const std::string& interpreter, const std::string& name, Measure& best, bool& failed)
{
    if (failed)
        return;
    const std::string command = interpreter + " " + BENCH_SCRIPT_DIR + "/" + name + ".lua";
    FILE* pipe = popen(command.c_str(), "r");
    long long result = 0;
    double seconds = 0;
    const int fields = pipe ? std::fscanf(pipe, "%lld %lf", &result, &seconds) : 0;
    if (!pipe || pclose(pipe) != 0 || fields != 2) {
        std::fprintf(stderr, "\"%s\" failed\n", command.c_str());
        failed = true;
        best = Measure{};
        return;
    }
    if (!best.ok || seconds < best.seconds)
        best = { true, result, seconds };
}

// The loop's sum with the machine's 32-bit wrapping product and floored
// remainder, to check the machine's answer.
long long LoopReference()
{
    long long sum = 0;
    for (uint32_t i = 0; i < 50000000; ++i) {
        const int32_t square = int32_t(i * i);
        sum += ((square % 7) + 7) % 7;
    }
    return sum;
}

void PrintFigure(const Measure& m)
{
    if (m.ok)
        std::printf(" %10.3f", m.seconds);
    else
        std::printf(" %10s", "failed");
}

void PrintRatio(const Measure& other, const Measure& machine)
{
    if (other.ok && machine.ok && machine.seconds > 0)
        std::printf(" %9.2fx", other.seconds / machine.seconds);
    else
        std::printf(" %10s", "-");
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Program {
        const char* name;
        long long expected; // the machine's right answer
    };
    const Program programs[] = { { "loop", LoopReference() }, { "fib", 2178309 }, { "sieve", 148933 } };

    std::printf("processor seconds, best of %d; ratio = interpreter time / compiled script's time "
                "(above 1: the script is faster)\n\n",
                runs);
    std::printf("%-6s %10s %10s %10s %10s %10s %10s   %s\n", "", "compiled", "assembler", "lua5.4", "luajit-j0",
                "lua/comp", "jit/comp", "results (compiled, assembler, lua5.4, luajit)");
    bool allRight = true;
    struct Optimiser {
        const char* name;
        uint32_t bytes, plainBytes;
        Measure compiled, plain;
    };
    std::vector<Optimiser> optimiser;
    for (const Program& p : programs) {
        // the four take turns, so a busy moment of the machine hits them alike
        const Compiled optimised = Compile(p.name, ""), plain = Compile(p.name, "-d3");
        Loaded compiledProgram(p.name, optimised.image);
        Loaded unoptimisedProgram(p.name, plain.image);
        Loaded assembledProgram(p.name, Assemble(p.name));
        Measure compiled, unoptimised, assembler, lua, jit;
        bool luaFailed = false, jitFailed = false;
        for (int run = 0; run < runs; ++run) {
            RunMachineOnce(compiledProgram, compiled);
            RunMachineOnce(unoptimisedProgram, unoptimised);
            RunMachineOnce(assembledProgram, assembler);
            RunLuaOnce("lua5.4", p.name, lua, luaFailed);
            RunLuaOnce("luajit -joff", p.name, jit, jitFailed);
        }
        std::printf("%-6s", p.name);
        PrintFigure(compiled);
        PrintFigure(assembler);
        PrintFigure(lua);
        PrintFigure(jit);
        PrintRatio(lua, compiled);
        PrintRatio(jit, compiled);
        std::printf("   %lld, %lld, %lld, %lld\n", compiled.result, assembler.result, lua.result, jit.result);
        optimiser.push_back({ p.name, optimised.codeBytes, plain.codeBytes, compiled, unoptimised });
        for (const Measure* m : { &compiled, &unoptimised, &assembler }) {
            if (!m->ok || m->result != p.expected) {
                std::printf("       a machine result is wrong: expected %lld\n", p.expected);
                allRight = false;
            }
        }
    }
    std::printf("\nthe peephole optimiser: the same scripts compiled with -d3 (no optimisation)\n");
    std::printf("%-6s %12s %12s %8s %12s %12s %8s\n", "", "code bytes", "unoptimised", "ratio", "seconds",
                "unoptimised", "ratio");
    for (const Optimiser& o : optimiser) {
        std::printf("%-6s %12u %12u %7.2fx", o.name, o.bytes, o.plainBytes, o.bytes ? double(o.plainBytes) / o.bytes : 0);
        PrintFigure(o.compiled);
        std::printf("  ");
        PrintFigure(o.plain);
        PrintRatio(o.plain, o.compiled);
        std::printf("\n");
    }
    std::printf("\ntarget: lua/comp at least 1.30x on every program.\n"
                "loop: the machine's cells are 32 bits, so i * i wraps there and its sum differs from Lua's.\n");
    return allRight ? 0 : 1;
}
