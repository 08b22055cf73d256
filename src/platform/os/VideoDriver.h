// SDL's headless video drivers, shared by the window and message-box code.
//
// Without a display SDL falls back to a driver that draws nowhere
// ("offscreen" or "dummy"). A program that names one on purpose (the
// SDL_VIDEODRIVER variable or hint, as tests and windowless tools do) gets
// it; a window nobody can see is otherwise a failure to open one.
#pragma once

namespace os {

// Whether `name` is one of SDL's headless video drivers.
bool IsHeadlessVideoDriver(const char* name);

// Whether the SDL_VIDEODRIVER hint (a name, or names separated by commas)
// asks for the driver `name`.
bool VideoDriverAskedFor(const char* name);

} // namespace os
