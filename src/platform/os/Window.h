// The show window: class registration, creation, showing and destruction.
//
//   WNDCLASS wc; wc.style = CS_OWNDC; wc.windowProcedure = Proc; wc.className = "Name";
//   if (!os::RegisterClass(wc)) ...
//   HWND w = os::CreateWindow("Name", "Title", WS_SYSMENU, 0, 0, 640, 480);
//   if (!w) ...                       // creation failures are results
//   os::ShowWindow(w, SW_SHOW); os::SetFocus(w);
//   ...                               // messages: see MessageQueue.h
//   os::DestroyWindow(w);             // sends WM_DESTROY to the procedure
//   os::UnregisterClass("Name");
//
// Windows are SDL windows made for OpenGL (the rendering device creates its
// context on NativeWindow(w)). A WS_POPUP window is full screen in the
// desktop's current mode (its size is the screen's, whatever width and
// height say; hide the cursor with ShowCursor(false)); any other style gives
// a resizable window whose client area is width x height at x, y. The
// first window initialises SDL's video subsystem and the last one destroyed
// shuts it down. Main thread only.
#pragma once

#include "platform/os/OsTypes.h"

struct SDL_Window;

namespace os {

// Stores a class. Fails for a missing name or procedure and for a name
// already registered.
bool RegisterClass(const WNDCLASS& windowClass);

// Forgets a class. Fails when it is not registered or a window of it exists.
bool UnregisterClass(const char* className);

// Creates a hidden window of a registered class; null on failure, with SDL's
// reason on standard error. Without a display, SDL's fallback to a headless
// video driver is a failure too (a window nobody sees); a headless driver
// named in SDL_VIDEODRIVER is used as asked.
HWND CreateWindow(const char* className, const char* title, DWORD style,
                  int x, int y, int width, int height);

// SW_SHOW shows and SW_HIDE hides the window; returns whether it was visible.
bool ShowWindow(HWND window, int command);

// Raises the window and asks for the keyboard focus.
void SetFocus(HWND window);

// Adds +1 or -1 to the cursor's display count; the mouse cursor is shown
// while the count is 0 or more. Returns the new count.
int ShowCursor(bool show);

// Sends WM_DESTROY to the window's procedure, then destroys the window.
// Fails for a handle that is not a live window.
bool DestroyWindow(HWND window);

// A pointer of the caller's kept with a live window (null until set), for
// its procedure to find what the window belongs to.
void SetWindowUserData(HWND window, void* data);
void* WindowUserData(HWND window);

// The SDL window behind a handle, or null when the handle is not live.
SDL_Window* NativeWindow(HWND window);

// The procedure of a live window, or null.
WNDPROC WindowProcedure(HWND window);

// The live window with this SDL window id, or null.
HWND WindowFromId(uint32_t sdlWindowId);

// The oldest live window, or null: it receives key presses that SDL reports
// without a focused window.
HWND FirstWindow();

} // namespace os
