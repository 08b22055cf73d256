// sc [options] SOURCE: the script compiler on files. Writes BASE.bin (or the
// file "-o" names) and, with "-a", BASE.asm in the current directory; each
// message goes to standard error as one line "FILE(LINE) Error [NNN]: ...".
// The options file "sc.cfg" is read from the folder of the program itself.
// Exit status: 0 clean, 1 warnings only, 2 errors, 3 usage error.
// "sc --help" prints the options and "sc --version" the version, both on
// standard output with status 0.
#include "platform/os/Heap.h"
#include "platform/os/System.h"
#include "script/compiler/DiskHooks.h"
#include "script/compiler/ScriptCompiler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// Whatever went to standard output reached it.
int Written()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "sc: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

int Run(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(script::compiler::UsageText().c_str(), stdout);
            return Written();
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("sc (%s)\n", script::compiler::COMPILER_BANNER);
            return Written();
        }
    }
    // The compile grows its texts and tables many times: keep freed memory in
    // the process instead of mapping and unmapping it for every large buffer.
    os::KeepFreedMemory();
    // The program's options file is the one beside it, wherever it is run
    // from: the compiler looks for it by the program name it is given.
    char path[4096];
    const uint32_t length = os::GetModuleFileName(path, sizeof path);
    std::string program = length > 0 && length < sizeof path ? std::string(path, length) : std::string();
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    args[0] = program.data(); // empty: no options file
    script::compiler::DiskHooks hooks;
    return script::compiler::Compile(argc, args.data(), hooks);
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
