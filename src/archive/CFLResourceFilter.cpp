#include "archive/CFLResourceFilter.h"

#include "archive/CFLFilters.h"

namespace {

// Constant-initialised, so it is valid before any constructor runs.
CFLResourceFilter* g_filterHead = nullptr;

// The built-in filters, constructed in member order; each constructor links
// itself at the front, so the registry reads Zlib, None, Delta8, Delta32,
// Delta16.
struct BuiltinFilters {
    CFLRH_Delta16 delta16;
    CFLRH_Delta32 delta32;
    CFLRH_Delta8 delta8;
    CFLRH_None none;
    CFLRH_Zlib zlib;
};

void RegisterBuiltins()
{
    static const BuiltinFilters builtins;
    (void)builtins;
}

// Registers the built-ins before main; RegisterBuiltins also runs on first
// lookup in case a lookup happens during another unit's static start-up.
const bool g_builtinsRegistered = (RegisterBuiltins(), true);

} // namespace

CFLResourceFilter::CFLResourceFilter(uint32_t id, const char* name, const char* description)
    : next(g_filterHead), description(description), name(name), id(id)
{
    g_filterHead = this;
}

const CFLResourceFilter* FindFilter(uint32_t id)
{
    RegisterBuiltins();
    for (const CFLResourceFilter* f = g_filterHead; f; f = f->next)
        if (f->id == id)
            return f;
    return nullptr;
}

const CFLResourceFilter* FirstFilter()
{
    RegisterBuiltins();
    return g_filterHead;
}
