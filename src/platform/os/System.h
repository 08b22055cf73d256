// Process services: the millisecond tick count, debugger output and the
// executable's own path. Safe from any thread.
#pragma once

#include <cstdint>

namespace os {

// Milliseconds of a steady clock (time since boot on Linux), wrapping at
// 2^32 like a 32-bit tick counter. Never goes backwards between wraps.
uint32_t GetTickCount();

// Writes the text as it is to standard error (the debugger output of this
// platform); the caller supplies any line ending.
void OutputDebugString(const char* text);

// Copies the executable's path into `buffer` (`size` bytes) and returns its
// length. A path that does not fit is cut to size - 1 characters, still
// terminated, and `size` is returned; 0 when the path cannot be read.
uint32_t GetModuleFileName(char* buffer, uint32_t size);

} // namespace os
