// The compiler's options: their values and defaults, the words that set them
// (command-line arguments and options files) and the usage text.
//
//   Options options;                       // the defaults
//   std::vector<script::CompileMessage> messages;
//   std::string refused;
//   switch (ReadOptionsFile(options, "proggie.cfg", false, messages, refused)) { ... }
//
// Option values are attached to their letter ("-S65", "-oout.bin"). The
// readers return 0 when every word was taken, 3 on a usage error (`refused`
// names the argument, the options file it came from, and why) and 2 after a
// fatal error (an options file that cannot be read, more than 99 words; its
// message is in `messages`, as are warnings such as a constant name cut to
// 31 characters).
#pragma once

#include "script/runtime/CompileFunction.h"
#include "script/runtime/ProgramImage.h"

#include <string>
#include <utility>
#include <vector>

namespace script::compiler {

struct Options {
    bool assemblerOnly = false;   // keep the assembler text, write no image
    int skipLines = 0;            // lines skipped at the start of the source
    char controlChar = '^';       // escape character of literals
    int literalQueueSize = 500;   // initial cells of the literal queue
    int debug = 1;                // bit 0 run-time checks, bit 1 symbolic records, bit 2 no optimisation
    int charBits = 8;             // 8 or 16
    bool packedDefault = false;   // "..." packed unless marked
    bool compact = true;          // compact-encoded image
    bool needSemicolons = false;
    int stackCells = 4096;        // stack and heap of the image
    int tabSize = 8;
    int rationalTag = -1;         // the tag of rational literals; -1: none
    int rationalDigits = 0;       // fixed-point decimals; 0: single-precision floats
    bool crossReference = false;  // accepted, unused
    // the source's name (as messages name it), the assembler text, the
    // image, the error file, the prefix file and the include path
    std::string sourceName = "Script.psc";
    std::string assemblyName, imageName, errorFile, prefixFile, includePath;
    std::vector<std::pair<std::string, cell>> constants; // name=value from the command line

    bool RuntimeChecks() const { return (debug & 1) != 0; }
    bool SymbolicRecords() const { return (debug & 2) != 0; }
    bool Optimise() const { return (debug & 4) == 0; }
    int CharBytes() const { return charBits / 8; }
};

// The command line: the options file named after the program (argv[0] with
// its extension replaced by ".cfg"), when it exists, then the arguments in
// order. The source name is required; without an extension it gets ".psc";
// BASE.asm names the assembler text and, unless "-o" named the image,
// BASE.bin the image (BASE: the source name without folder and extension).
int ReadArguments(Options& options, int argc, char* argv[], std::vector<CompileMessage>& messages,
                  std::string& refused);
// The words of an options file, split at blanks and line ends. A file that
// does not exist is no error unless `mustExist`.
int ReadOptionsFile(Options& options, const std::string& name, bool mustExist, std::vector<CompileMessage>& messages,
                    std::string& refused);
// The options file that goes with a program: "PROGRAM.cfg" for "PROGRAM.exe"
// or "PROGRAM" (a "." in a folder name is no extension).
std::string OptionsFileOf(const std::string& program);

// The banner and the usage text, each line ending in "\n".
std::string UsageText();

extern const char* const COMPILER_BANNER; // "Script compiler 1.8.3"

} // namespace script::compiler
