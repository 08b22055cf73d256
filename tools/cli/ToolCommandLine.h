// The command-line conventions the tools share.
//
//   NAME --help (or -h)   the usage, its details and these two options on
//                         standard output, exit status 0
//   NAME --version        "NAME VERSION" on standard output, exit status 0
//   a wrong command line  "NAME: what was refused", then the usage, on
//                         standard error, with the tool's usage status
//
// How to use: give the tool's ToolUsage to AnswerHelpOrVersion first thing,
// and end with its status when it answered; report every refused argument
// through RefuseCommandLine, naming the argument.
#pragma once

#include <string>

namespace tools {

struct ToolUsage {
    const char* name;     // the program's name, as in its messages
    const char* usage;    // "usage: ..." lines, each ending in a newline
    const char* details;  // what --help adds below the usage; may be empty
    int usageStatus;      // exit status of a wrong command line
    int outputStatus;     // exit status when standard output cannot be written
};

// When any argument is --help, -h or --version, prints the answer and returns
// the exit status (--help wins over --version); otherwise returns -1.
int AnswerHelpOrVersion(const ToolUsage& tool, int argc, const char* const* argv);

// Prints "NAME: why" and the usage on standard error; returns usageStatus.
int RefuseCommandLine(const ToolUsage& tool, const std::string& why);

} // namespace tools
