// The script compiler: script source text in, program image out.
//
//   DiskHooks hooks;                         // or MemoryHooks, or your own
//   int result = Compile(argc, argv, hooks); // argv like a command line
//
// The result is 0 when the compile succeeded without messages, 1 with
// warnings only, 2 with errors (or after a fatal error) and 3 on a usage
// error. Nothing is thrown out of it: a failure it did not foresee is fatal
// error 105. Every call is independent: the compile's state lives in the call,
// and only the files the hooks wrote remain. Not re-entrant through its own
// hooks.
//
// For TScriptHost::CompileSource, RegisterScriptCompiler installs
// ScriptCompilerEntry, which compiles in the process's MemoryFileStore and
// shows messages in "Error in script" boxes (MemoryHooks.h). A program that
// compiles scripts from source calls RegisterScriptCompiler once at start-up.
#pragma once

#include "script/compiler/CompilerHooks.h"

namespace script::compiler {

int Compile(int argc, char* argv[], CompilerHooks& hooks);

// The compiler entry over the memory file store.
int ScriptCompilerEntry(int argc, char* argv[]);

// Makes TScriptHost::CompileSource compile with ScriptCompilerEntry.
void RegisterScriptCompiler();

} // namespace script::compiler
