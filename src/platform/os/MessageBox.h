// Modal message boxes.
//
//   int answer = os::MessageBox("Play full screen?", "Title", MB_YESNOCANCEL | MB_ICONQUESTION);
//   // IDYES, IDNO, IDCANCEL, or 0 when no box could be shown
//
// The caption and text always go to standard error as one line, so a
// terminal or a log keeps every message. The box itself is shown with SDL
// when a display exists; without one (SDL's dummy or offscreen video driver,
// or no X11/Wayland display named in the environment) nothing is shown, the
// call never waits, and it returns 0. Button sets: MB_OK, MB_OKCANCEL,
// MB_YESNOCANCEL, MB_YESNO; icons: error, warning (question and information
// show as information). MB_TOPMOST is accepted: the box is modal on its own.
// Closing a box without a button gives IDCANCEL where the box has one, else
// the last button. Main thread only.
#pragma once

#include "platform/os/OsTypes.h"

namespace os {

int MessageBox(const char* text, const char* caption, UINT style);

// Whether a box can be shown on this machine.
bool HasDisplay();

} // namespace os
