/*
 * Implements the compiler's file and message hooks with C streams and POSIX calls; a HookFile
 * handed out here is a FILE*. Image and assembler output share one path: OpenOutput picks the real
 * target, opens a temporary file beside it and records both names in outputs_, and CloseOutput
 * looks the stream up there to rename or remove it. An output must therefore be closed through the
 * output calls, not through CloseSource, or its temporary file stays behind.
 */
#include "script/compiler/DiskHooks.h"

#include "platform/file/RegularFile.h"

#include <cstdio>
#include <cstdlib>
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
        // The format adds its own line end, so one leading newline is dropped: "\nCompilation
        // aborted." prints without an empty line before it.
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
    // The size is taken from the open stream, so it belongs to the file that will be read. A
    // negative st_size turns into a huge unsigned number and is refused too.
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

bool DiskHooks::SameFile(const char* a, const char* b)
{
    struct stat first, second;
    // A name that does not exist makes the answer false, so an output not yet created never counts
    // as the source.
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

HookFile DiskHooks::OpenOutput(const char* name)
{
    std::string final = name;
    struct stat link;
    if (::lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
        // the link stays; what it points at is the output
        char* target = ::realpath(name, nullptr);
        // A link whose target does not exist cannot be resolved, so the open fails.
        if (!target)
            return nullptr;
        final = target;
        std::free(target);
    }
    struct stat info;
    const bool exists = ::stat(final.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // a device or a fifo: written in place, never removed
        if (S_ISDIR(info.st_mode))
            return nullptr;
        FILE* file = std::fopen(final.c_str(), "wb");
        if (file)
            outputs_[file] = Output{ {}, final };
        return file;
    }
    // Being in the target's directory keeps the later rename within one file system.
    std::string temporary = final + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return nullptr;
    mode_t mode = 0;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // a new file mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    outputs_[file] = Output{ temporary, final };
    return file;
}

bool DiskHooks::CloseOutput(HookFile file, bool remove)
{
    FILE* handle = Handle(file);
    Output output;
    // The entry goes before fclose, since a later stream may get the same address.
    if (auto it = outputs_.find(handle); it != outputs_.end()) {
        output = it->second;
        outputs_.erase(it);
    }
    // a failed flush or close is a failed write: the file is not kept
    if (std::fflush(handle) != 0)
        remove = true;
    if (std::fclose(handle) != 0)
        remove = true;
    // Written in place, or not opened as an output: there is nothing to rename or unlink.
    if (output.temporary.empty())
        return !remove;
    if (!remove && std::rename(output.temporary.c_str(), output.final.c_str()) == 0)
        return true;
    ::unlink(output.temporary.c_str());
    return false;
}

HookFile DiskHooks::OpenAssembly(const char* name)
{
    FILE* file = static_cast<FILE*>(OpenOutput(name));
    // The buffer has to be set before the first write to the stream.
    if (file)
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    return file;
}

bool DiskHooks::CloseAssembly(HookFile file, bool remove)
{
    return CloseOutput(file, remove);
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
    return OpenOutput(name);
}

bool DiskHooks::CloseImage(HookFile file, bool remove)
{
    return CloseOutput(file, remove);
}

bool DiskHooks::WriteBytes(HookFile file, const void* bytes, size_t length)
{
    // Flushing here makes a full disk show up as a failed write.
    return std::fwrite(bytes, 1, length, Handle(file)) == length && std::fflush(Handle(file)) == 0;
}

int64_t DiskHooks::Tell(HookFile file)
{
    return int64_t(ftello(Handle(file)));
}

} // namespace script::compiler
