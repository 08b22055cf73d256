/*
 * Serves process queries from the steady clock, standard error and Linux's link to the running
 * executable.
 */
#include "platform/os/System.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace os {

uint32_t GetTickCount()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void OutputDebugString(const char* text)
{
    if (text)
        std::fputs(text, stderr);
}

uint32_t GetModuleFileName(char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts silently, so a completely filled buffer may hold a cut path and counts as
    // failure.
    if (length <= 0 || length == ssize_t(sizeof path)) {
        buffer[0] = '\0';
        return 0;
    }
    // The terminator needs a byte too: 10 characters with size 10 keep 9 and return 10.
    if (uint32_t(length) >= size) {
        std::memcpy(buffer, path, size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    std::memcpy(buffer, path, size_t(length));
    buffer[length] = '\0';
    return uint32_t(length);
}

} // namespace os
