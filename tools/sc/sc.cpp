// sc [options] SOURCE: the script compiler on files. Writes BASE.bin (or the
// file "-o" names) and, with "-a", BASE.asm in the current directory; each
// message goes to standard error as one line "FILE(LINE) Error [NNN]: ...".
// Exit status: 0 clean, 1 warnings only, 2 errors, 3 usage error.
// "sc --help" prints the options and exits with 0.
#include "platform/os/Heap.h"
#include "script/compiler/DiskHooks.h"
#include "script/compiler/ScriptCompiler.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

int Run(int argc, char** argv)
{
    // The compile grows its texts and tables many times: keep freed memory in
    // the process instead of mapping and unmapping it for every large buffer.
    os::KeepFreedMemory();
    script::compiler::DiskHooks hooks;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            char* usage[] = { argv[0], nullptr };
            script::compiler::Compile(1, usage, hooks);
            return 0;
        }
    }
    return script::compiler::Compile(argc, argv, hooks);
}

} // namespace

int main(int argc, char** argv)
{
    // The compiler throws nothing out of Compile; this guard is the last line
    // should anything around it still throw.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sc: internal error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "sc: internal error: an unknown exception\n");
    }
    return 2;
}
