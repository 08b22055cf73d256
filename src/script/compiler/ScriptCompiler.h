// The script compiler: source text and options in, program image and
// messages out.
//
//   script::compiler::Options options;                 // the defaults
//   script::CompiledScript out = CompileText(text, options);
//   // out.image: empty when the compile failed; out.messages: every message
//
// CompileText touches no file and keeps nothing between calls: the text is
// the source (named options.sourceName in messages); the prefix file and
// the files it includes come from `includes`, and read as empty files when
// there is none. With options.assemblerOnly it makes no image and leaves the
// assembler text in `assembly`. The result is 0 when the compile succeeded
// without messages, 1 with warnings only, 2 with errors (or after a fatal
// error). Nothing is thrown out of it: a failure it did not foresee is fatal
// error 105. Not re-entrant through `includes`.
//
// MakeCompileFunction binds options into a script::CompileFunction, the
// form in which the script host and the particle systems take a compiler.
//
// Compile(argc, argv, hooks) is the command-line form over host hooks
// (CompilerHooks.h; DiskHooks for the `sc` tool, MemoryHooks for the memory
// file store): the options file named after argv[0] and the arguments
// (Options.h), the source and includes read through the hooks, then
// CompileText's work, the outputs written through the hooks (the image, or
// the assembler text with "-a") and the messages reported through them or
// appended to the error file ("-e"). It returns 0, 1, 2 as above, or 3 on a
// usage error: the usage text is printed and a notice names the refused
// argument. An output that is the source (the hooks' SameFile) is a usage
// error, found before anything is opened.
#pragma once

#include "script/compiler/CompilerHooks.h"
#include "script/compiler/Options.h"
#include "script/runtime/CompileFunction.h"

#include <string>
#include <string_view>

namespace script::compiler {

CompiledScript CompileText(std::string_view text, const Options& options, SourceHooks* includes = nullptr,
                           std::string* assembly = nullptr);

CompileFunction MakeCompileFunction(Options options);

int Compile(int argc, char* argv[], CompilerHooks& hooks);

} // namespace script::compiler
