// The script machine beside Lua 5.4 and LuaJIT's interpreter (luajit -joff)
// on three programs: a loop summing (i * i) % 7 for i below 50,000,000,
// recursive fib(30), and a sieve of Eratosthenes up to 2,000,000 run five
// times. The machine runs the assembler versions next to this file, the
// interpreters the Lua versions; every figure is the best of three runs in
// processor seconds (os.clock for Lua), all measured in this one run.
//
// usage: bench_script [RUNS]
#include "script/compiler/AssemblerSource.h"
#include "script/runtime/ImageLoader.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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
    std::ifstream in(path);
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

Measure RunMachine(const std::string& name, int runs)
{
    Measure best;
    const std::string path = std::string(BENCH_SCRIPT_DIR) + "/" + name + ".asm";
    std::vector<uint8_t> image;
    std::vector<AsmMessage> messages;
    if (!AssembleSource(ReadFile(path), AsmOptions{}, image, messages)) {
        std::fprintf(stderr, "%s does not assemble\n", path.c_str());
        return best;
    }
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    if (LoadImage(machine, image.data(), image.size(), block) != ERR_NONE) {
        std::fprintf(stderr, "%s does not load\n", path.c_str());
        return best;
    }
    for (int run = 0; run < runs; ++run) {
        cell result = 0;
        const double start = CpuSeconds();
        const int code = Execute(machine, &result, ENTRY_MAIN, 0, nullptr);
        const double seconds = CpuSeconds() - start;
        if (code != ERR_NONE) {
            std::fprintf(stderr, "%s stopped with %d\n", name.c_str(), code);
            return Measure{};
        }
        if (!best.ok || seconds < best.seconds)
            best = { true, result, seconds };
    }
    return best;
}

// Runs "INTERPRETER name.lua", which prints its result and its seconds.
Measure RunLua(const std::string& interpreter, const std::string& name, int runs)
{
    Measure best;
    const std::string command = interpreter + " " + BENCH_SCRIPT_DIR + "/" + name + ".lua";
    for (int run = 0; run < runs; ++run) {
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return Measure{};
        long long result = 0;
        double seconds = 0;
        const int fields = std::fscanf(pipe, "%lld %lf", &result, &seconds);
        if (pclose(pipe) != 0 || fields != 2) {
            std::fprintf(stderr, "\"%s\" failed\n", command.c_str());
            return Measure{};
        }
        if (!best.ok || seconds < best.seconds)
            best = { true, result, seconds };
    }
    return best;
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
    const Program programs[] = { { "loop", LoopReference() }, { "fib", 832040 }, { "sieve", 148933 } };

    std::printf("processor seconds, best of %d; ratio = interpreter time / machine time (above 1: machine faster)\n\n", runs);
    std::printf("%-6s %10s %10s %10s %10s %10s   %s\n", "", "machine", "lua5.4", "luajit-j0", "lua/mach", "jit/mach",
                "results (machine, lua5.4, luajit)");
    bool allRight = true;
    for (const Program& p : programs) {
        const Measure machine = RunMachine(p.name, runs);
        const Measure lua = RunLua("lua5.4", p.name, runs);
        const Measure jit = RunLua("luajit -joff", p.name, runs);
        std::printf("%-6s", p.name);
        PrintFigure(machine);
        PrintFigure(lua);
        PrintFigure(jit);
        PrintRatio(lua, machine);
        PrintRatio(jit, machine);
        std::printf("   %lld, %lld, %lld\n", machine.result, lua.result, jit.result);
        if (!machine.ok || machine.result != p.expected) {
            std::printf("       the machine's result is wrong: expected %lld\n", p.expected);
            allRight = false;
        }
    }
    std::printf("\nloop: the machine's cells are 32 bits, so i * i wraps there and its sum differs from Lua's.\n");
    return allRight ? 0 : 1;
}
