/*
 * Runs scripts on one machine that the host owns. Source text goes through the caller's compile
 * function and on to LoadImage, which fills the machine and keeps its block in image_. Later calls
 * test that pointer before they touch the machine. Each load first releases the previous script,
 * so after a failed load nothing is left to run, and natives and public indexes must be fetched
 * again.
 */
#include "script/runtime/ScriptHost.h"

#include "script/runtime/ImageLoader.h"

namespace script {

TScriptHost::TScriptHost() = default;

TScriptHost::~TScriptHost() = default;

void TScriptHost::Release()
{
    // Reset comes first, while the block still exists.
    machine_.Reset();
    image_.reset();
}

bool TScriptHost::CompileSource(std::string_view text, const CompileFunction& compile,
                                std::vector<CompileMessage>* messages)
{
    Release();
    if (!compile)
        return false;
    CompiledScript out = compile(text);
    // Messages are handed over even when no image was produced.
    if (messages)
        *messages = std::move(out.messages);
    return !out.image.empty() && LoadImage(out.image.data(), out.image.size());
}

bool TScriptHost::LoadImage(const uint8_t* bytes, size_t size)
{
    Release();
    return script::LoadImage(machine_, bytes, size, image_) == ERR_NONE;
}

bool TScriptHost::BindNatives(const NativeEntry* table)
{
    if (!image_)
        return false;
    script::BindNatives(machine_, table, -1);
    return true;
}

int TScriptHost::LookupPublic(const char* name) const
{
    if (!image_)
        return -1;
    int index = -1;
    return FindPublic(machine_, name, &index) == ERR_NONE ? index : -1;
}

cell TScriptHost::CallPublic(int index, int n, cell a0, cell a1, cell a2, cell a3, cell a4, cell a5, cell a6,
                             cell a7)
{
    if (!image_) {
        lastError_ = ERR_INIT;
        return -1;
    }
    if (index < 0 || n < 0 || n > 8) {
        lastError_ = ERR_INDEX;
        return -1;
    }
    const cell args[8] = { a0, a1, a2, a3, a4, a5, a6, a7 };
    cell result = 0;
    lastError_ = Execute(machine_, &result, index, n, args);
    return lastError_ == ERR_NONE ? result : -1;
}

} // namespace script
