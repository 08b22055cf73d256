// Opening and reading files from disk whose bytes are outside input.
//
// Only regular files are opened: a directory, a device, a pipe or a socket is
// refused before anything is read (a device such as /dev/zero would otherwise
// be read until memory runs out, and a pipe would block the open). Every
// failure gives a short reason without the path, such as "is a directory",
// "is larger than 67108864 bytes" or the system's "No such file or
// directory", for the caller to put after the path in its message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file at `path` into `bytes` when it is a regular file of at
// most `limit` bytes. On failure `bytes` is empty and `why` holds the reason.
bool ReadRegularFile(const char* path, uint64_t limit, std::vector<uint8_t>& bytes, std::string* why = nullptr);

// Opens the file at `path` for binary reading when it is a regular file; the
// caller closes it with fclose. On failure null, and `why` holds the reason.
std::FILE* OpenRegularFile(const char* path, std::string* why = nullptr);

} // namespace platform
