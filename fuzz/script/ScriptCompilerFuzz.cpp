// Compiles arbitrary source text in memory. Whatever the text, the compile
// must end with a result code and leave the memory file store as the host
// expects; nothing may crash, hang or touch memory it does not own.
//
// When the text compiles, it is compiled a second time without optimisation
// and both images run main and their publics (with a step limit): the
// optimiser must not change what a program computes.
#include "script/compiler/MemoryHooks.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/runtime/ImageLoader.h"
#include "script/runtime/MemoryFileStore.h"

#include <cstring>
#include <string>
#include <vector>

using namespace script;
using namespace script::compiler;

namespace {

void NoBox(const char*, const char*) {}
void NoPrint(const char*) {}

cell Add2(ScriptMachine*, const cell* params)
{
    return params[0] >= 8 ? cell(ucell(params[1]) + ucell(params[2])) : 0;
}
cell ArgBytes(ScriptMachine*, const cell* params) { return params[0]; }
cell Fail(ScriptMachine* m, const cell* params)
{
    m->nativeError = params[0] >= 4 ? params[1] : 0;
    return 0;
}
const NativeEntry NATIVES[] = { { "add2", Add2 }, { "argbytes", ArgBytes }, { "fail", Fail }, { nullptr, nullptr } };

// The image of a compile (empty when it failed).
std::vector<uint8_t> CompileText(const uint8_t* data, size_t size, bool optimise)
{
    MemoryFileStore& store = MemoryFileStore::Instance();
    store.Clear();
    store.Add("Script.psc", data, size);
    char program[] = "proggie", source[] = "Script.psc", noOptimisation[] = "-d3";
    char* argv[] = { program, source, noOptimisation, nullptr };
    MemoryHooks hooks(store, NoBox, NoPrint);
    const int result = Compile(optimise ? 2 : 3, argv, hooks);
    if (result < 0 || result > 3)
        __builtin_trap();
    std::vector<uint8_t> image;
    StoreFile* file = store.Find("Script.bin");
    if ((result <= 1) != (file != nullptr))
        __builtin_trap(); // an image exactly when the compile succeeded
    if (store.Find("Script.asm"))
        __builtin_trap(); // the assembler text is always removed
    if (file)
        image = file->data;
    store.Clear();
    return image;
}

struct Outcome {
    std::vector<cell> results;
    bool comparable = true;
};

Outcome Run(const std::vector<uint8_t>& image)
{
    Outcome outcome;
    ScriptMachine machine;
    std::unique_ptr<uint8_t[]> block;
    if (LoadImage(machine, image.data(), image.size(), block) != ERR_NONE)
        __builtin_trap(); // the compiler wrote an image its own loader refuses
    BindNatives(machine, NATIVES);
    machine.stepLimit = 20000;
    const cell args[8] = { 3, 1, 4, 1, 5, 9, 2, 6 };
    auto run = [&](int entry, int argc) {
        cell result = 0;
        const int code = Execute(machine, &result, entry, argc, args);
        // a run cut short by the step limit, or by the stack (the optimised
        // code may use fewer cells of it), cannot be compared
        if (code == ERR_STEPLIMIT || code == ERR_STACKERR)
            outcome.comparable = false;
        outcome.results.push_back(code);
        outcome.results.push_back(result);
    };
    run(ENTRY_MAIN, 0);
    for (int i = 0; i < CountPublics(machine) && i < 8; ++i)
        run(i, i % 4);
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;
    const std::vector<uint8_t> optimised = CompileText(data, size, true);
    if (optimised.size() < sizeof(ImageHeader))
        return 0;
    const std::vector<uint8_t> plain = CompileText(data, size, false);
    if (plain.empty())
        __builtin_trap(); // the same text compiles with and without optimisation
    // images that ask for megabytes of stack are compiled but not run
    ImageHeader header;
    std::memcpy(&header, optimised.data(), sizeof header);
    if (optimised.size() < sizeof header || header.memorySize > (4u << 20))
        return 0;
    const Outcome a = Run(optimised), b = Run(plain);
    if (a.comparable && b.comparable && a.results != b.results)
        __builtin_trap();
    return 0;
}
