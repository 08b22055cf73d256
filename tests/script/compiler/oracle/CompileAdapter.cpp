/*
 * Runs the compiler inside the test process: the source goes into the shared in-memory store,
 * Compile runs with hooks that gather messages, and the image is read back from the store. The
 * store and `collected` are shared state, so two calls must not overlap.
 */
#include "script/compiler/oracle/CompileAdapter.h"

#include "script/compiler/MemoryHooks.h"
#include "script/compiler/ScriptCompiler.h"
#include "script/runtime/MemoryFileStore.h"

namespace oracle {

namespace {

std::vector<std::string>* collected = nullptr;

void CollectBox(const char* text, const char*)
{
    if (collected)
        collected->emplace_back(text);
}
void IgnorePrint(const char*) {}

} // namespace

Compiled CompileScript(const std::string& source, const std::vector<std::string>& options)
{
    using namespace script;
    MemoryFileStore& store = MemoryFileStore::Instance();
    store.Clear();
    store.Add("Script.psc", source.data(), source.size());
    std::vector<std::string> args{ "proggie", "Script.psc" };
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // argv ends with a null pointer, which args.size() does not count.
    argv.push_back(nullptr);
    Compiled out;
    collected = &out.messages;
    compiler::MemoryHooks hooks(store, CollectBox, IgnorePrint);
    out.code = compiler::Compile(int(args.size()), argv.data(), hooks);
    collected = nullptr;
    // An image is taken only for codes 0 and 1.
    if (StoreFile* image = store.Find("Script.bin"); image && out.code <= 1)
        out.image = image->data;
    store.Clear();
    return out;
}

} // namespace oracle
