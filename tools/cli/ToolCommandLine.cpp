/*
 * Turns a tool's ToolUsage record into its help, version and refusal texts. Neither public
 * function ends the program; each hands a status back for the caller to return.
 */
#include "ToolCommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {

namespace {

bool Is(const char* argument, const char* option)
{
    return std::strcmp(argument, option) == 0;
}

} // namespace

int AnswerHelpOrVersion(const ToolUsage& tool, int argc, const char* const* argv)
{
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        // Position does not matter: --help counts even where another option's value would stand.
        help = help || Is(argv[i], "--help") || Is(argv[i], "-h");
        version = version || Is(argv[i], "--version");
    }
    if (!help && !version)
        return -1;
    if (help) {
        std::fputs(tool.usage, stdout);
        std::fputs(tool.details, stdout);
        std::fputs("\n"
                   "  --help, -h  show this text\n"
                   "  --version   show the version\n",
                   stdout);
    } else {
        std::printf("%s %s\n", tool.name, HALOPARVI_VERSION);
    }
    // Buffered text may fail only when flushed; ferror also catches an earlier failed write that
    // the flush no longer reports.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", tool.name, std::strerror(errno));
        return tool.outputStatus;
    }
    return 0;
}

int RefuseCommandLine(const ToolUsage& tool, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", tool.name, why.c_str());
    std::fputs(tool.usage, stderr);
    return tool.usageStatus;
}

} // namespace tools
