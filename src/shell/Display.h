// The display: the full-screen question, the show window with its window
// procedure, and the rendering device. Creation failures end the process
// through FatalError (exit code 5); the question's Cancel exits with 5 and a
// question that cannot be shown with 10.
//
// Capture and benchmark runs render windowless: no question, no window, and
// a device whose output size is the capture size.
#pragma once

#include "platform/os/OsTypes.h"

namespace shell {

constexpr const char* kWindowClass = "Tessu hallitsee";

// Sets g_fullscreen from the command line or, without a choice there, from
// the question box.
void AskDisplayMode();

// Registers the class, creates and shows the window (g_window).
void CreateShowWindow();

// Creates g_d3d and g_device for g_window, or windowless with the given
// output size when there is no window.
void CreateShowDevice(unsigned outputWidth, unsigned outputHeight);

// Releases the device, then the Direct3D object; either may be absent.
void ReleaseDevice();

// Destroys the window, drains the queue and unregisters the class; failures
// are reported and ignored.
void DestroyShowWindow();

// The window procedure of the show window.
os::LRESULT ShowWindowProcedure(os::HWND window, os::UINT message, os::WPARAM wParam, os::LPARAM lParam);

} // namespace shell
