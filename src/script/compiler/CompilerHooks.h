// The host hooks: everything the compiler reads and writes goes through them.
//
// The compiler core (ScriptCompiler.h) calls only these for its source text,
// its assembler text, its image and its messages; a host implements them.
// Two hosts exist: MemoryHooks (the process's in-memory file store and
// message boxes, used when a script host compiles a script) and DiskHooks
// (files on disk and standard error, used by the `sc` tool). Only the
// options files and the error file are read and written by the core itself.
//
// Files are opaque handles owned by the host; the core closes every file it
// opened before the compile returns.
#pragma once

#include <cstddef>
#include <cstdint>

namespace script::compiler {

using HookFile = void*;

class CompilerHooks {
public:
    virtual ~CompilerHooks() = default;

    // Banner, usage text and the closing summary ("Done.").
    virtual void Print(const char* text) = 0;
    // One numbered message, already formatted. `cls` is "Error", "Fatal" or
    // "Warning"; number 0 (with an empty class) is a plain notice such as
    // "Compilation aborted.". firstLine is -1 unless the statement spans
    // several lines, then the range is firstLine -- lastLine.
    virtual void Report(int number, const char* cls, const char* text, const char* file, int firstLine,
                        int lastLine) = 0;

    // Source files (the main source, the prefix file and includes): null when
    // the name cannot be opened.
    virtual HookFile OpenSource(const char* name) = 0;
    virtual void CloseSource(HookFile file) = 0;
    virtual bool SetPosition(HookFile file, int64_t position) = 0;
    virtual int64_t GetPosition(HookFile file) = 0;
    // The next line (with its newline) or a piece of capacity - 1 bytes of a
    // longer one, zero-terminated; null at the end of the file.
    virtual char* ReadLine(HookFile file, char* buffer, size_t capacity) = 0;
    virtual bool AtEnd(HookFile file) = 0;

    // The assembler text: written during the code pass, read back for the
    // assembler, and removed at the end unless the caller keeps it.
    virtual HookFile OpenAssembly(const char* name) = 0;
    virtual void CloseAssembly(HookFile file, bool remove) = 0;
    virtual void Rewind(HookFile file) = 0;
    virtual bool WriteText(HookFile file, const char* text, size_t length) = 0;

    // The program image; removed at close when the compile failed.
    virtual HookFile OpenImage(const char* name) = 0;
    virtual void CloseImage(HookFile file, bool remove) = 0;
    // Whether all bytes were written.
    virtual bool WriteBytes(HookFile file, const void* bytes, size_t length) = 0;
    virtual int64_t Tell(HookFile file) = 0;
};

} // namespace script::compiler
