/*
 * Implements the compiler's file and message hooks on top of a MemoryFileStore and two message
 * sinks. The open calls hand out store entries as HookFile handles, and the other file calls cast
 * them back through File. ScriptCompilerEntry builds the hooks for one compile from the shared
 * store and the current sinks, so SetScriptMessageSinks has to be called before it to take effect.
 * RegisterScriptCompiler gives that entry to the script host.
 */
#include "script/compiler/MemoryHooks.h"

#include "script/compiler/ScriptCompiler.h"
#include "platform/os/MessageBox.h"
#include "platform/os/System.h"
#include "script/runtime/ScriptHost.h"

#include <cstdio>
#include <string>

namespace script::compiler {

const char* const SCRIPT_ERROR_CAPTION = "Error in script";

namespace {

// The one place where a compiler message becomes a box.
void ShowBox(const char* text, const char* caption)
{
    os::MessageBox(text, caption, os::MB_OK | os::MB_ICONERROR);
}

void DebuggerOutput(const char* text)
{
    os::OutputDebugString(text);
}

// Null stands for the default: the MemoryHooks constructor then picks ShowBox or DebuggerOutput.
MessageBoxSink currentBox = nullptr;
PrintSink currentPrint = nullptr;

// The cast checks nothing, so the handle must be one that the store's Open returned.
StoreFile& File(HookFile file)
{
    return *static_cast<StoreFile*>(file);
}

} // namespace

// Applies to compiles started later; a MemoryHooks that already exists keeps the sinks it was
// built with. Passing null brings back the defaults.
void SetScriptMessageSinks(MessageBoxSink box, PrintSink print)
{
    currentBox = box;
    currentPrint = print;
}

MemoryHooks::MemoryHooks(MemoryFileStore& store, MessageBoxSink box, PrintSink print)
    : store_(store), box_(box ? box : ShowBox), print_(print ? print : DebuggerOutput)
{
}

void MemoryHooks::Print(const char* text)
{
    // Text beyond 1023 characters is cut off. The "%s" format keeps percent signs in the text from
    // being read as conversions.
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    print_(buffer);
}

void MemoryHooks::Report(int number, const char* cls, const char* text, const char* file, int firstLine,
                         int lastLine)
{
    // the box tells where: the header comes before the message
    char message[1024 + 128];
    // Number 0 means plain text without a header. A negative firstLine means a single line:
    // "a.p(7) error [017]: ..." against "a.p(3 -- 7) error [017]: ..." when firstLine is 3.
    if (number == 0)
        std::snprintf(message, sizeof message, "%s", text);
    else if (!file || !*file) // no source line to name (an options file, a failure outside the compile)
        std::snprintf(message, sizeof message, "%s [%03d]: %s", cls, number, text);
    else if (firstLine >= 0)
        std::snprintf(message, sizeof message, "%s(%d -- %d) %s [%03d]: %s", file, firstLine, lastLine, cls, number,
                      text);
    else
        std::snprintf(message, sizeof message, "%s(%d) %s [%03d]: %s", file, lastLine, cls, number, text);
    box_(message, SCRIPT_ERROR_CAPTION);
}

HookFile MemoryHooks::OpenSource(const char* name)
{
    return store_.Open(name);
}

// Closing only rewinds the entry and does not remove it from the store.
void MemoryHooks::CloseSource(HookFile file)
{
    MemoryFileStore::Rewind(File(file));
}

bool MemoryHooks::SetPosition(HookFile file, int64_t position)
{
    // The store reports success as 0, the hooks as true.
    return MemoryFileStore::SetPosition(File(file), position) == 0;
}

int64_t MemoryHooks::GetPosition(HookFile file)
{
    int64_t position = 0;
    MemoryFileStore::GetPosition(File(file), &position);
    return position;
}

char* MemoryHooks::ReadLine(HookFile file, char* buffer, size_t capacity)
{
    return MemoryFileStore::GetLine(File(file), buffer, capacity);
}

bool MemoryHooks::AtEnd(HookFile file)
{
    return MemoryFileStore::AtEnd(File(file));
}

HookFile MemoryHooks::OpenAssembly(const char* name)
{
    return store_.Open(name);
}

void MemoryHooks::CloseAssembly(HookFile file, bool remove)
{
    MemoryFileStore::Rewind(File(file));
    // The name belongs to the entry being removed, so Remove gets a copy that outlives it.
    if (remove)
        store_.Remove(std::string(File(file).name));
}

void MemoryHooks::Rewind(HookFile file)
{
    MemoryFileStore::Rewind(File(file));
}

bool MemoryHooks::WriteText(HookFile file, const char* text, size_t length)
{
    MemoryFileStore::Write(File(file), text, 1, length);
    return true;
}

HookFile MemoryHooks::OpenImage(const char* name)
{
    return store_.Open(name);
}

void MemoryHooks::CloseImage(HookFile file, bool remove)
{
    MemoryFileStore::Rewind(File(file));
    if (remove)
        store_.Remove(std::string(File(file).name));
}

bool MemoryHooks::WriteBytes(HookFile file, const void* bytes, size_t length)
{
    // With an item size of 1 the result counts bytes, so a short write gives false and WriteImage
    // reports error 101.
    return MemoryFileStore::Write(File(file), bytes, 1, length) == length;
}

int64_t MemoryHooks::Tell(HookFile file)
{
    return MemoryFileStore::Tell(File(file));
}

int ScriptCompilerEntry(int argc, char* argv[])
{
    MemoryHooks hooks(MemoryFileStore::Instance(), currentBox, currentPrint);
    return Compile(argc, argv, hooks);
}

void RegisterScriptCompiler()
{
    TScriptHost::SetCompilerEntry(ScriptCompilerEntry);
}

} // namespace script::compiler
