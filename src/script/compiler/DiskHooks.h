// The compiler's hooks over files on disk, for the `sc` tool: each message
// goes to standard error as one line "FILE(LINE) Error [NNN]: text" (or
// Warning, Fatal; "FILE(A -- B)" for a statement over several lines), the
// banner and the summary to standard output. Sources are read only from
// regular files of at most kMaxSourceBytes (a directory, device, pipe or
// larger file is a source that cannot be read: fatal error 100).
//
// Outputs never destroy what they were not asked to write. A regular file
// (or a name not yet taken) is written under a temporary name beside it and
// renamed into place when all of it was written, so a failed write leaves an
// earlier file of that name as it was; a symbolic link is followed and its
// target replaced the same way (the link stays); a device or fifo is written
// in place and never removed. The hooks remove only the temporary files they
// created. SameFile compares device and inode, so "a.psc", "./a.psc" and a
// link to it are one file.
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
    bool SameFile(const char* a, const char* b) override;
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
    struct Output {
        std::string temporary; // the file written, renamed into place at close; empty: written in place
        std::string final;
    };
    HookFile OpenOutput(const char* name);
    bool CloseOutput(HookFile file, bool remove);

    FILE* out_;
    FILE* err_;
    std::unordered_map<FILE*, Output> outputs_;
};

} // namespace script::compiler
