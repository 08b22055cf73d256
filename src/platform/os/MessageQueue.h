// The message queue: the messages a window procedure sees, one at a time.
//
//   MSG msg;
//   if (os::PeekMessage(msg, PM_REMOVE))      // never waits
//       os::DispatchMessage(msg);             // calls the window's procedure
//
// Messages come from two places: those posted by this process (PostMessage,
// PostQuitMessage), which come first, and SDL's events. Only the events a
// window procedure acts on become messages: a key press (WM_KEYDOWN, wParam
// the virtual key, auto-repeats included) and a close request (WM_CLOSE; a
// click on the window's close button, or SDL's quit request on a signal,
// which may both arrive for one click). Everything else (mouse motion, window
// exposure and resizing, text input...) is dropped while peeking, so a
// backlog of them never delays an Escape behind it when one message is
// handled per frame. The window redraws every frame, so no WM_PAINT is sent.
// Main thread only.
#pragma once

#include "platform/os/OsTypes.h"

namespace os {

// Fetches the next message into `msg`; returns false when there is none.
// PM_REMOVE takes it off the queue, PM_NOREMOVE leaves it for the next call.
bool PeekMessage(MSG& msg, UINT removeFlags);

// Calls the procedure of the message's window with it and returns the
// procedure's result; 0 without calling anything for a message without a
// live window (WM_QUIT, or a window destroyed since the message was queued).
LRESULT DispatchMessage(const MSG& msg);

// Queues a message for a window; false when the queue of posted messages
// (16 deep) is full.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts WM_QUIT with the exit code in wParam.
void PostQuitMessage(int exitCode);

// Default handling for the messages a procedure passes on: WM_CLOSE
// destroys the window; everything else is ignored. Returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace os
