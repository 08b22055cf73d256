// The compiler's hooks over files on disk, for the `sc` tool: each message
// goes to standard error as one line "FILE(LINE) Error [NNN]: text" (or
// Warning, Fatal; "FILE(A -- B)" for a statement over several lines), the
// banner and the summary to standard output. Sources are read only from
// regular files of at most kMaxSourceBytes (a directory, device, pipe or
// larger file is a source that cannot be read: fatal error 100).
#pragma once

#include "script/compiler/CompilerHooks.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace script::compiler {

// Far beyond any script: a 10,000-line program is about 300 KB.
constexpr uint64_t kMaxSourceBytes = 16u << 20;

class DiskHooks final : public CompilerHooks {
public:
    // `out` and `err` receive the print output and the messages.
    explicit DiskHooks(FILE* out = stdout, FILE* err = stderr);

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
    void CloseAssembly(HookFile file, bool remove) override;
    void Rewind(HookFile file) override;
    bool WriteText(HookFile file, const char* text, size_t length) override;
    HookFile OpenImage(const char* name) override;
    void CloseImage(HookFile file, bool remove) override;
    bool WriteBytes(HookFile file, const void* bytes, size_t length) override;
    int64_t Tell(HookFile file) override;

private:
    void Close(HookFile file, bool remove);

    FILE* out_;
    FILE* err_;
    std::unordered_map<FILE*, std::string> names_; // files written, for their removal
};

} // namespace script::compiler
