// The hooks of one compile call: the main source may be text in memory, the
// assembler text and the image are kept in memory, and every message is
// collected. Includes and the prefix file come from the caller's source
// hooks, or read as empty files when there are none. The compiler core
// (Driver.cpp) runs over these; nothing here outlives the call.
#pragma once

#include "script/compiler/CompilerHooks.h"
#include "script/runtime/CompileFunction.h"

#include <string>
#include <string_view>
#include <vector>

namespace script::compiler {

class CallHooks final : public CompilerHooks {
public:
    CallHooks(SourceHooks* sources, std::vector<CompileMessage>& messages);

    // The main source as a file of these hooks.
    HookFile OpenText(std::string_view text);

    std::string assembly;
    std::vector<uint8_t> image;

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
    struct TextFile {
        std::string_view text;
        size_t position = 0;
    };
    // One of the files these hooks hold, or null for a caller's file.
    TextFile* Own(HookFile file);

    SourceHooks* sources_;
    std::vector<CompileMessage>& messages_;
    TextFile main_, empty_, assembly_;
    char imageTag_ = 0; // the image's handle
};

} // namespace script::compiler
