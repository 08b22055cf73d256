// The browser's event loop, for the web build. A page may not loop on its
// own: the program hands the browser a frame function, which the browser
// calls once per display refresh, and returns to it; between calls the
// browser draws the canvas, plays sound and delivers input.
#pragma once

namespace os {

// Called once per refresh; returns false when there are no more frames.
using FrameFunction = bool (*)(void* user);

// Starts calling `frame` with `user` after the caller has returned to the
// browser. Returns at once.
void RunInBrowser(FrameFunction frame, void* user);

// Tells the page that the program is over with exit status `status`.
void ReportExit(int status);

} // namespace os
