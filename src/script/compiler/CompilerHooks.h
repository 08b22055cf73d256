// The host hooks of the command-line form of the compiler (ScriptCompiler.h):
// where its source, includes, outputs and messages come from and go.
//
// SourceHooks open and read the source files (the main source, the prefix
// file and includes); CompilerHooks add the outputs and the messages. Two
// hosts exist: MemoryHooks (the process's in-memory file store and message
// boxes) and DiskHooks (files on disk and standard error, used by the `sc`
// tool). Only the options files and the error file are read and written
// outside them.
//
// Files are opaque handles owned by the host; the compiler closes every file
// it opened before it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace script::compiler {

using HookFile = void*;

class SourceHooks {
public:
    virtual ~SourceHooks() = default;

    // Null when the name cannot be opened.
    virtual HookFile OpenSource(const char* name) = 0;
    virtual void CloseSource(HookFile file) = 0;
    virtual bool SetPosition(HookFile file, int64_t position) = 0;
    virtual int64_t GetPosition(HookFile file) = 0;
    // The next line (with its newline) or a piece of capacity - 1 bytes of a
    // longer one, zero-terminated; null at the end of the file.
    virtual char* ReadLine(HookFile file, char* buffer, size_t capacity) = 0;
    virtual bool AtEnd(HookFile file) = 0;
};

class CompilerHooks : public SourceHooks {
public:
    // Banner, usage text and the closing summary ("Done.").
    virtual void Print(const char* text) = 0;
    // One numbered message, already formatted. `cls` is "Error", "Fatal" or
    // "Warning"; number 0 (with an empty class) is a plain notice such as
    // "Compilation aborted.". firstLine is -1 unless the statement spans
    // several lines, then the range is firstLine -- lastLine. An empty file
    // name: the message names no source line.
    virtual void Report(int number, const char* cls, const char* text, const char* file, int firstLine,
                        int lastLine) = 0;

    // Whether two names name the same file: an output that is the source is
    // refused before anything is opened.
    virtual bool SameFile(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

    // The assembler text (kept with "-a") and the image. Both are written
    // whole once the compile has made them; close with `remove` set discards
    // a file whose writing failed. Close returns whether the file is kept.
    virtual HookFile OpenAssembly(const char* name) = 0;
    virtual bool CloseAssembly(HookFile file, bool remove) = 0;
    virtual void Rewind(HookFile file) = 0;
    virtual bool WriteText(HookFile file, const char* text, size_t length) = 0;
    virtual HookFile OpenImage(const char* name) = 0;
    virtual bool CloseImage(HookFile file, bool remove) = 0;
    // Whether all bytes were written.
    virtual bool WriteBytes(HookFile file, const void* bytes, size_t length) = 0;
    virtual int64_t Tell(HookFile file) = 0;
};

} // namespace script::compiler
