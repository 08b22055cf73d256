// Runs a built tool as a user does, from a shell in a scratch folder, and
// collects what it wrote and its exit status.
#pragma once

#include "archive/ArchiveTestUtil.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace toolstest {

struct ToolRun {
    int status = -1;  // exit status; -1 when the tool did not exit
    std::string out;  // standard output, when it went to a file of the folder
    std::string err;  // standard error
};

// Runs `command` in `folder` with a time guard, so that a tool that never
// ends fails the test instead of hanging it. Standard output goes to `out`
// when given (such as "/dev/full"), else it is collected.
inline ToolRun RunTool(const std::filesystem::path& folder, const std::string& command, const std::string& out = "")
{
    const std::string stdoutPath = out.empty() ? (folder / "stdout").string() : out;
    const std::string line = "cd '" + folder.string() + "' && timeout 60 " + command + " >'" + stdoutPath +
                             "' 2>'" + (folder / "stderr").string() + "'";
    const int raw = std::system(line.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (out.empty()) {
        const Bytes bytes = ReadBytes((folder / "stdout").string());
        run.out.assign(bytes.begin(), bytes.end());
    }
    const Bytes err = ReadBytes((folder / "stderr").string());
    run.err.assign(err.begin(), err.end());
    return run;
}

} // namespace toolstest
