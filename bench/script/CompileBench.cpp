// Compile speed. A generated script of 10,000 lines (functions with locals,
// loops, tests and arithmetic) is compiled by the built `sc`, beside
// `luac5.4 -p` parsing the same program written in Lua; both are whole
// processes, timed by their processor seconds. A second script of 10,000
// lines has many small functions with nested loops and calls to each other. The same script compiled in
// this process through the memory file store shows the compiler alone, and
// a particle script with its three prefix texts is compiled through
// TScriptHost the way a scene file's script is. Figures are the best of RUNS.
//
// usage: bench_compile [RUNS]
#include "ChildSeconds.h"
#include "script/compiler/MemoryHooks.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/runtime/MemoryFileStore.h"
#include "script/runtime/ScriptHost.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace script;
using namespace script::compiler;

namespace {

// Writes two generated programs, each in the script language and in Lua, to a scratch folder and
// times the command-line compilers on them as child processes. The same script texts are also
// compiled inside this process, as is a small particle script through a TScriptHost. This clock
// counts the processor time of this process alone, so in-process figures are differences of two
// readings, while children are measured by ChildSeconds. Each round runs every measurement once
// and keeps the smallest time, and the table is printed after the scratch folder is gone. The exit
// code reports failed compiles, not missed targets.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The same functions in both languages, until the script has 10,000 lines.
void Generate(std::string& script, std::string& lua)
{
    std::ostringstream s, l;
    int lines = 0, count = 0;
    // Each script function is 15 lines, and the step must match the text below. The loop stops at
    // 667 functions and 10,005 lines, and main adds 4 more. The Lua form takes 16 lines a
    // function, so its file is slightly longer.
    for (; lines < 10000 - 4; ++count, lines += 15) {
        s << "public f" << count << "(a, b)\n{\n"
          << "    new x = a * 3 + b;\n    new y = 0;\n"
          << "    for (new i = 0; i < a; i++) {\n        if (x > i)\n            y += x - i;\n"
          << "        else\n            y -= i;\n    }\n"
          << "    while (y > 100)\n        y /= 2;\n    return y + b;\n}\n\n";
        // Lua's loop bound is inclusive, hence a - 1 for i < a, and // keeps the division whole
        // where / would give a float.
        l << "function f" << count << "(a, b)\n"
          << "  local x = a * 3 + b\n  local y = 0\n"
          << "  for i = 0, a - 1 do\n    if x > i then\n      y = y + x - i\n"
          << "    else\n      y = y - i\n    end\n  end\n"
          << "  while y > 100 do\n    y = y // 2\n  end\n  return y + b\nend\n\n";
    }
    // count is now one past the last function, so the final call goes to f666.
    s << "main()\n{\n    return f0(3, 4) + f" << count - 1 << "(5, 6);\n}\n";
    l << "print(f0(3, 4) + f" << count - 1 << "(5, 6))\n";
    script = s.str();
    lua = l.str();
}

// The second shape: many small functions, each with nested loops and calls
// to earlier ones, in both languages, until the script has 10,000 lines.
void GenerateCalls(std::string& script, std::string& lua)
{
    std::ostringstream s, l;
    s << "g0(a, b, c)\n{\n    return a + b + c;\n}\n\n";
    l << "function g0(a, b, c)\n  return a + b + c\nend\n\n";
    // g0 above is 5 lines and the rest are 17 each, which ends at 10,001 lines with g588 as the
    // last function. Numbering starts at 1 because g0 is already written.
    int lines = 5, count = 1;
    for (; lines < 10000 - 4; ++count, lines += 17) {
        // All three are below count, so a function calls only earlier ones and never itself: g10
        // calls g9, g5 and g3, while g1 calls g0 for all three.
        const int p = count - 1, q = count / 2, r = count / 3;
        s << "g" << count << "(a, b, c)\n{\n    new s = 0, t = c;\n"
          << "    for (new i = 0; i < a; i++) {\n        for (new j = 0; j < b; j++) {\n"
          << "            s += g" << p << "(i, j, t) - g" << q << "(j, i, 1);\n"
          << "            if (s > 1000)\n                break;\n        }\n"
          << "        t = g" << r << "(t, i, s) % 7;\n    }\n"
          << "    while (s > c && t < 5) {\n        s = g" << q << "(s, t, 1) / 2;\n        t++;\n    }\n"
          << "    return s + t;\n}\n";
        l << "function g" << count << "(a, b, c)\n  local s, t = 0, c\n"
          << "  for i = 0, a - 1 do\n    for j = 0, b - 1 do\n"
          << "      s = s + g" << p << "(i, j, t) - g" << q << "(j, i, 1)\n"
          << "      if s > 1000 then\n        break\n      end\n    end\n"
          << "    t = g" << r << "(t, i, s) % 7\n  end\n"
          << "  while s > c and t < 5 do\n    s = g" << q << "(s, t, 1) // 2\n    t = t + 1\n  end\n"
          << "  return s + t\nend\n";
    }
    s << "main()\n{\n    return g" << count - 1 << "(2, 2, 3);\n}\n";
    l << "print(g" << count - 1 << "(2, 2, 3))\n";
    script = s.str();
    lua = l.str();
}

// Callbacks that do nothing, so in-process compiles spend no measured time on printing.
void Quiet(const char*, const char*) {}
void QuietPrint(const char*) {}

// One compile of `source` in this process; false when it fails.
bool CompileInProcess(const std::string& source)
{
    MemoryFileStore& store = MemoryFileStore::Instance();
    // The store is one shared instance, so it is emptied first; a Script.bin found afterwards can
    // only come from this compile.
    store.Clear();
    store.Add("Script.psc", source.data(), source.size());
    // Writable arrays, since argv holds plain char pointers and string literals are const.
    char program[] = "proggie", name[] = "Script.psc";
    char* argv[] = { program, name, nullptr };
    MemoryHooks hooks(store, Quiet, QuietPrint);
    const int result = Compile(2, argv, hooks);
    // A result of 1 is accepted, as ChildSeconds accepts exit status 1, but the output must exist
    // too. The lookup has to come before the store is cleared.
    const bool ok = result <= 1 && store.Find("Script.bin");
    store.Clear();
    return ok;
}

std::string ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number becomes 0 and is raised to 1, so at least one round runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string pattern = (std::filesystem::temp_directory_path() / "benchcompileXXXXXX").string();
    // mkdtemp fills in the X's in place and returns a pointer into pattern, so pattern must stay
    // alive and unchanged while dir is used.
    const char* dir = mkdtemp(pattern.data());
    if (!dir)
        return 1;
    std::string script, lua;
    Generate(script, lua);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // child process reads it.
    std::ofstream(std::string(dir) + "/gen.psc") << script;
    std::ofstream(std::string(dir) + "/gen.lua") << lua;
    std::string callsScript, callsLua;
    GenerateCalls(callsScript, callsLua);
    std::ofstream(std::string(dir) + "/calls.psc") << callsScript;
    std::ofstream(std::string(dir) + "/calls.lua") << callsLua;

