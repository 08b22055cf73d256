// The compiler's hooks over a MemoryFileStore, for the command-line form of
// the compiler on memory files: source, includes, assembler text and image
// are memory files (a name that no file has opens as a new empty one), and
// every message is shown in a box captioned "Error in script" (its text also
// goes to standard error).
//
// The box and the print output go through two sinks, so that tests and other
// shells can take them: by default the box is os::MessageBox and the print
// output (banner, "Done.") is the debugger output, os::OutputDebugString.
#pragma once

#include "script/compiler/CompilerHooks.h"
#include "script/runtime/MemoryFileStore.h"

namespace script::compiler {

using MessageBoxSink = void (*)(const char* text, const char* caption);
using PrintSink = void (*)(const char* text);

extern const char* const SCRIPT_ERROR_CAPTION; // "Error in script"

class MemoryHooks final : public CompilerHooks {
public:
    MemoryHooks(MemoryFileStore& store, MessageBoxSink box = nullptr, PrintSink print = nullptr);

    void Print(const char* text) override;
    void Report(int number, const char* cls, const char* text, const char* file, int firstLine,
                int lastLine) override;
    HookFile OpenSource(const char* name) override;
    void CloseSource(HookFile file) override;
    bool SetPosition(HookFile file, int64_t position) override;
    int64_t GetPosition(HookFile file) override;
    char* ReadLine(HookFile file, char* buffer, size_t capacity) override;
    bool AtEnd(HookFile file) override;
    HookFile OpenAssembly(const char* name) override;
    bool CloseAssembly(HookFile file, bool remove) override;
    void Rewind(HookFile file) override;
    bool WriteText(HookFile file, const char* text, size_t length) override;
    HookFile OpenImage(const char* name) override;
    bool CloseImage(HookFile file, bool remove) override;
    bool WriteBytes(HookFile file, const void* bytes, size_t length) override;
    int64_t Tell(HookFile file) override;

private:
    MemoryFileStore& store_;
    MessageBoxSink box_;
    PrintSink print_;
};

} // namespace script::compiler
