// cfl: lists, extracts and writes CFL3 archives.
//
//   cfl list ARCHIVE                      "SIZE CODE NAME" per entry of the index
//   cfl extract ARCHIVE NAME [-o FILE]    the entry's bytes to stdout or FILE
//   cfl pack OUT [--filter CODE] FILE...  a stand-alone archive of the files,
//                                         each under its path as given
//   cfl append EXE ARCHIVE OUT            EXE, then the archive and its trailer
//
// Any failure prints a message on standard error and exits with status 1.
#include "archive/CFLArchive.h"
#include "archive/CFLArchiveWriter.h"
#include "platform/file/RegularFile.h"
#include "ToolCommandLine.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

const tools::ToolUsage USAGE = {
    "cfl",
    "usage: cfl list ARCHIVE\n"
    "       cfl extract ARCHIVE NAME [-o FILE]\n"
    "       cfl pack OUT [--filter CODE] FILE...\n"
    "       cfl append EXE ARCHIVE OUT\n",
    "Lists, extracts and writes CFL3 archives.\n"
    "\n"
    "  list      one line per entry: unpacked size, filter code, name\n"
    "  extract   an entry's bytes, to standard output or FILE\n"
    "  pack      a stand-alone archive of the files, each under its path as given\n"
    "            (CODE: the filter code of every entry, default 1, zlib)\n"
    "  append    EXE followed by ARCHIVE and its trailer, written to OUT\n",
    1, // usage error: cfl ends every failure with status 1
    1, // standard output cannot be written
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "cfl: %s\n", message.c_str());
    return 1;
}

int Refuse(const std::string& why)
{
    return tools::RefuseCommandLine(USAGE, why);
}

// Refuses a command line of `command` with fewer than `least` or more than
// `most` words (the program's name and the command included); 0 when it fits.
int RefuseCount(int argc, char** argv, int least, int most, const char* needs)
{
    if (argc < least)
        return Refuse(std::string(argv[1]) + " needs " + needs);
    if (argc > most)
        return Refuse(std::string("unexpected argument \"") + argv[most] + "\"");
    return 0;
}

// Reads a regular file of at most 4 GiB - 1 bytes, the most an archive entry
// or an archive's offsets can describe.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string why;
    if (platform::ReadRegularFile(path, 0xFFFFFFFFu, bytes, &why))
        return true;
    error = std::string("cannot open ") + path + ": " + why;
    return false;
}

bool WriteAll(std::FILE* file, const uint8_t* data, size_t length)
{
    return (length == 0 || std::fwrite(data, 1, length, file) == length) && std::fflush(file) == 0;
}

// Writes `bytes` to `path`. When the write fails, the file is removed only if
// this call created it as a new regular file: an existing file, or a device
// or pipe named as the output, is left where it is.
bool WriteFile(const char* path, const uint8_t* data, size_t length, std::string& error)
{
    bool created = true;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!file) {
        error = std::string("cannot create ") + path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool ok = WriteAll(file, data, length);
    int writeError = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        error = std::string("cannot write ") + path + ": " + std::strerror(writeError);
        if (created)
            ::unlink(path);
        return false;
    }
    return true;
}

bool ParseCode(const char* text, uint32_t& code)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno || end == text || *end || text[0] == '-' || value > 0xFFFFFFFFull)
        return false;
    code = uint32_t(value);
    return true;
}

int List(int argc, char** argv)
{
    if (const int status = RefuseCount(argc, argv, 3, 3, "ARCHIVE"))
        return status;
    CFLArchive archive;
    std::string error;
    if (!archive.Open(argv[2], &error))
        return Fail(error);
    for (size_t i = 0; i < archive.EntryCount(); ++i) {
        const CFLEntry& entry = archive.Entry(i);
        std::printf("%" PRIu32 " 0x%08" PRIX32 " ", entry.size, entry.code);
        std::fwrite(entry.name.data(), 1, entry.name.size(), stdout);
        std::fputc('\n', stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(std::string("cannot write the listing to standard output: ") + std::strerror(errno));
    return 0;
}

int Extract(int argc, char** argv)
{
    const char* output = nullptr;
    if (const int status = RefuseCount(argc, argv, 4, 6, "ARCHIVE and NAME"))
        return status;
    if (argc > 4 && std::strcmp(argv[4], "-o") != 0)
        return Refuse(std::string("unexpected argument \"") + argv[4] + "\"");
    if (argc == 5)
        return Refuse("-o needs a file name");
    if (argc == 6)
        output = argv[5];
    CFLArchive archive;
    std::string error;
    if (!archive.Open(argv[2], &error))
        return Fail(error);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data = archive.Fetch(argv[3], size, &error);
    if (!data)
        return Fail(error);
    if (output)
        return WriteFile(output, data.get(), size, error) ? 0 : Fail(error);
    return WriteAll(stdout, data.get(), size) ? 0 : Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
}

int Pack(int argc, char** argv)
{
    if (const int status = RefuseCount(argc, argv, 4, argc, "OUT and at least one FILE"))
        return status;
    uint32_t code = 1;
    std::vector<const char*> files;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--filter") == 0) {
            if (++i == argc)
                return Refuse("--filter needs a code");
            if (!ParseCode(argv[i], code))
                return Refuse(std::string("--filter: bad filter code \"") + argv[i] + "\" (a number from 0 to 0xFFFFFFFF)");
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty())
        return Refuse("pack needs at least one FILE");

    CFLArchiveWriter writer;
    std::vector<uint8_t> bytes;
    std::string error;
    for (const char* path : files) {
        if (!ReadFile(path, bytes, error))
            return Fail(error);
        if (!writer.Add(path, bytes.data(), uint32_t(bytes.size()), code, &error))
            return Fail(error);
    }
    std::vector<uint8_t> image;
    if (!writer.Finish(image, CFL_FILTER_ZLIB, &error))
        return Fail(error);
    return WriteFile(argv[2], image.data(), image.size(), error) ? 0 : Fail(error);
}

int Append(int argc, char** argv)
{
    if (const int status = RefuseCount(argc, argv, 5, 5, "EXE, ARCHIVE and OUT"))
        return status;
    std::vector<uint8_t> host, archive;
    std::string error;
    CFLArchive check; // for a message that names the file
    if (!check.Open(argv[3], &error))
        return Fail(error);
    if (!ReadFile(argv[2], host, error) || !ReadFile(argv[3], archive, error))
        return Fail(error);
    if (!CFLAppendArchive(host, archive.data(), archive.size(), &error))
        return Fail(std::string(argv[3]) + ": " + error);
    return WriteFile(argv[4], host.data(), host.size(), error) ? 0 : Fail(error);
}

} // namespace

static int Run(int argc, char** argv)
{
    if (const int status = tools::AnswerHelpOrVersion(USAGE, argc, argv); status >= 0)
        return status;
    if (argc < 2)
        return Refuse("no command given");
    const std::string command = argv[1];
    if (command == "list")
        return List(argc, argv);
    if (command == "extract")
        return Extract(argc, argv);
    if (command == "pack")
        return Pack(argc, argv);
    if (command == "append")
        return Append(argc, argv);
    return Refuse("unknown command \"" + command + "\"");
}

// Nothing here is meant to throw; should anything escape all the same, the
// run ends with a message and the failure status instead of an abort.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cfl: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "cfl: an unexpected failure\n");
    }
    return 1;
}