    // -1 marks a figure with no successful run yet; best and the final check both rely on it.
    double sc = -1, luac = -1, inProcess = -1, particle = -1;
    // The cd makes the scratch folder the working directory, and && keeps the compiler from
    // running if that fails. SC_TOOL_PATH must be a string literal, as it is joined to its
    // neighbours at compile time.
    const std::string scCommand = std::string("cd ") + dir + " && '" SC_TOOL_PATH "' gen.psc >/dev/null 2>&1";
    const std::string luacCommand = std::string("luac5.4 -p ") + dir + "/gen.lua";
    double scCalls = -1, luacCalls = -1, callsInProcess = -1;
    const std::string scCallsCommand = std::string("cd ") + dir + " && '" SC_TOOL_PATH "' calls.psc >/dev/null 2>&1";
    const std::string luacCallsCommand = std::string("luac5.4 -p ") + dir + "/calls.lua";
    const std::string particleSource = ReadFile(BENCH_PARTICLE_PREFIX) +
                                       "public shader(x, y, z, t)\n{\n"
                                       "    pColor(500, 250, 0);\n    pSize(2000);\n"
                                       "    pSource(4000, PDSphere, 0, 0, 0, 1000);\n"
                                       "    pGravity(0, -9810, 0);\n    pKillOld(3000);\n    pMove();\n}\n";
    const script::CompileFunction compile = MakeCompileFunction({});
    bool ok = true;
    // Failed runs come in as -1 and are skipped. From -1, the times 0.012, 0.015 and -1 leave
    // 0.012.
    auto best = [](double& figure, double seconds) {
        if (seconds >= 0 && (figure < 0 || seconds < figure))
            figure = seconds;
    };
    for (int run = 0; run < runs; ++run) {
        best(sc, ChildSeconds(scCommand));
        best(luac, ChildSeconds(luacCommand));
        best(scCalls, ChildSeconds(scCallsCommand));
        best(luacCalls, ChildSeconds(luacCallsCommand));
        double start = CpuSeconds();
        // &= does not short-circuit, so the compile still runs after an earlier failure, and one
        // failure keeps ok false.
        ok &= CompileInProcess(script);
        best(inProcess, CpuSeconds() - start);
        start = CpuSeconds();
        ok &= CompileInProcess(callsScript);
        best(callsInProcess, CpuSeconds() - start);
        // A new host each round, made before the clock is read, so its construction is not timed.
        TScriptHost host;
        start = CpuSeconds();
        ok &= host.CompileSource(particleSource, compile);
        best(particle, CpuSeconds() - start);
        // Checks outside the timed part that the compiled script really exposes its public
        // function.
        ok &= host.LookupPublic("shader") >= 0;
    }
    std::filesystem::remove_all(dir);

