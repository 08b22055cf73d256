/*
 * Serves the compiler core's file operations from memory. A handle is the address of a member,
 * which is how Own tells these files from the caller's; operations on other handles are forwarded
 * to the caller's source hooks. Assembler text and image only grow by appending, and the assembler
 * text can then be rewound and read back line by line like a source.
 */
#include "script/compiler/CallHooks.h"

#include <algorithm>
#include <cstring>

namespace script::compiler {

CallHooks::CallHooks(SourceHooks* sources, std::vector<CompileMessage>& messages)
    : sources_(sources), messages_(messages)
{
}

HookFile CallHooks::OpenText(std::string_view text)
{
    // Only a view is kept, so the caller's text must outlive the compile call.
    main_ = TextFile{ text, 0 };
    return &main_;
}

CallHooks::TextFile* CallHooks::Own(HookFile file)
{
    if (file == &assembly_) {
        assembly_.text = assembly; // the text may have moved as it grew
        return &assembly_;
    }
    if (file == &main_ || file == &empty_)
        return static_cast<TextFile*>(file);
    return nullptr;
}

void CallHooks::Print(const char*) {}

void CallHooks::Report(int number, const char* cls, const char* text, const char* file, int firstLine,
                       int lastLine)
{
    CompileMessage m;
    m.number = number;
    // A std::string cannot be built from a null pointer, so missing strings become empty ones.
    m.kind = cls ? cls : "";
    m.text = text ? text : "";
    m.file = file ? file : "";
    m.firstLine = firstLine;
    m.line = lastLine;
    messages_.push_back(std::move(m));
}

HookFile CallHooks::OpenSource(const char* name)
{
    if (sources_)
        return sources_->OpenSource(name);
    // Every name opened without source hooks shares this one file; its text is empty, so it is at
    // its end at once.
    empty_.position = 0;
    return &empty_;
}

void CallHooks::CloseSource(HookFile file)
{
    if (TextFile* own = Own(file))
        own->position = 0;
    else
        sources_->CloseSource(file);
}

bool CallHooks::SetPosition(HookFile file, int64_t position)
{
    TextFile* own = Own(file);
    if (!own)
        return sources_->SetPosition(file, position);
    // A position equal to the size is allowed and means the end. The sign is tested first because
    // a negative value would turn huge in the cast.
    if (position < 0 || uint64_t(position) > own->text.size())
        return false;
    own->position = size_t(position);
    return true;
}

int64_t CallHooks::GetPosition(HookFile file)
{
    const TextFile* own = Own(file);
    return own ? int64_t(own->position) : sources_->GetPosition(file);
}

char* CallHooks::ReadLine(HookFile file, char* buffer, size_t capacity)
{
    TextFile* own = Own(file);
    if (!own)
        return sources_->ReadLine(file, buffer, capacity);
    // With room for the terminator alone, no character could be read and the position would never
    // advance.
    if (capacity < 2 || own->position >= own->text.size())
        return nullptr;
    const std::string_view rest = own->text.substr(own->position);
    const size_t newline = rest.find('\n');
    size_t n = newline == std::string_view::npos ? rest.size() : newline + 1;
    // A line longer than the buffer comes in pieces: with a capacity of 5, "abcdef" and its
    // newline are read as "abcd", then "ef" with the newline.
    n = std::min(n, capacity - 1);
    std::memcpy(buffer, rest.data(), n);
    buffer[n] = '\0';
    own->position += n;
    return buffer;
}

bool CallHooks::AtEnd(HookFile file)
{
    const TextFile* own = Own(file);
    return own ? own->position >= own->text.size() : sources_->AtEnd(file);
}

HookFile CallHooks::OpenAssembly(const char*)
{
    assembly.clear();
    assembly_.position = 0;
    return &assembly_;
}

// Nothing is released or removed, whatever the flag says: the text stays in `assembly` for the
// owner of the hooks.
bool CallHooks::CloseAssembly(HookFile, bool)
{
    return true;
}

void CallHooks::Rewind(HookFile file)
{
    if (TextFile* own = Own(file))
        own->position = 0;
}

bool CallHooks::WriteText(HookFile, const char* text, size_t length)
{
    // Writing ignores the read position and adds at the end.
    assembly.append(text, length);
    return true;
}

HookFile CallHooks::OpenImage(const char*)
{
    image.clear();
    return &imageTag_;
}

bool CallHooks::CloseImage(HookFile, bool)
{
    return true;
}

bool CallHooks::WriteBytes(HookFile, const void* bytes, size_t length)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    image.insert(image.end(), data, data + length);
    return true;
}

int64_t CallHooks::Tell(HookFile file)
{
    // This is the size written so far, not the read position that GetPosition gives.
    if (file == &imageTag_)
        return int64_t(image.size());
    return int64_t(assembly.size());
}

} // namespace script::compiler
