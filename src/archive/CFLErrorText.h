// Small helpers the archive reader and writer share for their one-line
// error reasons.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cfl_detail {

// Stores `text` where the caller asked for a reason; nothing when it did not.
inline void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// A filter code or offset as "0x" and eight hex digits.
inline std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
    return text;
}

} // namespace cfl_detail
