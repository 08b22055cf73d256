// The compiler's options: the argument vector, options files and the usage
// text.
//
// ProcessOptions reads "PROGRAM.cfg" (the program name with its extension
// replaced) when that file exists, then the arguments in order. Option
// values are attached to their letter ("-S65", "-oout.bin"). When a source
// name was given it names the outputs: BASE.asm and, unless "-o" named the
// image, BASE.bin, where BASE is the source name without its directory and
// extension. Returns false on a usage error (the caller prints the usage
// text and stops).
#pragma once

namespace script::compiler {

struct Context;

bool ProcessOptions(Context& c, int argc, char* argv[]);
// Prints the banner and the usage text through the print hook.
void PrintUsage(Context& c);

extern const char* const COMPILER_BANNER; // "Script compiler 1.8.3"

} // namespace script::compiler