    std::printf("processor milliseconds, best of %d\n\n", runs);
    std::printf("%-44s %10s %10s %10s\n", "", "figure", "reference", "ratio");
    // Seconds become milliseconds here. The ratio prints as 0 when the reference has no usable
    // time, which avoids dividing by zero or by the -1 marker.
    std::printf("%-44s %10.2f %10.2f %9.2fx   (target: at most 3x of luac5.4 -p)\n",
                "10,000 lines: sc process / luac5.4 -p", sc * 1e3, luac * 1e3, luac > 0 ? sc / luac : 0);
    std::printf("%-44s %10.2f %10.2f %9.2fx\n", "10,000 lines: compiler in process / luac", inProcess * 1e3,
                luac * 1e3, luac > 0 ? inProcess / luac : 0);
    std::printf("%-44s %10.2f %10.2f %9.2fx   (target: at most 3x of luac5.4 -p)\n",
                "10,000 lines of calls: sc process / luac", scCalls * 1e3, luacCalls * 1e3,
                luacCalls > 0 ? scCalls / luacCalls : 0);
    std::printf("%-44s %10.2f %10.2f %9.2fx\n", "10,000 lines of calls: in process / luac", callsInProcess * 1e3,
                luacCalls * 1e3, luacCalls > 0 ? callsInProcess / luacCalls : 0);
    // The reference here is the fixed 2 ms target, not a measurement: 1.5 ms would show as 0.75x.
    std::printf("%-44s %10.2f %10.2f %9.2fx   (target: under 2 ms)\n", "particle script through TScriptHost",
                particle * 1e3, 2.0, particle / 2e-3);
    // A child figure is negative only if every round of it failed, while ok turns false on a
    // single failed in-process compile.
    if (!ok || sc < 0 || luac < 0 || scCalls < 0 || luacCalls < 0)
        std::printf("\na compile failed\n");
    return ok && sc >= 0 && luac >= 0 && scCalls >= 0 && luacCalls >= 0 ? 0 : 1;
}
