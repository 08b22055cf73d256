/*
 * Compares SDL driver names without regard to case, against the headless ones or against each
 * entry of the driver hint.
 */
#include "platform/os/VideoDriver.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string_view>

namespace os {

bool IsHeadlessVideoDriver(const char* name)
{
    return name && (SDL_strcasecmp(name, "dummy") == 0 || SDL_strcasecmp(name, "offscreen") == 0);
}

bool VideoDriverAskedFor(const char* name)
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!hint || !name)
        return false;
    std::string_view names = hint;
    const std::string_view wanted = name;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        const std::string_view one = names.substr(0, comma);
        // Sizes must agree first, since the entry is not terminated at its comma and "dummy" must
        // not match a longer name.
        if (one.size() == wanted.size() && SDL_strncasecmp(one.data(), name, one.size()) == 0)
            return true;
        // After the last entry the rest becomes empty, which ends the loop.
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return false;
}

} // namespace os
