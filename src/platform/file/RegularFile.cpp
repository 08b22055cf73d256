#include "platform/file/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void SetWhy(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Opens `path` read-only and checks its kind on the open descriptor, so
// nothing can swap the file between the check and the reads. O_NONBLOCK keeps
// the open of a pipe without a writer from waiting; it is cleared again.
int OpenRegular(const char* path, struct stat& status, std::string* why)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetWhy(why, std::strerror(errno));
        return -1;
    }
    if (::fstat(fd, &status) != 0) {
        SetWhy(why, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        SetWhy(why, KindOf(status.st_mode));
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool ReadRegularFile(const char* path, uint64_t limit, std::vector<uint8_t>& bytes, std::string* why)
{
    bytes.clear();
    struct stat status {};
    const int fd = OpenRegular(path, status, why);
    if (fd < 0)
        return false;
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
    if (uint64_t(status.st_size) > limit) {
        ::close(fd);
        SetWhy(why, tooLarge);
        return false;
    }
    // Read to the end of the file, not only the size fstat gave: the file may
    // have changed since. Growing past the limit is refused as above.
    bytes.resize(size_t(status.st_size));
    size_t have = 0;
    uint8_t beyond[65536];
    std::string failure;
    for (;;) {
        const bool inside = have < bytes.size();
        const ssize_t got = inside ? ::read(fd, bytes.data() + have, bytes.size() - have)
                                   : ::read(fd, beyond, sizeof beyond);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = std::strerror(errno);
            break;
        }
        if (got == 0)
            break;
        if (!inside)
            bytes.insert(bytes.end(), beyond, beyond + got);
        have += size_t(got);
        if (have > limit) {
            failure = tooLarge;
            break;
        }
    }
    ::close(fd);
    if (!failure.empty()) {
        bytes.clear();
        SetWhy(why, failure);
        return false;
    }
    bytes.resize(have);
    return true;
}

std::FILE* OpenRegularFile(const char* path, std::string* why)
{
    struct stat status {};
    const int fd = OpenRegular(path, status, why);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        SetWhy(why, std::strerror(errno));
        ::close(fd);
    }
    return file;
}

} // namespace platform
