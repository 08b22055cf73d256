#include "script/compiler/DiskHooks.h"

#include "platform/file/RegularFile.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace script::compiler {

namespace {

FILE* Handle(HookFile file)
{
    return static_cast<FILE*>(file);
}

} // namespace

DiskHooks::DiskHooks(FILE* out, FILE* err) : out_(out), err_(err) {}

void DiskHooks::Print(const char* text)
{
    std::fputs(text, out_);
    std::fflush(out_);
}

void DiskHooks::Report(int number, const char* cls, const char* text, const char* file, int firstLine,
                       int lastLine)
{
    if (number == 0) {
        std::fprintf(err_, "%s\n", text[0] == '\n' ? text + 1 : text);
    } else if (!file || !*file) { // before any source is read: an options file
        std::fprintf(err_, "%s [%03d]: %s\n", cls, number, text);
    } else if (firstLine >= 0) {
        std::fprintf(err_, "%s(%d -- %d) %s [%03d]: %s\n", file, firstLine, lastLine, cls, number, text);
    } else {
        std::fprintf(err_, "%s(%d) %s [%03d]: %s\n", file, lastLine, cls, number, text);
    }
    std::fflush(err_);
}

HookFile DiskHooks::OpenSource(const char* name)
{
    FILE* file = platform::OpenRegularFile(name);
    struct stat info;
    if (file && (fstat(fileno(file), &info) != 0 || uint64_t(info.st_size) > kMaxSourceBytes)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

void DiskHooks::CloseSource(HookFile file)
{
    std::fclose(Handle(file));
}

bool DiskHooks::SetPosition(HookFile file, int64_t position)
{
    return fseeko(Handle(file), off_t(position), SEEK_SET) == 0;
}

int64_t DiskHooks::GetPosition(HookFile file)
{
    return int64_t(ftello(Handle(file)));
}

char* DiskHooks::ReadLine(HookFile file, char* buffer, size_t capacity)
{
    if (capacity < 2)
        return nullptr;
    return std::fgets(buffer, int(capacity), Handle(file));
}

bool DiskHooks::AtEnd(HookFile file)
{
    return std::feof(Handle(file)) != 0;
}

HookFile DiskHooks::OpenAssembly(const char* name)
{
    FILE* file = std::fopen(name, "w+b");
    if (file) {
        names_[file] = name;
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16); // the text goes line by line: fewer, larger writes
    }
    return file;
}

void DiskHooks::Close(HookFile file, bool remove)
{
    FILE* handle = Handle(file);
    std::string name;
    if (auto it = names_.find(handle); it != names_.end()) {
        name = it->second;
        names_.erase(it);
    }
    std::fclose(handle);
    if (remove && !name.empty())
        unlink(name.c_str());
}

void DiskHooks::CloseAssembly(HookFile file, bool remove)
{
    Close(file, remove);
}

void DiskHooks::Rewind(HookFile file)
{
    std::fflush(Handle(file));
    std::rewind(Handle(file));
}

bool DiskHooks::WriteText(HookFile file, const char* text, size_t length)
{
    return std::fwrite(text, 1, length, Handle(file)) == length;
}

HookFile DiskHooks::OpenImage(const char* name)
{
    FILE* file = std::fopen(name, "wb");
    if (file)
        names_[file] = name;
    return file;
}

void DiskHooks::CloseImage(HookFile file, bool remove)
{
    // a failed flush is a failed write: the image is not kept
    if (std::fflush(Handle(file)) != 0)
        remove = true;
    Close(file, remove);
}

bool DiskHooks::WriteBytes(HookFile file, const void* bytes, size_t length)
{
    return std::fwrite(bytes, 1, length, Handle(file)) == length && std::fflush(Handle(file)) == 0;
}

int64_t DiskHooks::Tell(HookFile file)
{
    return int64_t(ftello(Handle(file)));
}

} // namespace script::compiler
